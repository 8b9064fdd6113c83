// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing by resting the pointer on a tile, for a child who moves it with the head or the eyes
// and cannot click.
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class Panel;
class QTimer;
class TFOperacje;

/// The time gathered on a tile, drawn as a ring that fills clockwise round its edge from the
/// top's middle. It lies above the tile and lets every mouse event through to it.
class DwellRing : public QWidget
{
    Q_OBJECT

public:
    explicit DwellRing(QWidget *parent);

    /// Over `tile`, filled to `progress` (0 to 1).
    void showOver(const QWidget *tile, qreal progress);
    qreal progress() const { return m_progress; }
    /// Thick enough to see from across the room.
    int thickness() const;

    /// No letter's colour, and none of the words' syllables.
    static inline const QColor kColour {0xf5, 0x7c, 0x00};

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_progress = 0;
};

/// Resting the pointer on a tile for the plan's time presses it, through the board's `pressBy`,
/// as a dwell; the big letter or word is dismissed the same way once its lock is over. Leaving a
/// tile and coming back within `kMemoryMs` keeps the time gathered on it; a tile chosen must be
/// left (or the presentation end) before it can be chosen again; a disabled tile never is.
/// `TimerSpojrzenie` runs only while the pointer rests on something it can choose, or a tile
/// left remembers its time.
class Dwell : public QObject
{
    Q_OBJECT

public:
    Dwell(TFOperacje *board, int dwellMs);

    static constexpr int kTickMs = 50;
    static constexpr int kMemoryMs = 500;

    int dwellMs() const { return m_dwellMs; }
    /// The tile or big letter the pointer rests on, or null.
    Panel *under() const { return m_under; }
    /// How much of the time the pointer has gathered on it, 0 to 1.
    qreal progress() const;

    QTimer *TimerSpojrzenie;
    DwellRing *Pierscien;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void entered(Panel *panel);
    void left(Panel *panel);
    void lookUnderPointer();
    void tick();
    bool canChoose(const Panel *panel) const;
    void runWhileNeeded();

    TFOperacje *m_board;
    int m_dwellMs;
    QPointer<Panel> m_under;
    int m_gatheredMs = 0;
    // The tiles left, each with what it had gathered, kept for kMemoryMs: a pointer that
    // trembles across the edge between two keeps both.
    struct Memory
    {
        QPointer<Panel> panel;
        int gatheredMs = 0;
        int sinceLeftMs = 0;
    };
    QList<Memory> m_memories;
    // Chosen, and not left since.
    QPointer<Panel> m_spent;
};
