// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
    /// A tile's sound cannot be played: the box, or what the mode does instead.
    void reportSoundFailure(const Panel *tile);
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
    // The tiles' case, kept apart from their captions: a tile the parent's plan left blank
    // shows none.
    bool m_capitals = false;

    void beginLock(QTimer *timer);
    void endLock();
    void playTileSound(const Panel *tile);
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
