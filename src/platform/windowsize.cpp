// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowsystem.h"

#include <QEvent>
#include <QWidget>

namespace {

// Undoes maximising and full screen through an event filter that keepWindowSize puts on the window
// as its named child, and releaseWindowSize finds by that name.
class SizeKeeper : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        constexpr Qt::WindowStates resized = Qt::WindowMaximized | Qt::WindowFullScreen;
        auto *window = static_cast<QWidget *>(watched);
        // Clearing the bits brings another state change, which no longer passes this test.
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
    // Deleting the keeper also removes its filter; with none found, nothing happens.
    delete window->findChild<QObject *>(QStringLiteral("sizeKeeper"), Qt::FindDirectChildrenOnly);
}
