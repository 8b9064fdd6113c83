// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMenuBar;

/// Keeps a menu bar whose entries are all hidden out of the keyboard. A lone Alt puts a Qt menu
/// bar into its keyboard mode, where it holds the focus and ignores every key; with no entry to
/// highlight, neither Escape nor anything but another Alt brings it out again, so the window's
/// own keys stay dead. While no entry shows, the bar does not enter that mode, and it leaves the
/// mode when its last entry hides.
void keepEmptyMenuBarOutOfKeyboard(QMenuBar *bar);
