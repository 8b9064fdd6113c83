// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_u_bramka.h"
#include "ui_u_dziecko.h"

#include <QDialog>
#include <QFont>
#include <QWidget>

class QTimer;
class TFOperacje;

/// The parent's mark in a corner of the child's board: pressed and held, it opens the gate.
class TFDziecko : public QWidget, public Ui::TFDziecko
{
    Q_OBJECT

public:
    explicit TFDziecko(QWidget *parent = nullptr);

signals:
    void pressed();
    void released();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

/// The parent's gate: a sum that no young child can do, typed on large keys with a mouse or a
/// finger, then the settings and the way out. A wrong answer, or 20 s without a press, closes it.
class TFBramka : public QDialog, public Ui::TFBramka
{
    Q_OBJECT

public:
    enum class Choice { None, Settings, Quit };

    explicit TFBramka(QWidget *parent = nullptr);

    /// Asks a new question and shows the gate modally; returns what the parent chose behind it.
    Choice ask();

    QTimer *TimerBramka;

private:
    void digitClick(int digit);
    void keepOpen();

    int m_answer = 0;
    Choice m_choice = Choice::None;
};

/// The board for a child alone: full screen on the board's screen, without title or menu bar,
/// the tiles as large as the screen allows and everything on them in proportion. The desktop's
/// close requests are refused; the settings and leaving are behind the parent's gate.
class ChildMode : public QObject
{
    Q_OBJECT

public:
    static constexpr int kHoldTicks = 60; // of TimerTrzymaj's 50 ms: three seconds

    explicit ChildMode(TFOperacje *board);

    void show();

    /// How many board pixels one layout pixel is now.
    qreal scale() const { return m_scale; }

    /// A strip laid out below the tiles, `height` layout pixels high, scaled with them.
    void setStrip(QWidget *strip, int height);

    /// The gate, made when it first opens: a child's board may never need it.
    TFBramka *gate();

    TFDziecko *Znak;
    QTimer *TimerTrzymaj;

signals:
    /// The parent chose "Zakończ" behind the gate.
    void quitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void goFullScreen();
    void layOut();
    void applyFonts();
    void holdTick();
    void openGate();

    TFOperacje *m_board;
    TFBramka *m_gate = nullptr;
    QWidget *m_area; // the board's client area
    QWidget *m_strip = nullptr;
    int m_stripHeight = 0;
    qreal m_scale = 1;
    int m_heldTicks = 0;
    // The fonts the layout and the settings give, before scaling.
    QFont m_tileFont;
    QFont m_letterFont;
    bool m_sessionEnding = false;
};
