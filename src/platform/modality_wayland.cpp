// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowsystem.h"

#include "qwayland-gtk-shell.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <QtWaylandClient/QWaylandClientExtension>
// Qt 6.4 gives a window's Wayland surface only through its platform interface.
#include <qpa/qplatformnativeinterface.h>

namespace {

class GtkShell : public QWaylandClientExtensionTemplate<GtkShell>, public QtWayland::gtk_shell1
{
public:
    GtkShell()
        : QWaylandClientExtensionTemplate<GtkShell>(1)
    {
        initialize();
    }
    ~GtkShell() override
    {
        if (object())
            wl_proxy_destroy(reinterpret_cast<wl_proxy *>(object()));
    }
};

// What the desktop was told of one showing of a window: Qt gives the window a new surface each
// time it shows. A child of the window, so that it goes with it.
class ModalMark : public QObject, public QtWayland::gtk_surface1
{
public:
    ModalMark(QWindow *window, wl_surface *surface, ::gtk_surface1 *mark)
        : QObject(window)
        , QtWayland::gtk_surface1(mark)
        , m_surface(surface)
    {
        setObjectName(QStringLiteral("modalMark"));
        set_modal();
    }
    // Version 1 has no destructor request: letting go of the object is the client's alone.
    ~ModalMark() override { wl_proxy_destroy(reinterpret_cast<wl_proxy *>(object())); }

    wl_surface *surface() const { return m_surface; }

private:
    wl_surface *m_surface;
};

class ModalityKeeper : public QObject
{
public:
    ModalityKeeper()
    {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
                &ModalityKeeper::giveFocusBack);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose)
            tell(qobject_cast<QWindow *>(watched));
        else if (event->type() == QEvent::Hide && qobject_cast<QWindow *>(watched))
            delete markOf(watched);
        return false;
    }

private:
    static ModalMark *markOf(QObject *window)
    {
        return window->findChild<ModalMark *>(QStringLiteral("modalMark"),
                                              Qt::FindDirectChildrenOnly);
    }

    void tell(QWindow *window)
    {
        if (!window || window->modality() == Qt::NonModal || !window->isExposed()
            || !m_shell.isActive())
            return;
        auto *surface = static_cast<wl_surface *>(
                QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface",
                                                                                    window));
        ModalMark *told = markOf(window);
        if (!surface || (told && told->surface() == surface))
            return;
        delete told;
        new ModalMark(window, surface, m_shell.get_gtk_surface(surface));
    }

    // A desktop that still gives a blocked window the focus (KWin does once the dialog is
    // minimised) has it handed back to the modal window, which such a desktop then shows again:
    // the blocked window answers nothing.
    static void giveFocusBack(QWindow *focused)
    {
        QWindow *modal = QGuiApplication::modalWindow();
        if (!focused || !modal || !modal->isVisible())
            return;
        for (QWindow *w = focused; w; w = w->transientParent()) {
            if (w == modal)
                return;
        }
        modal->requestActivate();
    }

    GtkShell m_shell;
};

ModalityKeeper *keeper = nullptr;

// Before the application object takes the Wayland connection down with it.
void forgetKeeper()
{
    delete keeper;
    keeper = nullptr;
}

} // namespace

void keepModalWindowsModal()
{
    if (keeper || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    keeper = new ModalityKeeper;
    QCoreApplication::instance()->installEventFilter(keeper);
    qAddPostRoutine(forgetKeeper);
}
