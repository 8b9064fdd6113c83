// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Resident memory of the real windows after start, after each tile has been presented once, and
// after 1,000, 2,000 and 5,000 presentations, each a tile press (with its sound), the end of the
// lock and a press on the big letter. The lock's tick is driven, so that the presentations need
// not wait two seconds each. The presses are sent straight to the widgets: QtTest would add its
// own library to the figures.
#include "okna.h"
#include "platform/application.h"
#include "platform/sound.h"
#include "u_operacje.h"

#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>

static long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

static void click(QWidget *widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(widget, &release);
}

static void present(Panel *tile)
{
    click(tile);
    QMetaObject::invokeMethod(FOperacje->Timer1, "timeout");
    click(FOperacje->PFull);
    QCoreApplication::processEvents();
}

static void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    SoundPlayer sound;
    createWindows();
    FOperacje->show();
    sound.prepare();
    wait(500);
    std::printf("memory-start %ld\n", residentKiB());
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    int presented = 0;
    for (const int upTo : {9, 1000, 2000, 5000}) {
        for (; presented < upTo; ++presented)
            present(tiles[presented % 9]);
        wait(200);
        std::printf("memory-after-%d %ld\n", upTo, residentKiB());
    }
    destroyWindows();
    return 0;
}
