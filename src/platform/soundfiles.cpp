// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "soundfiles.h"

#include "sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <optional>

// Finds the file behind a sound's name and tells from its WAV header how it can play and for how
// long. resolveSoundFile tries places in a fixed order and returns the first path that exists,
// without looking inside it. The questions about a file go through wavInfo, which has readHeader
// walk the chunks once. Nothing is kept between calls, so asking for kind and duration separately
// opens the file twice, where one wavInfo call does for both.
QString resolveSoundFile(const QByteArray &path)
{
    const QString name = QString::fromUtf8(path);
    if (QFileInfo(name).isAbsolute())
        return name;
    const QString own = QDir(userSoundFolder()).filePath(name);
    if (QFileInfo::exists(own))
        return own;
    // The data folder is found from the program's own place, so that an installation under any
    // prefix speaks.
    const QDir programDir(QCoreApplication::applicationDirPath());
    // Cleaning resolves the ".." in the text, so that the comparison in the loop below matches the
    // same folder.
    const QString installed
            = QDir::cleanPath(programDir.filePath(QStringLiteral("../" TIRNELA_DATADIR)));
    // A school's voice for every user lies in a data folder before the package's own, where an
    // upgrade leaves it (/usr/local/share/tirnela before /usr/share/tirnela).
    const QStringList dataDirs
            = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &dataDir : dataDirs) {
        const QString dir = QDir::cleanPath(dataDir + QStringLiteral("/tirnela"));
        // The user's folder has been tried already, and the installed one has its turn last, after
        // the current directory and the program's folder.
        if (dir == QDir::cleanPath(userSoundFolder()) || dir == installed)
            continue;
        const QString candidate = QDir(dir).filePath(name);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    if (QFileInfo::exists(name))
        return name;
    for (const QString &dir : {programDir.path(), installed}) {
        const QString candidate = QDir(dir).filePath(name);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return name;
}

namespace {

constexpr quint16 kMsAdpcm = 0x0002;
constexpr quint16 kImaAdpcm = 0x0011;

struct WavHeader
{
    quint16 tag;
    quint32 bytesPerSecond;
    qint64 dataBytes; // as far as the file holds them
};

std::optional<WavHeader> readHeader(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray riff = file.read(12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8) != "WAVE")
        return std::nullopt;
    std::optional<quint32> bytesPerSecond;
    quint16 format = 0;
    for (int chunks = 0; chunks < 64; ++chunks) {
        const QByteArray header = file.read(8);
        if (header.size() != 8)
            return std::nullopt;
        const quint32 size = qFromLittleEndian<quint32>(header.constData() + 4);
        if (header.startsWith("data")) {
            // Without a format chunk before it there is no rate to reckon the duration from.
            if (!bytesPerSecond)
                return std::nullopt;
            // The size in the header may exceed what a cut-off file holds: 4000 announced with
            // 1000 left counts as 1000.
            return WavHeader {format, *bytesPerSecond,
                              std::min<qint64>(size, file.size() - file.pos())};
        }
        // Taken before the format is read, which moves the position. Chunks are padded to even
        // length: a size of 5 skips 6 bytes.
        const qint64 next = file.pos() + size + (size & 1);
        if (header.startsWith("fmt ")) {
            const QByteArray fmt = file.read(16);
            if (fmt.size() != 16)
                return std::nullopt;
            const auto tag = qFromLittleEndian<quint16>(fmt.constData());
            const auto channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
            const auto rate = qFromLittleEndian<quint32>(fmt.constData() + 4);
            // PCM, float, A-law, mu-law, the extensible header, and the two ADPCMs.
            if (!(tag == 1 || tag == 3 || tag == 6 || tag == 7 || tag == 0xFFFE || tag == kMsAdpcm
                  || tag == kImaAdpcm)
                || channels == 0 || rate == 0)
                return std::nullopt;
            format = tag;
            bytesPerSecond = qFromLittleEndian<quint32>(fmt.constData() + 8);
        }
        // A seek past the end can succeed; the short read of the next chunk header then ends the
        // walk.
        if (!file.seek(next))
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

WavInfo wavInfo(const QString &path)
{
    const std::optional<WavHeader> header = readHeader(path);
    if (!header)
        return {};
    // For example, 441000 bytes at 176400 a second give 2500 ms. A rate of zero leaves the kind
    // playable but the duration unknown, -1.
    return {header->tag == kMsAdpcm || header->tag == kImaAdpcm ? WavKind::DecodedWhole
                                                                : WavKind::Streamed,
            header->bytesPerSecond == 0 ? -1 : header->dataBytes * 1000 / header->bytesPerSecond};
}

WavKind wavKind(const QString &path)
{
    return wavInfo(path).kind;
}

bool looksLikeWav(const QString &path)
{
    return wavKind(path) != WavKind::Unplayable;
}

qint64 wavDurationMs(const QString &path)
{
    return wavInfo(path).durationMs;
}

QString userSoundFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/tirnela");
}
