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

QString resolveSoundFile(const QByteArray &path)
{
    const QString name = QString::fromLocal8Bit(path);
    if (QFileInfo(name).isAbsolute())
        return name;
    const QString own = QDir(userSoundFolder()).filePath(name);
    if (QFileInfo::exists(own))
        return own;
    if (QFileInfo::exists(name))
        return name;
    // The data folder is found from the program's own place, so that an installation under any
    // prefix speaks.
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString dirs[]
            = {programDir.path(), programDir.filePath(QStringLiteral("../" TIRNELA_DATADIR))};
    for (const QString &dir : dirs) {
        const QString candidate = QDir(dir).filePath(name);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return name;
}

bool looksLikeWav(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray riff = file.read(12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8) != "WAVE")
        return false;
    bool format = false;
    for (int chunks = 0; chunks < 64; ++chunks) {
        const QByteArray header = file.read(8);
        if (header.size() != 8)
            return false;
        const quint32 size = qFromLittleEndian<quint32>(header.constData() + 4);
        if (header.startsWith("data"))
            return format;
        const qint64 next = file.pos() + size + (size & 1);
        if (header.startsWith("fmt ")) {
            const QByteArray fmt = file.read(16);
            if (fmt.size() != 16)
                return false;
            const auto tag = qFromLittleEndian<quint16>(fmt.constData());
            const auto channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
            const auto rate = qFromLittleEndian<quint32>(fmt.constData() + 4);
            // PCM, float, A-law, mu-law and the extensible header.
            format = (tag == 1 || tag == 3 || tag == 6 || tag == 7 || tag == 0xFFFE) && channels > 0
                     && rate > 0;
            if (!format)
                return false;
        }
        if (!file.seek(next))
            return false;
    }
    return false;
}

QString userSoundFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/tirnela");
}
