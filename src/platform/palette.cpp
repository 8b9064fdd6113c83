// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "palette.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>

void useLayoutPalette(QWidget *window)
{
    // The style's own palette is its light one, whatever the desktop asks for. Setting each
    // brush marks it as the window's own, which the application's palette never overrides.
    const QPalette light = QApplication::style()->standardPalette();
    QPalette fixed;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = QPalette::ColorRole(role);
            fixed.setBrush(group, r, light.brush(group, r));
        }
    }
    window->setPalette(fixed);
}
