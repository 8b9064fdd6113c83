// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logic/family.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class Panel;
class QTimer;
class TFOperacje;

/// The lit group of a scan: a thick orange frame with a dark edge around its widgets, over
/// everything else on the board, letting every click through.
class ScanFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb kColor = 0xff8c00;
    static constexpr QRgb kEdgeColor = 0x3a1f00;

    explicit ScanFrame(QWidget *parent);

    /// Frames these widgets together; none hides the frame.
    void light(const QList<QWidget *> &group);
    /// The frame's width: 10 px on a 1024 x 768 window, in proportion on others.
    int thickness() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPointer<QWidget>> m_group;
};

/// A child who cannot point reaches the board with one switch or two: the board's rows, then the
/// activity's own controls, are lit one after the other; choosing a row lights its tiles one
/// after the other, and choosing a tile presses it as a click does (`TFOperacje::pressBy`). With
/// two switches Space moves on and Enter (or the left button) chooses; with one, any of them
/// chooses and the scan moves on by itself. On the big letter either switch goes back to the
/// board once its lock allows. Space, Enter and the left button anywhere on the board are the
/// switch and do nothing else there; the parent's corner mark and strips keep their own.
class Scanner : public QObject
{
    Q_OBJECT

public:
    /// How much longer the first group or tile after a choice stays lit, with one switch.
    static constexpr int kFirstLitPercent = 150;
    /// Unpressed passes over the rows before a one-switch scan rests until the next press.
    static constexpr int kPasses = 3;

    /// `plan.switchAccess` is one switch or two; its times are the filters' and the scan's.
    Scanner(TFOperacje *board, const family::Plan &plan);
    ~Scanner() override;

    /// One switch: each tick lights the next group or tile.
    QTimer *TimerSkanowanie;
    /// A press counts once this ticks while the switch is still held (`holdMs` above 0).
    QTimer *TimerPrzytrzymaj;

    /// The filters' clock in milliseconds; a test gives its own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    /// What is lit now: a row of tiles, one tile, the activity's controls, or nothing (resting,
    /// or on the big letter).
    QList<QWidget *> lit() const;
    bool resting() const { return m_level == Level::Resting; }
    ScanFrame *frame() const { return m_frame; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Level { Groups, Items, Presenting, Resting };
    enum class Press { Step, Choose };

    bool isSwitchFor(const QWidget *target) const;
    void switchDown(int which, Press press);
    void switchUp(int which);
    void counted(Press press);
    void step();
    void choose();
    void startOver();
    void showLit();
    void runTimer(bool first);
    QList<QList<QWidget *>> groups() const;

    TFOperacje *m_board;
    Panel *m_bigLetter;
    family::Switch m_switches;
    int m_scanMs;
    int m_holdMs;
    int m_ignoreMs;
    ScanFrame *m_frame;
    std::function<qint64()> m_clock;

    Level m_level = Level::Groups;
    int m_group = 0;
    int m_item = 0;
    int m_groupsLit = 0; // since the last press, for the one switch's rest
    int m_held = 0; // the switch held for its press to count, or 0
    Press m_heldPress = Press::Choose;
    qint64 m_lastCounted = 0;
    bool m_countedOnce = false;
};
