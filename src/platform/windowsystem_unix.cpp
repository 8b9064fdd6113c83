// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowsystem.h"

#include <QByteArray>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <cstring>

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
