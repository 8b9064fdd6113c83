// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures.h"

#include <QFileInfo>
#include <QImageReader>

// Loads pictures by file suffix, so ":/replay.png" is read as "png", and builds an icon from two
// of them.
QPixmap loadPicture(const QString &path)
{
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    // Otherwise the reader could still probe for other formats.
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

QIcon speakerIcon()
{
    QIcon icon;
    icon.addPixmap(loadPicture(QStringLiteral(":/replay.png")));
    icon.addPixmap(loadPicture(QStringLiteral(":/speaker.png")));
    return icon;
}
