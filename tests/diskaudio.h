// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What SDL's disk driver wrote, compared with the recordings that should be in it.
#pragma once

#include "platform/sound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

// The 16-bit samples of a WAV file's data chunk.
inline QList<qint16> wavSamples(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    const qsizetype data = bytes.indexOf("data");
    QList<qint16> samples;
    for (qsizetype i = data + 8; i + 1 < bytes.size(); i += 2)
        samples << qint16(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8));
    return samples;
}

// What SDL's disk driver has written since mark(): interleaved stereo 16-bit samples.
class DiskAudio
{
public:
    explicit DiskAudio(const QString &path)
        : m_path(path)
    { }
    void mark() { m_offset = QFileInfo(m_path).size(); }
    QList<qint16> leftChannel() const
    {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(m_offset))
            return {};
        const QByteArray bytes = f.readAll();
        QList<qint16> left;
        for (qsizetype i = 0; i + 3 < bytes.size(); i += 4)
            left << qint16(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8));
        return left;
    }

    // Whether the recording came out from its start to its end, but for what the driver's file
    // buffer may still hold back.
    bool cameOutWhole(const QList<qint16> &recording) const;

private:
    QString m_path;
    qint64 m_offset = 0;
};

// Where the recording's first sample lies in the output, found by its opening sample for
// sample; -1 when it is not there.
inline qsizetype playedAt(const QList<qint16> &output, const QList<qint16> &recording)
{
    const qsizetype start
            = std::find_if(recording.cbegin(), recording.cend(), [](qint16 s) { return s != 0; })
              - recording.cbegin();
    const QList<qint16> opening = recording.mid(start, 400);
    if (opening.size() != 400)
        return -1;
    // SDL converts through floating point, which may round a loud sample by one.
    const auto found = std::search(output.cbegin(), output.cend(), opening.cbegin(), opening.cend(),
                                   [](qint16 a, qint16 b) { return std::abs(a - b) <= 1; });
    return found == output.cend() ? -1 : found - output.cbegin() - start;
}

inline bool DiskAudio::cameOutWhole(const QList<qint16> &recording) const
{
    // SDL writes the file through stdio, whose 4 KiB buffer is 1,024 stereo frames.
    const QList<qint16> output = leftChannel();
    const qsizetype at = playedAt(output, recording);
    return at >= 0 && output.size() + 1024 >= at + recording.size();
}

// SDL's disk driver writing into a file in the folder, and the player's device opened on it now,
// so that the first sound of a test does not wait for it.
inline std::unique_ptr<DiskAudio> openDiskOutput(const QTemporaryDir &dir)
{
    const QString file = dir.filePath(QStringLiteral("out.raw"));
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(file));
    SoundPlayer::instance()->prepare();
    return std::make_unique<DiskAudio>(file);
}

// Whether the recording came out whole after the action (a click), within two seconds.
inline bool heardAfter(DiskAudio &audio, const std::function<void()> &action,
                       const QString &recording)
{
    audio.mark();
    action();
    const QList<qint16> samples = wavSamples(recording);
    return !samples.isEmpty() && QTest::qWaitFor([&] { return audio.cameOutWhole(samples); }, 2000);
}

// What an output holds: a device that was never opened, or one held while idle, writes nothing at
// all, which is not the same as silence.
enum class Output { Nothing, Silence, Sound };
inline Output outputOf(const QList<qint16> &output)
{
    if (output.isEmpty())
        return Output::Nothing;
    return std::all_of(output.cbegin(), output.cend(), [](qint16 s) { return s == 0; })
                   ? Output::Silence
                   : Output::Sound;
}

#ifdef TIRNELA_SOURCE_DIR
// The program's recordings, the letters' and the syllables', copied into a folder Zasoby in the
// current directory.
inline void useRecordings()
{
    for (const QString &folder : {QStringLiteral("Zasoby"), QStringLiteral("Zasoby/Sylaby")}) {
        const QDir source(QStringLiteral(TIRNELA_SOURCE_DIR "/") + folder);
        QVERIFY(QDir().mkdir(folder));
        for (const QString &name : source.entryList({QStringLiteral("*.wav")}, QDir::Files))
            QVERIFY(QFile::copy(source.filePath(name), folder + QLatin1Char('/') + name));
    }
}
#endif
