// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logic/family.h"
#include "u_operacje.h"
#include "ui_u_brakdzwieku.h"
#include "ui_u_bramka.h"
#include "ui_u_dziecko.h"

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <functional>

class Panel;
class QTimer;
class QWindow;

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

/// The crossed-out loudspeaker on the big letter: its sound could not be played.
class TFBrakDzwieku : public QLabel, public Ui::TFBrakDzwieku
{
    Q_OBJECT

public:
    explicit TFBrakDzwieku(QWidget *parent = nullptr);
};

/// The parent's gate: a two-digit number written in words, which a child still learning its
/// letters cannot read, typed in digits on large keys (a mouse or a finger is enough) or on the
/// keyboard, and confirmed; then the settings and the way out. Three wrong answers in a row, or
/// 20 s without a press, close it.
class TFBramka : public QDialog, public Ui::TFBramka
{
    Q_OBJECT

public:
    enum class Choice {
        None, // back to the child
        Settings, // behind the gate: the settings
        Parent, // behind the gate: the parent's page
        Names, // behind the gate: back to the children's names
        Quit, // behind the gate: the end of the program
        Wait, // three wrong answers: the gate stays shut for a while
    };
    static constexpr int kTries = 3;

    explicit TFBramka(QWidget *parent = nullptr);

    /// Asks a new number and shows the gate modally, the parent's notice (if any) behind it;
    /// returns what the parent chose there.
    Choice ask(const QString &notice);

    QTimer *TimerBramka;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void digitClick(int digit);
    void eraseDigit();
    void confirm();
    void keepOpen();

    int m_answer = 0;
    int m_wrong = 0; // in a row, over every opening
    Choice m_choice = Choice::None;
};

/// How much of a tile's height its letter takes on the board as it is laid out now, at its
/// designed density: what `ChildMode::letterShare` keeps.
qreal letterShareOf(const TFOperacje *board);

/// A number from 10 to 99 as it is written in Polish words ("czterdzieści siedem").
QString numberInWords(int number);

/// The board for a child alone: full screen on the board's screen, without title or menu bar,
/// the tiles as large as the screen allows and everything on them in proportion: the activities'
/// strips the board is given too, but for the parent's, which sit beside the parent's mark at
/// their own size. The desktop's close requests are refused; the settings and leaving are behind
/// the parent's gate.
class ChildMode : public QObject
{
    Q_OBJECT

public:
    static constexpr int kHoldTicks = 60; // of TimerTrzymaj's 50 ms: three seconds
    static constexpr int kWaitSeconds = 30; // of TimerCzekaj's ticks after three wrong answers

    explicit ChildMode(TFOperacje *board);

    void show();

    /// How many board pixels one layout pixel is now.
    qreal scale() const { return m_scale; }

    /// How much of a tile's height its letter takes (the font's pixel size over the tile's
    /// height), as on the board at its designed size with the parent's size choice; the child's
    /// tiles, and anything shown on cards like them, keep it at any screen size and density.
    qreal letterShare() const;

    /// The gate, made when it first opens: a child's board may never need it.
    TFBramka *gate();

    /// What the parent's page and the way back to the names behind the gate do; without them, the
    /// gate does not offer them.
    std::function<void()> onParentPage;
    std::function<void()> onNames;
    /// The child playing, named in the gate's menu so that the parent knows whose plan runs;
    /// empty where only one child is named.
    QString playing;
    /// What the parent is told of the record behind the gate; empty while it is kept.
    std::function<QString()> storeNotice;

    TFDziecko *Znak;
    TFBrakDzwieku *BrakDzwieku;
    QTimer *TimerTrzymaj;
    QTimer *TimerCzekaj; // the gate shut after three wrong answers, one tick a second

signals:
    /// The parent chose "Zakończ" behind the gate.
    void quitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void goFullScreen();
    void holdKeyboard(QWindow *window, int tries);
    void takeStrip(const TFOperacje::Strip &strip);
    void layOut();
    void applyFonts();
    void lookChanged(const family::Look &before);
    // A tile's sound that cannot be played: no box a child would have to read, but the crossed
    // loudspeaker on the big letter, and a notice for the parent behind the gate that says what
    // was tried.
    void soundFailed(const Panel *tile);
    void holdTick();
    void openGate();
    void waitTick();
    void showOnMark(const QString &hint);
    void placeMark();

    TFOperacje *m_board;
    TFBramka *m_gate = nullptr;
    QWidget *m_area; // the board's client area
    QWidget *m_bigLetter;
    QWidget *m_strip = nullptr;
    int m_stripHeight = 0;
    QWidget *m_side = nullptr;
    int m_sideWidth = 0;
    QWidget *m_besideMark = nullptr;
    qreal m_scale = 1;
    int m_heldTicks = 0;
    int m_waitLeft = 0; // seconds
    QString m_soundNotice; // for the parent behind the gate; empty while every sound played
    // The fonts the layout and the settings give, before scaling; the tiles' letter in pixels
    // at the board's designed size.
    QFont m_tileFont;
    qreal m_tileLetter = 0;
    QFont m_letterFont;
    bool m_sessionEnding = false;
};
