// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "choices.h"

#include <QStandardPaths>

namespace choices {

QString file()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/tirnela/tirnela.conf");
}

} // namespace choices
