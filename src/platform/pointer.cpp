// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
int displayCount = 0;
}

void showPointer(bool show)
{
    // The override cursor is a stack; push once on the way below 0 and pop once on the way back,
    // so that other override cursors of the program are left alone.
    if (show) {
        if (++displayCount == 0)
            QGuiApplication::restoreOverrideCursor();
    } else {
        if (--displayCount == -1)
            QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    }
}

int pointerDisplayCount()
{
    return displayCount;
}
