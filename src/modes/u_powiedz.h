// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logic/finding.h"
#include "ui_u_powiedz.h"

#include <QObject>
#include <QWidget>

#include <functional>

class QPushButton;
class QTimer;
class TFOperacje;

/// The parent's two marks of "Powiedz", small: on the board a strip below the tiles, marks at
/// the right; in the child's mode beside the parent's mark in the corner, each held to count.
class TFPowiedz : public QWidget, public Ui::TFPowiedz
{
    Q_OBJECT

public:
    static constexpr int kHeight = 64; // in the board's layout pixels

    explicit TFPowiedz(QWidget *parent = nullptr);

    /// The corner's look: its own size, the hold's bar and its hint.
    void holdToMark();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_inCorner = false;
};

/// "Powiedz", the naming step: a letter is shown big without its sound, the child says it
/// aloud, and the parent beside it marks ✓ or ✗; then the letter's recording plays either way,
/// and the next letter comes. The letters come in the order "Znajdź literę" asks them. Where a
/// child is alone with the board (the child's mode), a mark counts only once held for a second,
/// beside the parent's mark: a child tapping the screen marks nothing.
class SayLetter : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Waiting, // before the first letter
        Showing, // a letter is up, waiting for the parent's mark
        Telling, // marked: its recording plays
    };

    /// How a mark is given: a click, or a press held for `kHoldTicks`.
    enum class Marks { Clicked, Held };

    /// Takes over the big letter, and gives the board the marks as the parent's strip.
    SayLetter(TFOperacje *board, Marks marks, quint32 seed);

    /// Tiles the parent's plan leaves out: never shown.
    void setNotInPlay(const QList<int> &tiles);
    /// Begins a fresh set over other tiles (the next words), the tiles given left out too.
    void startOver(const QList<int> &leftOut);
    /// Puts a tile's text on the big letter, shown already, in place of its caption.
    void setShow(std::function<void(int)> show) { m_show = std::move(show); }
    /// The recording played once a tile is marked: the tile's own unless told so.
    void setSoundOf(std::function<QByteArray(int)> soundOf) { m_soundOf = std::move(soundOf); }
    /// Whether the parent has marked anything yet.
    bool marked() const { return m_marked; }

    State state() const { return m_state; }
    /// The tile whose letter is up, or -1.
    int shown() const { return m_state == State::Waiting ? -1 : m_set.value(m_round, -1); }
    void mark(bool right);
    /// When the letter up was shown, ms since the epoch; 0 before the first.
    qint64 shownAt() const { return m_shownAt; }

    static constexpr int kHoldTicks = 20; // of TimerZaznacz's 50 ms: one second

    TFPowiedz *Pasek;
    QTimer *TimerDalej; // after the recording, the next letter
    QTimer *TimerZaznacz; // a mark held

signals:
    void roundEnded(int tile, bool right);
    /// Every round of a set was marked; a start over from here begins the next set with it.
    void setDone();

private:
    void next();
    void hold(QPushButton *button);
    void holdTick();
    void letGo();

    TFOperacje *m_board;
    QRandomGenerator m_seeds; // of the orders after a start over
    LetterOrder m_order;
    QList<int> m_notInPlay;
    std::function<void(int)> m_show;
    std::function<QByteArray(int)> m_soundOf;
    bool m_marked = false;
    QList<int> m_set;
    int m_round = -1;
    State m_state = State::Waiting;
    QPushButton *m_held = nullptr;
    int m_heldTicks = 0;
    qint64 m_shownAt = 0;
};
