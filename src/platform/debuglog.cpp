// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "debuglog.h"

#include <QDebug>

void debugLine(const QString &line)
{
    qDebug().noquote() << line;
}
