// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtitle.h"

#include "x11requests.h"

#include <QGuiApplication>
#include <QString>
#include <QWidget>

#include <xcb/xcb.h>

using x11::internAtom;

void setShownWindowTitle(QWidget *window, const QString &title)
{
    if (title.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // The title goes to the compositor as it is given; a blank is the nearest to none. Qt
        // draws its own title bar again only with the window's next frame.
        window->setWindowTitle(QStringLiteral(" "));
        window->update();
        return;
    }
    window->setWindowTitle(title);
    if (!title.isEmpty() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        0, "");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id,
                        internAtom(connection, "_NET_WM_NAME"), utf8, 8, 0, "");
    xcb_flush(connection);
}
