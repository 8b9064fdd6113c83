// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The X server as another client sees it, each call on a connection of its own, and the window
// manager a test starts on its display.
#pragma once

#include "platform/x11requests.h"
#include "sessionbus.h"

#include <QList>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace fixture {

inline xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    return x11::internAtom(c, name);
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

/// Whether the pointer as the X server draws it has any visible pixel.
inline bool pointerHasPixels()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_discard_reply(c, xcb_xfixes_query_version(c, 4, 0).sequence);
    xcb_xfixes_get_cursor_image_reply_t *image
            = xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
    bool visible = false;
    if (image) {
        const uint32_t *pixels = xcb_xfixes_get_cursor_image_cursor_image(image);
        const int count = xcb_xfixes_get_cursor_image_cursor_image_length(image);
        visible = std::any_of(pixels, pixels + count, [](uint32_t argb) { return argb >> 24; });
        free(image);
    }
    xcb_disconnect(c);
    return visible;
}

/// A window's 32-bit property as the X server has it; empty when it is not set.
inline QList<uint32_t> cardinals(xcb_window_t window, const char *name)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const QList<uint32_t> values = x11::readProperty(c, window, atom(c, name));
    xcb_disconnect(c);
    return values;
}

/// Which of minimise and maximise the window manager allows on a window (its
/// _NET_WM_ALLOWED_ACTIONS), by action name; nothing when it has not set that property.
inline std::optional<QStringList> minimiseOrMaximiseAllowed(xcb_window_t window)
{
    const QList<uint32_t> allowed = cardinals(window, "_NET_WM_ALLOWED_ACTIONS");
    if (allowed.isEmpty())
        return std::nullopt;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    QStringList found;
    for (const char *action :
         {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        if (allowed.contains(atom(c, action)))
            found << QString::fromLatin1(action);
    xcb_disconnect(c);
    return found;
}

/// The functions a window asks its manager for in its Motif hints; nothing when it names none,
/// which leaves every function to the manager.
inline std::optional<uint32_t> motifFunctions(xcb_window_t window)
{
    const QList<uint32_t> hints = cardinals(window, "_MOTIF_WM_HINTS");
    if (hints.size() < 2 || !(hints[0] & 1) || (hints[1] & 1))
        return std::nullopt;
    return hints[1];
}
constexpr uint32_t kMotifMove = 1 << 2;
constexpr uint32_t kMotifResize = 1 << 1;

inline xcb_window_t rootWindow()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = firstScreen(c)->root;
    xcb_disconnect(c);
    return root;
}

/// Where the pointer is on the screen, and the top-level window (or frame) under it.
inline std::pair<QPoint, xcb_window_t> pointer()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_query_pointer_reply_t *reply
            = xcb_query_pointer_reply(c, xcb_query_pointer(c, firstScreen(c)->root), nullptr);
    std::pair<QPoint, xcb_window_t> result {QPoint(-1, -1), XCB_WINDOW_NONE};
    if (reply)
        result = {QPoint(reply->root_x, reply->root_y), reply->child};
    free(reply);
    xcb_disconnect(c);
    return result;
}

/// The root's child that holds a window: the window manager's frame, or the window itself.
inline xcb_window_t topLevelOf(xcb_window_t window)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = firstScreen(c)->root;
    for (;;) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree) {
            window = XCB_WINDOW_NONE;
            break;
        }
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (parent == root)
            break;
        window = parent;
    }
    xcb_disconnect(c);
    return window;
}

/// Whether the first window's top level is stacked above the second's.
inline bool stackedAbove(xcb_window_t upper, xcb_window_t lower)
{
    const xcb_window_t u = topLevelOf(upper);
    const xcb_window_t l = topLevelOf(lower);
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_query_tree_reply_t *tree
            = xcb_query_tree_reply(c, xcb_query_tree(c, firstScreen(c)->root), nullptr);
    bool above = false;
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        const xcb_window_t *end = children + xcb_query_tree_children_length(tree);
        const xcb_window_t *at = std::find(children, end, u);
        const xcb_window_t *below = std::find(children, end, l);
        above = at != end && below != end && at > below;
        free(tree);
    }
    xcb_disconnect(c);
    return above;
}

/// Whether the window and all its ancestors are mapped: whether it can be seen at all.
inline bool viewable(xcb_window_t window)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_get_window_attributes_reply_t *a
            = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool seen = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    xcb_disconnect(c);
    return seen;
}

/// The windows of a process (by _NET_WM_PID) that can be seen, top-level or framed by a window
/// manager; a window that goes away while it is asked about is passed over.
inline QList<xcb_window_t> viewableWindowsOf(qint64 pid)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    QList<xcb_window_t> found;
    QList<xcb_window_t> pending {firstScreen(c)->root};
    while (!pending.isEmpty()) {
        const xcb_window_t window = pending.takeFirst();
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree)
            continue;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t *a = xcb_get_window_attributes_reply(
                    c, xcb_get_window_attributes(c, children[i]), nullptr);
            const bool seen = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            free(a);
            if (!seen)
                continue;
            xcb_get_property_reply_t *owner = xcb_get_property_reply(
                    c, xcb_get_property(c, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                    nullptr);
            const bool ours = owner && xcb_get_property_value_length(owner) == 4
                              && *static_cast<const uint32_t *>(xcb_get_property_value(owner))
                                         == uint32_t(pid);
            free(owner);
            if (ours)
                found << children[i];
            else
                pending << children[i];
        }
        free(tree);
    }
    xcb_disconnect(c);
    return found;
}

/// What another client hears when it asks for the keyboard now (XCB_GRAB_STATUS_SUCCESS, or
/// ALREADY_GRABBED while a program holds it); -1 when the server gave no answer.
inline int keyboardGrabAnswer()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_grab_keyboard_reply_t *reply = xcb_grab_keyboard_reply(
            c,
            xcb_grab_keyboard(c, 0, firstScreen(c)->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                              XCB_GRAB_MODE_ASYNC),
            nullptr);
    const int answer = reply ? reply->status : -1;
    free(reply);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_disconnect(c);
    return answer;
}

/// The process that says it owns a window (its _NET_WM_PID), or 0.
inline qint64 ownerOf(xcb_window_t window)
{
    const QList<uint32_t> pid = cardinals(window, "_NET_WM_PID");
    return pid.isEmpty() ? 0 : pid[0];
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
    if (throughManager) {
        x11::askWindowManager(c, window, atom(c, "_NET_CLOSE_WINDOW"),
                              {XCB_CURRENT_TIME, 2 /* from a pager or task bar */});
    } else {
        // Straight to the window, as the window manager itself sends it.
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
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

/// Whether the window manager shows a window that is mapped now. It announces itself before it
/// has finished starting, and a window whose map request comes in between is never shown (seen
/// with openbox on a busy machine): a probe is mapped anew until it shows.
inline bool managesNewWindows()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t *screen = firstScreen(c);
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 16, 16, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    bool shown = false;
    for (int attempt = 0; attempt < 20 && !shown; ++attempt) {
        xcb_unmap_window(c, probe);
        xcb_map_window(c, probe);
        xcb_flush(c);
        shown = QTest::qWaitFor([probe] { return viewable(probe); }, 1000);
    }
    xcb_destroy_window(c, probe);
    xcb_disconnect(c);
    return shown;
}

/// xdotool's commands that press keys and buttons, without the pause xdotool makes after each
/// of its own accord (12 ms after a key, 100 ms after a click): a key or button still goes down
/// and up, and a storm of presses no longer spends its time asleep.
namespace xdo {

inline QStringList key(const QString &keys)
{
    return {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), keys};
}

inline QStringList keyDown(const QString &keys)
{
    return {QStringLiteral("keydown"), QStringLiteral("--delay"), QStringLiteral("0"), keys};
}

inline QStringList keyUp(const QString &keys)
{
    return {QStringLiteral("keyup"), QStringLiteral("--delay"), QStringLiteral("0"), keys};
}

inline QStringList click(const QString &button = QStringLiteral("1"))
{
    return {QStringLiteral("click"), QStringLiteral("--delay"), QStringLiteral("0"), button};
}

} // namespace xdo

/// The window manager that TIRNELA_TEST_WM names, if any (openbox, mutter, kwin_x11), started on
/// the test's own display by `start` and ended by `stop`. GNOME's and KDE's get a session bus of
/// their own, as in a desktop session.
class TestWindowManager
{
public:
    void start()
    {
        const QString manager = QString::fromLocal8Bit(qgetenv("TIRNELA_TEST_WM"));
        if (manager.isEmpty())
            return;
        // The window manager finds its themes in the system's data folders, which the test
        // program keeps from itself.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_DATA_DIRS"));
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        QStringList args;
        if (manager != QStringLiteral("openbox")) {
            QVERIFY(m_dir.isValid());
            QVERIFY2(m_bus.start(m_dir.path()), "dbus-daemon");
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
            // GNOME's settings as they ship, kept in memory.
            env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        if (manager == QStringLiteral("mutter"))
            args << QStringLiteral("--x11") << QStringLiteral("--replace")
                 << QStringLiteral("--sm-disable");
        else if (manager == QStringLiteral("kwin_x11"))
            args << QStringLiteral("--replace");
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(manager, args);
        QVERIFY2(m_process.waitForStarted(), qPrintable(manager));
        QTRY_VERIFY_WITH_TIMEOUT(hasWindowManager(), 20000);
        QVERIFY2(managesNewWindows(), "the window manager shows no new window");
        // A manager that failed on its configuration may have announced itself and ended.
        QVERIFY2(m_process.state() == QProcess::Running, "the window manager ended");
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            QVERIFY(m_process.waitForFinished());
        }
        m_bus.stop();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    SessionBus m_bus;
};

} // namespace fixture
