// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// Shows a modal error box with the error icon, the text and one OK button, under the toolkit's
/// default title for an error box, and returns when it is closed.
void showErrorBox(const QString &text);
