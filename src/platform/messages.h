// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

/// Shows a modal error box with the error icon, the text and one "OK" button, titled "Błąd", and
/// returns when it is closed. It stands over `parent`'s window, or else over the modal window
/// open or the active one, so that over the child's full-screen board it is above the board and
/// takes the input. While one such box is open, another call returns at once: a failure that is
/// reported late must not stack a second box.
void showErrorBox(const QString &text, QWidget *parent = nullptr);
