// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowsystem.h"

#include "frontlook.h"
#include "x11requests.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

static bool chosenHere = false;

void chooseWindowSystem(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return;
    }
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    // Wayland stays the fallback for an X server that does not answer.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
    chosenHere = true;
}

void restoreWindowSystemChoice()
{
    if (chosenHere)
        qunsetenv("QT_QPA_PLATFORM");
    chosenHere = false;
}

void placeFrameAtPos(QWidget *window)
{
    if (QWindow *handle = window->windowHandle())
        handle->setFramePosition(window->pos());
}

namespace {

using x11::askWindowManager;
using x11::internAtom;
using x11::readProperty;
using x11::rootOf;

constexpr uint32_t kEveryDesktop = 0xFFFFFFFF;

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// A window manager's own bindings can still send the window to one desktop (openbox: Shift, Alt
// and the wheel); each time the window's desktop changes, every desktop is asked for again.
class EveryDesktopKeeper : public QObject, public QAbstractNativeEventFilter
{
public:
    EveryDesktopKeeper(QWidget *window, xcb_connection_t *connection, xcb_atom_t desktop)
        : QObject(window)
        , m_window(xcb_window_t(window->winId()))
        , m_connection(connection)
        , m_desktop(desktop)
    {
        qApp->installNativeEventFilter(this);
    }
    ~EveryDesktopKeeper() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        if (change->window == m_window && change->atom == m_desktop
            && change->state == XCB_PROPERTY_NEW_VALUE)
            askForEveryDesktop();
        return false;
    }

    void askForEveryDesktop()
    {
        if (readProperty(m_connection, m_window, m_desktop) == QList<uint32_t> {kEveryDesktop})
            return;
        askWindowManager(m_connection, m_window, m_desktop,
                         {kEveryDesktop, 1 /* an application */});
    }

private:
    xcb_window_t m_window;
    xcb_connection_t *m_connection;
    xcb_atom_t m_desktop;
};

} // namespace

void showOnAllDesktops(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const xcb_atom_t desktop = internAtom(connection, "_NET_WM_DESKTOP");
    // Read by the window manager when it first manages the window: set before the window maps.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), desktop,
                        XCB_ATOM_CARDINAL, 32, 1, &kEveryDesktop);
    xcb_flush(connection);
    new EveryDesktopKeeper(window, connection, desktop);
}

void offerNoTitleBarButtons(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    // A frameless window asks for no title bar at all, which Qt has said.
    if (!connection || (window->windowFlags() & Qt::FramelessWindowHint))
        return;
    // Qt names only the decorations for a title without buttons, and a window manager then
    // offers every function, minimise and maximise among them, with their buttons.
    enum : uint32_t {
        kFunctions = 1 << 0,
        kDecorations = 1 << 1,
        kResize = 1 << 1,
        kMove = 1 << 2,
        kBorder = 1 << 1,
        kResizeHandle = 1 << 2,
        kTitle = 1 << 3,
    };
    const uint32_t hints[5] = {kFunctions | kDecorations, kResize | kMove,
                               kBorder | kResizeHandle | kTitle, 0, 0};
    const xcb_atom_t motif = internAtom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), motif,
                        motif, 32, 5, hints);
    xcb_flush(connection);
}

namespace {

// Undoes what a desktop does to a child's full-screen window: a minimise (also of a dialog of
// the program's, which some window managers minimise together with the window it belongs to),
// a lower below another program's window, another program made active. Each of these changes a
// window state or the root window's stacking and activity, which start one look a moment later.
class FrontKeeper : public QObject, public QAbstractNativeEventFilter
{
public:
    FrontKeeper(QWidget *window, xcb_connection_t *connection)
        : QObject(window)
        , m_window(window)
        , m_connection(connection)
        , m_root(rootOf(connection))
        , m_active(internAtom(connection, "_NET_ACTIVE_WINDOW"))
        , m_stacking(internAtom(connection, "_NET_CLIENT_LIST_STACKING"))
        , m_wmState(internAtom(connection, "WM_STATE"))
        , m_netWmState(internAtom(connection, "_NET_WM_STATE"))
        , m_look([this] { return look(); })
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
            if (!focused)
                m_look.soon();
        });
        // Qt may not follow the root's properties; this connection's interest is added to its own.
        xcb_get_window_attributes_reply_t *root = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, m_root), nullptr);
        const uint32_t mask = (root ? root->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
        free(root);
        xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
        qApp->installNativeEventFilter(this);
    }
    ~FrontKeeper() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
            const bool watched = change->window == m_root
                                         ? change->atom == m_active || change->atom == m_stacking
                                         : change->atom == m_wmState || change->atom == m_netWmState;
            if (watched)
                m_look.soon();
            break;
        }
        case XCB_UNMAP_NOTIFY:
            m_look.soon();
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool look()
    {
        if (!m_window->isVisible())
            return false;
        QList<QWidget *> shown;
        QList<uint32_t> ours;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowHandle()) {
                shown << w;
                ours << uint32_t(w->winId());
            }
        }
        const bool minimised = std::any_of(shown.begin(), shown.end(),
                                           [](QWidget *w) { return w->isMinimized(); });
        // Without a window manager neither list exists, and nothing can cover or take over.
        const QList<uint32_t> stacking = readProperty(m_connection, m_root, m_stacking);
        const qsizetype board = stacking.indexOf(uint32_t(m_window->winId()));
        const bool covered = board >= 0
                             && std::any_of(stacking.begin() + board + 1, stacking.end(),
                                            [&](uint32_t w) { return !ours.contains(w); });
        const QList<uint32_t> active = readProperty(m_connection, m_root, m_active);
        const bool elsewhere = !active.isEmpty() && !ours.contains(active[0]);
        if (!minimised && !covered && !elsewhere)
            return false;
        for (QWidget *w : shown) {
            if (w->isMinimized())
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        }
        if (!(m_window->windowState() & Qt::WindowFullScreen))
            m_window->setWindowState(Qt::WindowFullScreen);
        // As a pager asks: window managers grant that at once, where an application's own
        // request may only mark the window as wanting attention. Activating raises, and the
        // program's modal window comes back above the board it belongs to.
        constexpr uint32_t kFromPager = 2;
        askWindowManager(m_connection, xcb_window_t(m_window->winId()), m_active,
                         {kFromPager, XCB_CURRENT_TIME});
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != m_window && modal->isVisible())
            askWindowManager(m_connection, xcb_window_t(modal->winId()), m_active,
                             {kFromPager, XCB_CURRENT_TIME});
        // Looked at again, to see it done.
        return true;
    }

    QWidget *m_window;
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_active;
    xcb_atom_t m_stacking;
    xcb_atom_t m_wmState;
    xcb_atom_t m_netWmState;
    FrontLook m_look;
};

} // namespace

void holdInFront(QWidget *window)
{
    if (xcb_connection_t *connection = x11Connection())
        new FrontKeeper(window, connection);
}
