// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

/// Chooses X11 in a Wayland session that also offers it (XWayland), unless the user named a
/// platform: a Wayland client cannot place its windows, and there Qt draws a title bar of its own
/// with a maximise button. Called before the application object is made;
/// `restoreWindowSystemChoice` afterwards keeps the choice from passing on to the programs this
/// one starts.
void chooseWindowSystem(int argc, char **argv);
void restoreWindowSystemChoice();

/// Asks the window manager to put the window's outer frame where `pos()` says, as Qt means it;
/// Qt's own request would put the client area there until the manager has framed the window once.
/// Called last before the window shows: a resize or move after it and before the show undoes it.
void placeFrameAtPos(QWidget *window);

/// Keeps a window of one size at that size: a desktop that maximises or fills the screen with it
/// anyway (window managers offer full screen whatever the window's size hints say) has the
/// change undone.
void keepWindowSize(QWidget *window);

/// Lets a window kept at one size by `keepWindowSize` be maximised or fill the screen again.
void releaseWindowSize(QWidget *window);

/// Asks the window manager to show the window on every virtual desktop, so that switching
/// desktops (openbox does it with Alt and the mouse wheel) does not take it away, and asks again
/// whenever the window is sent to one desktop. X11 only; a Wayland compositor has no such
/// request.
void showOnAllDesktops(QWidget *window);

/// Keeps a full-screen window in front while it shows, for a child left alone at it: whatever the
/// desktop does, a minimise (of the window, or of a dialog of the program's that takes it along),
/// a lower below another program's window or another program made active, is undone within a
/// second, with the program's modal window, if one is open, back above it and active. X11 only:
/// a Wayland client can neither bring back a minimised window nor raise or activate itself.
void holdInFront(QWidget *window);

/// Asks the window manager for a title bar without buttons (no minimise, maximise or close) on a
/// window that can still be moved and resized. Called from the window's show event, before it
/// maps: Qt keeps what it finds there. A frameless window keeps having none. X11 only.
void offerNoTitleBarButtons(QWidget *window);

/// Keeps a modal window modal for a Wayland desktop, which Qt tells nothing of modality. GNOME
/// Shell hears of it through its own protocol, and then keeps the focus on a modal dialog over
/// the window it blocks (otherwise a click on the board takes the focus while the settings dialog
/// waits, and the dialog ends up behind it). A desktop that still gives the focus to a blocked
/// window (KWin does once the dialog is minimised) has it handed back to the modal window.
/// Does nothing on X11, where Qt tells the window manager itself.
void keepModalWindowsModal();
