// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "choices.h"

#include <QSettings>
#include <QStandardPaths>

namespace choices {

namespace {

// Keeps one switch in the INI file that the family settings also use. Each call opens the file
// anew, and a missing key reads as false. The setter syncs before it asks for the status, since
// setValue() itself reports no failure.
const QString kNextConsonant = QStringLiteral("sylaby/nastepna_spolgloska");

} // namespace

QString file()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/tirnela/tirnela.conf");
}

bool nextConsonantAfterASet()
{
    return QSettings(file(), QSettings::IniFormat).value(kNextConsonant, false).toBool();
}

bool setNextConsonantAfterASet(bool on)
{
    QSettings settings(file(), QSettings::IniFormat);
    settings.setValue(kNextConsonant, on);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace choices
