// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>

void showErrorBox(const QString &text, QWidget *parent)
{
    static bool open = false;
    if (open)
        return;
    const QScopedValueRollback guard(open, true);
    // A box without a parent is no transient: a window manager may put it under a window kept
    // on top, where the modal box would take every click the parent cannot see.
    if (parent)
        parent = parent->window();
    else if (!(parent = QApplication::activeModalWidget()))
        parent = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Błąd"), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("errorBox"));
    // Qt's own "OK" is translated only where the translations package is installed.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}
