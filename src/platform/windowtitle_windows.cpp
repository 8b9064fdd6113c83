// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtitle.h"

#include "windowhandle_windows.h"

#include <QString>

void setShownWindowTitle(QWidget *window, const QString &title)
{
    window->setWindowTitle(title);
    // Qt puts the application's name in an empty title's place.
    if (title.isEmpty() && window->testAttribute(Qt::WA_WState_Created)) {
        if (const HWND handle = windowHandle(window))
            SetWindowTextW(handle, L"");
    }
}
