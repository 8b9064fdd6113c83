// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings.h"
#include "ui_u_operacje.h"
#include "widgets/handler.h"

#include <QMainWindow>

#include <functional>

class QTimer;

/// The main window: the board of nine letter tiles, the big letter and the menu.
class TFOperacje : public QMainWindow, public Ui::TFOperacje
{
    Q_OBJECT

public:
    explicit TFOperacje(QWidget *parent = nullptr);

    QTimer *Timer1;
    QTimer *TimerBelka;
    QTimer *TimerBReplay;
    qint32 kolor_litery = 0;

    /// What a mode does instead of the board's box when a tile's sound cannot be played.
    std::function<void(const Panel *tile)> onSoundFailure;
    /// Whether a sound failure wants the board's box: not where the activity says it on screen
    /// itself. What a mode put in `onSoundFailure` hears of it either way.
    enum class FailureBox { Wanted, SaidOnScreen };
    /// A tile's sound cannot be played: the box, or what the mode does instead.
    void reportSoundFailure(const Panel *tile, FailureBox box = FailureBox::Wanted);
    /// What a mode does instead of the board's switch between small and capital letters.
    std::function<void()> onCaseSwitch;

    /// The nine tiles in the order they are hidden and shown.
    QList<Panel *> tilesInHidingOrder() const;
    /// The nine tiles from P1 to P9.
    QList<Panel *> tilesByNumber() const;

    /// The board as its layout file draws it, before anything moves or scales it: each tile's
    /// place by number, the field the tiles lie in (their bounds with the same margin all
    /// round), and where the window's area ends below them.
    struct Layout
    {
        QList<QRect> tiles;
        QSize field;
        int bottom = 0;
    };
    const Layout &designedLayout() const { return m_layout; }

    /// Whose controls a strip holds: a mode that keeps the child's hands from the parent's puts
    /// those elsewhere.
    enum class StripFor { Child, Parent };
    /// A strip of an activity's controls beside the tiles, `layoutPixels` of the board's layout
    /// deep.
    struct Strip
    {
        QWidget *widget = nullptr;
        Qt::Edge edge = Qt::BottomEdge;
        int layoutPixels = 0;
        StripFor user = StripFor::Child;
    };
    /// Lays a strip out at an edge of the tiles, one strip to an edge: below them (the window
    /// grows by it when it first shows, or at once on a board already up, still centred) or right
    /// of them, as high as they are (the window grows by it at once). What a mode put in
    /// `onStrip` lays it out instead.
    void addStrip(QWidget *strip, Qt::Edge edge, int layoutPixels, StripFor user = StripFor::Child);
    std::function<void(const Strip &strip)> onStrip;
    /// Every strip given, wherever it was laid out: a switch's scan reaches their controls.
    const QList<Strip> &strips() const { return m_strips; }

    /// How the child chose the tile being pressed. A switch's scan and dwell press a tile through
    /// `pressBy`, exactly as a click does; an activity that keeps answers asks `choiceBy` while it
    /// takes the press.
    enum class ChoiceBy { Click, Switch, Dwell };
    void pressBy(Panel *tile, ChoiceBy by);
    ChoiceBy choiceBy() const { return m_choiceBy; }

    /// The parent's choices, which the settings dialog keeps up to date, for the modes.
    Settings &settings() { return m_settings; }

    void UkryjWszystkie();
    void PokazWszystkie();
    void UkryjMenu();
    void PokazMenu();

    void FormShow(QObject *Sender);
    void TimerBelkaTimer(QObject *Sender);
    void ParametryClick(QObject *Sender);
    void OProgramieClick(QObject *Sender);

    void P1MouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                     int Y);
    void Timer1Timer(QObject *Sender);
    void PFullMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                        int Y);
    void BReplayClick(QObject *Sender);
    void TimerBReplayTimer(QObject *Sender);

    void FormKeyPress(QObject *Sender, char &Key);
    void PowiekszLitery_na_9_panelach();
    void PomniejszLitery_na_9_panelach();
    void PowiekszLitere_na_PFull();
    void PomniejszLitere_na_PFull();

signals:
    /// The window was placed and sized for a show, and has not yet mapped.
    void shown();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Layout m_layout;
    Settings m_settings;
    // Strips below the tiles, waiting for the board's first show to grow the window by them.
    QList<Strip> m_stripsBelow;
    QList<Strip> m_strips;
    // The tiles' case, kept apart from their captions: a tile the parent's plan left blank
    // shows none.
    bool m_capitals = false;
    ChoiceBy m_choiceBy = ChoiceBy::Click;

    void beginLock(QTimer *timer);
    void endLock();
    void playTileSound(const Panel *tile);
    void placeStripBelow(const Strip &strip);
    void placeStripRight(const Strip &strip);
};

extern TFOperacje *FOperacje;
/// The tile clicked last; the replay plays its sound.
extern Panel *klikniety_panel;
/// The big letter's dismissal handler, parked while a presentation lock runs.
extern MouseDownHandler procedurka;

/// The tile's recording, as a path the sound player looks up: its letter's, unless a mode gave
/// the tile another in this dynamic property.
QByteArray tileSound(const Panel *tile);
inline constexpr char kTileSoundProperty[] = "sound";

/// Tiles, from 0, out of the parent's plan: blank and dead, in their places.
void leaveOutOfPlay(TFOperacje *board, const QList<int> &tiles);

/// Converts a colour in the 0x00BBGGRR layout.
QColor colorFromBgr(qint32 bgr);
