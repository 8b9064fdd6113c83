// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logic/words.h"

#include <QList>
#include <QObject>

class Panel;
class QTimer;
class TFOperacje;

/// "Wyrazy": the board's tiles show words made of the syllables a child knows, each syllable
/// marked in one of two alternating colours as the primers do. A click presents the word big as
/// the board does its letters, with its picture, and reads it syllable by syllable, each lit as
/// it sounds, then whole. Space switches the whole words' case.
class Words : public QObject
{
    Q_OBJECT

public:
    /// Takes over the board's captions, sounds and clicks.
    explicit Words(TFOperacje *board);

    /// The first nine words within the tiles in play and the consonants up to and including
    /// `lastConsonant`, on the tiles.
    void choose(const std::array<bool, kTileCount> &tiles, int lastConsonant);
    void setCapitals(bool capitals);
    /// The words on the tiles, from P1.
    const QList<words::Word> &shown() const { return m_words; }
    /// The syllable lit on the big word, or -1 while none is (before its reading, and while the
    /// whole word sounds).
    int lit() const { return m_lit; }

    /// The steps of the reading: each tick sounds the next syllable, the last one the word.
    QTimer *TimerSylaba;

    /// The word's syllables in the two colours, the one at `lit` lit; for a tile's caption.
    static QString marked(const words::Word &word, bool capitals, int lit = -1);
    static const QColor kSecondColor;
    static const QColor kLitColor;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showWords();
    void fitFont();
    void switchCase();
    void tileDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                  int Y);
    void step();
    void showBig();

    TFOperacje *m_board;
    QList<words::Word> m_words;
    bool m_capitals = false;
    int m_presented = -1;
    int m_lit = -1;
    int m_next = 0;
    // The size the board gave its letters: words shrink from it, never grow past it.
    int m_letterSize = 0;
    bool m_fitting = false;
};
