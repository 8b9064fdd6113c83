// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

/// Reads one of the program's own pictures in the format its file name ends in; a null pixmap
/// when it cannot. Left to guess, Qt loads every image plugin installed to ask each whether it
/// knows the file, which cost the start-up milliseconds.
QPixmap loadPicture(const QString &path);

/// The replay button's loudspeaker at 16 and at 64 pixels, so that it stays sharp on a button
/// scaled up.
QIcon speakerIcon();
