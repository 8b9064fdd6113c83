// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Resident memory of the real windows after start, after each tile has been presented once, and
// after 1,000 and 2,000 presentations, each a tile press (with its sound), the end of the lock
// and a press on the big letter. The lock's
// tick is driven, so that the presentations need not wait two seconds each.
#include "okna.h"
#include "platform/application.h"
#include "platform/sound.h"
#include "u_operacje.h"

#include <QFile>
#include <QTest>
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

static void present(Panel *tile)
{
    QWindow *window = FOperacje->windowHandle();
    const QPoint at = tile->mapTo(FOperacje, tile->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QMetaObject::invokeMethod(FOperacje->Timer1, "timeout");
    QTest::mouseClick(window, Qt::LeftButton, {}, at, 1000);
    QCoreApplication::processEvents();
}

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    UtworzOkna();
    FOperacje->show();
    prepareAudio();
    QTest::qWait(500);
    std::printf("memory-start %ld\n", residentKiB());
    const QList<Panel *> tiles = FOperacje->kafelkiPoKolei();
    int presented = 0;
    for (const int upTo : {9, 1000, 2000}) {
        for (; presented < upTo; ++presented)
            present(tiles[presented % 9]);
        QTest::qWait(200);
        std::printf("memory-after-%d %ld\n", upTo, residentKiB());
    }
    stopSound();
    ZwolnijOkna();
    return 0;
}
