// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logic/finding.h"
#include "ui_u_powiedz.h"

#include <QObject>
#include <QWidget>

class ChildMode;
class QTimer;
class TFOperacje;

/// The strip below the tiles in "Powiedz": the parent's two marks, small, at the right.
class TFPowiedz : public QWidget, public Ui::TFPowiedz
{
    Q_OBJECT

public:
    static constexpr int kHeight = 64; // in the board's layout pixels

    explicit TFPowiedz(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

/// "Powiedz", the naming step: a letter is shown big without its sound, the child says it
/// aloud, and the parent beside it marks ✓ or ✗; then the letter's recording plays either way,
/// and the next letter comes. The letters come in the order "Znajdź literę" asks them.
class SayLetter : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Waiting, // before the first letter
        Showing, // a letter is up, waiting for the parent's mark
        Telling, // marked: its recording plays
    };

    SayLetter(TFOperacje *board, ChildMode *child, quint32 seed);

    /// Tiles the parent's plan leaves out: never shown.
    void setNotInPlay(const QList<int> &tiles);

    State state() const { return m_state; }
    /// The tile whose letter is up, or -1.
    int shown() const { return m_state == State::Waiting ? -1 : m_set.value(m_round, -1); }
    void mark(bool right);

    TFPowiedz *Pasek;
    QTimer *TimerDalej; // after the recording, the next letter

signals:
    void roundEnded(int tile, bool right);

private:
    void placeStrip();
    void next();

    TFOperacje *m_board;
    ChildMode *m_child;
    LetterOrder m_order;
    QList<int> m_set;
    int m_round = -1;
    State m_state = State::Waiting;
};
