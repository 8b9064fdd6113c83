// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopedValueRollback>

// Shows one modal error box at a time, using a flag that outlives the call.
void showErrorBox(const QString &text)
{
    static bool open = false;
    if (open)
        return;
    // Resets the flag on every way out, so later errors can show again.
    const QScopedValueRollback guard(open, true);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("errorBox"));
    box.exec();
}
