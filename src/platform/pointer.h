// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// Hides and shows the mouse pointer over all the program's windows through a display counter:
/// showPointer(false) lowers it by one, showPointer(true) raises it by one, and the pointer shows
/// only while the counter is 0 or more.
void showPointer(bool show);

/// The display counter; 0 at start.
int pointerDisplayCount();
