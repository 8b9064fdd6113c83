// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logic/words.h"
#include "ui_u_wyrazy.h"

#include <QList>
#include <QObject>
#include <QWidget>
#include <QStringList>

#include <optional>

class Panel;
class QTimer;
class TFOperacje;

/// The strip below the words' tiles: the key to the next nine words.
class TFWyrazy : public QWidget, public Ui::TFWyrazy
{
    Q_OBJECT

public:
    static constexpr int kHeight = 64; // in the board's layout pixels

    explicit TFWyrazy(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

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
    /// Every word the sets take their nine from, in the order they come.
    const QList<words::Word> &planned() const { return m_all; }
    /// The tiles with no word on them.
    QList<int> blank() const;
    /// The tile's word in small letters, and its recording; none for a blank tile.
    QString textOf(int tile) const;
    QByteArray soundOf(int tile) const;

    /// Only the words whose every syllable is among `known` (texts in small letters; a lone
    /// vowel is known with its letter in play), unless none is: then the plan's words as they
    /// were. The first set shows again where `showAgain`.
    void keepKnownOnly(const QStringList &known, bool showAgain);
    /// The record's words: those missed on earlier days come first, the known ones last.
    void weight(const QStringList &missed, const QStringList &known, bool showAgain);
    /// The next nine of the planned words on the tiles, from the first again after the last.
    void nextSet();
    /// Puts the key "Dalej ›" below the tiles, for a board to explore: it turns to the next
    /// nine while no word is up.
    void offerNextSet();
    /// The strip with "Dalej ›", or null where none was offered.
    TFWyrazy *Pasek = nullptr;

    /// Presents the tile's word as a click does, reads it and returns how long the reading
    /// sounds, in ms (-1: unknown); nothing is heard with the voice off.
    qint64 present(Panel *tile, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x,
                   int y);
    /// The tile's word on the big letter, shown already: no sound and no picture, to be read.
    void showUnread(int tile);
    /// The picture over the big word, once it has been read.
    void showPicture();
    /// The syllable lit on the big word, or -1 while none is (before its reading, and while the
    /// whole word sounds).
    int lit() const { return m_lit; }

    /// The steps of the reading: each tick sounds the next syllable, the last one the word.
    QTimer *TimerSylaba;

    /// The word's syllables in the two colours, the one at `lit` lit; for a tile's caption.
    static QString marked(const words::Word &word, bool capitals, int lit = -1);
    static const QColor kSecondColor;
    static const QColor kLitColor;

signals:
    /// A child's press presented the tile's word ("Wyrazy"'s own press, not an answer).
    void presented(int tile);
    /// Other words are on the tiles.
    void setChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showWords();
    void arrange(bool showAgain);
    void updateNextKey();
    void fitFont();
    void switchCase();
    void tileDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                  int Y);
    void step();
    void showBig();

    TFOperacje *m_board;
    QList<words::Word> m_plan;  // the plan's words, in the list's order
    QList<words::Word> m_all;   // those the sets come from, weighted
    QList<words::Word> m_words; // on the tiles
    int m_first = 0;            // the set's first word in m_all
    std::optional<QStringList> m_known; // only the words of these syllables
    QStringList m_missedWords;
    QStringList m_knownWords;
    bool m_picture = true;
    bool m_capitals = false;
    int m_presented = -1;
    int m_lit = -1;
    int m_next = 0;
    // The size the board gave its letters: words shrink from it, never grow past it.
    int m_letterSize = 0;
    bool m_fitting = false;
};
