// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// Writes one line to the program's debug log (Qt's debug output, kept in release builds).
void debugLine(const QString &line);
