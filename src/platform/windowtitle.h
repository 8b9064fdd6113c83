// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;
class QWidget;

/// Sets a top-level window's title as the window system shows it. An empty title stays empty:
/// Qt alone would show the application's name in its place; on Wayland it shows a blank.
void setShownWindowTitle(QWidget *window, const QString &title);
