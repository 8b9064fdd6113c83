// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// Creates the program's three windows once, in this order: the main window, the settings
/// dialog, the about dialog. Each is held in its global.
void createWindows();

/// Destroys the three windows and clears their globals.
void destroyWindows();
