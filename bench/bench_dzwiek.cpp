// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound layer's own delay, from the call to the first loud sample on the default sink's
// monitor: once with the device idle, once while a quieter sound still plays. The new sound is
// told from the old one by its level.
//   bench_dzwiek PRESSES
#include "listener.h"
#include "platform/sound.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace {

// A mono 16-bit 44.1 kHz tone at the given level.
bool writeTone(const QString &path, double seconds, double hz, double dbfs)
{
    const int frames = int(44100 * seconds);
    const double amplitude = 32767 * std::pow(10.0, dbfs / 20);
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const qint16 v = qint16(amplitude * std::sin(2 * M_PI * hz * i / 44100));
        data.append(reinterpret_cast<const char *>(&v), 2);
    }
    auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    QFile f(path);
    return f.open(QIODevice::WriteOnly)
           && f.write("RIFF" + u32(quint32(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1)
                      + u16(1) + u32(44100) + u32(44100 * 2) + u16(2) + u16(16) + "data"
                      + u32(quint32(data.size())) + data)
                      > 0;
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int presses = argc > 1 ? std::atoi(argv[1]) : 100;
    QTemporaryDir dir;
    const QString quiet = dir.filePath(QStringLiteral("quiet.wav"));
    const QString loud = dir.filePath(QStringLiteral("loud.wav"));
    if (!writeTone(quiet, 1.5, 300, -30) || !writeTone(loud, 0.3, 1000, -6))
        return 1;
    SoundPlayer sound;
    sound.prepare();
    bench::Listener listener(-15);
    if (!listener.start())
        return 1;
    wait(1000);
    // Which sounds did not start, as "idle 3" or "quiet 5" (the quieter one under a busy press):
    // the first press alone missing tells of the server, not of the sound layer.
    QStringList failed;
    const auto failure = [&failed](const char *which, int press) {
        return [&failed, which, press] {
            failed << QStringLiteral("%1 %2").arg(QLatin1String(which)).arg(press + 1);
        };
    };
    QRandomGenerator random(20261216);
    for (int i = 0; i < presses; ++i) {
        for (const bool busy : {false, true}) {
            if (busy) {
                playSoundAsync(QFile::encodeName(quiet), &app, failure("quiet", i));
                wait(100 + random.bounded(900));
            }
            const auto t0 = bench::Clock::now();
            listener.armAfter(t0);
            playSoundAsync(QFile::encodeName(loud), &app, failure(busy ? "busy" : "idle", i));
            // The loud sound, and the rest of the quiet one, end before the next press.
            wait(1600);
            const double heard = listener.heardMs();
            if (heard >= 0)
                std::printf("%s %.3f\n", busy ? "sound-busy" : "sound-idle", heard);
            std::fflush(stdout);
        }
    }
    listener.stop();
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "bench_dzwiek: %lld sounds did not start: %s\n",
                     qlonglong(failed.size()), qPrintable(failed.join(QStringLiteral(", "))));
    }
    return failed.isEmpty() ? 0 : 1;
}
