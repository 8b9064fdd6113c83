// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowsystem.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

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

class SizeKeeper : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        constexpr Qt::WindowStates resized = Qt::WindowMaximized | Qt::WindowFullScreen;
        auto *window = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::WindowStateChange && (window->windowState() & resized))
            window->setWindowState(window->windowState() & ~resized);
        return false;
    }
};

} // namespace

void keepWindowSize(QWidget *window)
{
    auto *keeper = new SizeKeeper(window);
    keeper->setObjectName(QStringLiteral("sizeKeeper"));
    window->installEventFilter(keeper);
}

void releaseWindowSize(QWidget *window)
{
    delete window->findChild<QObject *>(QStringLiteral("sizeKeeper"), Qt::FindDirectChildrenOnly);
}

namespace {

constexpr uint32_t kEveryDesktop = 0xFFFFFFFF;

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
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
        xcb_get_property_reply_t *now = xcb_get_property_reply(
                m_connection,
                xcb_get_property(m_connection, 0, m_window, m_desktop, XCB_ATOM_CARDINAL, 0, 1),
                nullptr);
        const bool everywhere
                = now && xcb_get_property_value_length(now) == 4
                  && *static_cast<const uint32_t *>(xcb_get_property_value(now)) == kEveryDesktop;
        free(now);
        if (everywhere)
            return;
        xcb_client_message_event_t request {};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = m_window;
        request.type = m_desktop;
        request.data.data32[0] = kEveryDesktop;
        request.data.data32[1] = 1; // from an application
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_send_event(m_connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&request));
        xcb_flush(m_connection);
    }

private:
    xcb_window_t m_window;
    xcb_connection_t *m_connection;
    xcb_atom_t m_desktop;
};

} // namespace

void showOnAllDesktops(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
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
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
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
