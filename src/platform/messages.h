// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// Shows a modal error box with the error icon, the text and one OK button, under the toolkit's
/// default title for an error box, and returns when it is closed. While one such box is open,
/// another call returns at once: a failure that is reported late must not stack a second box.
void showErrorBox(const QString &text);
