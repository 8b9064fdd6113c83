// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGuiApplication>
#include <QWidget>

#include <windows.h>

// The window's handle for Windows' own calls; none under another platform plugin, such as the
// tests' offscreen one, whose window ids are no handles and may name another program's window.
inline HWND windowHandle(QWidget *window)
{
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return nullptr;
    return reinterpret_cast<HWND>(window->winId());
}
