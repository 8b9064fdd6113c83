// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

/// Gives the window the light colours its layout was drawn for, with every colour role set on the
/// window itself, so that a desktop's dark theme (the application's palette) changes none of them.
void useLayoutPalette(QWidget *window);
