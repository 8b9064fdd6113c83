// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

/// What is kept of a parent's recording of one letter (mono, 16-bit, 44.1 kHz): the silence
/// before and after trimmed, a short fade at both ends, the peak at about -1 dBFS. A recording
/// that is only silence, or clipped throughout, is refused with a message saying so.
struct ProcessedRecording
{
    std::vector<qint16> samples;
    QString refusal;
};
ProcessedRecording processRecording(const std::vector<qint16> &raw);

/// A 44.1 kHz mono 16-bit PCM WAV file holding the samples.
QByteArray wavFile(const std::vector<qint16> &samples);

/// Writes the file whole or not at all, creating its folder: a temporary file beside it, renamed
/// over it once complete, so that the old file stays until then. Returns why it failed, or an
/// empty text.
QString saveWhole(const QString &path, const QByteArray &contents);
