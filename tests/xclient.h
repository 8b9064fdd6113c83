// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The X server as another client sees it, each call on a connection of its own, and the window
// manager a test starts on its display.
#pragma once

#include <QProcess>
#include <QRect>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace fixture {

inline xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

inline xcb_screen_t *firstScreen(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

/// Whether a window manager has announced itself on the X server.
inline bool hasWindowManager()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
            c,
            xcb_get_property(c, 0, firstScreen(c)->root, atom(c, "_NET_SUPPORTING_WM_CHECK"),
                             XCB_ATOM_WINDOW, 0, 1),
            nullptr);
    const bool announced = reply && xcb_get_property_value_length(reply) > 0;
    free(reply);
    xcb_disconnect(c);
    return announced;
}

/// The whole X screen, in screen pixels.
inline QRect xScreen()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t *screen = firstScreen(c);
    const QRect whole(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    xcb_disconnect(c);
    return whole;
}

/// A window's own place and size on the screen as the X server has them, in screen pixels;
/// empty when there is no such window.
inline QRect windowGeometry(xcb_window_t window)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_translate_coordinates_reply_t *at = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, firstScreen(c)->root, 0, 0), nullptr);
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    QRect result;
    if (at && g)
        result = QRect(at->dst_x, at->dst_y, g->width, g->height);
    free(at);
    free(g);
    xcb_disconnect(c);
    return result;
}

/// What a close button sends: the window manager's own (WM_DELETE_WINDOW, straight to the
/// window), or a task bar's or pager's request to the window manager (_NET_CLOSE_WINDOW).
inline void requestClose(xcb_window_t window, bool throughManager = false)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    if (throughManager) {
        event.type = atom(c, "_NET_CLOSE_WINDOW");
        event.data.data32[1] = 2; // from a pager or task bar
        xcb_send_event(c, 0, firstScreen(c)->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
    } else {
        event.type = atom(c, "WM_PROTOCOLS");
        event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
    }
    // A round trip, so that the server has handled the request before this client leaves.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

/// The window manager that TIRNELA_TEST_WM names, if any, started on the test's own display by
/// `start` and ended by `stop`.
class TestWindowManager
{
public:
    void start()
    {
        const QByteArray manager = qgetenv("TIRNELA_TEST_WM");
        if (manager.isEmpty())
            return;
        m_process.start(QString::fromLocal8Bit(manager), {});
        QVERIFY2(m_process.waitForStarted(), manager.constData());
        QTRY_VERIFY_WITH_TIMEOUT(hasWindowManager(), 20000);
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        QVERIFY(m_process.waitForFinished());
    }

private:
    QProcess m_process;
};

} // namespace fixture
