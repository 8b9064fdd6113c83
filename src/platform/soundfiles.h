// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a sound file and telling whether the mixer may play it, on the GUI thread, without SDL.
#pragma once

#include <QByteArray>
#include <QString>

/// Where a sound lies: an absolute path as it is; otherwise the user's own recording first
/// (`$XDG_DATA_HOME/tirnela`), then `tirnela` in each of `$XDG_DATA_DIRS` in their order but the
/// program's own data folder (a school's voice for all users, `/usr/local/share/tirnela`), then
/// the current directory, the program's folder and its installed data folder. A name found
/// nowhere comes back as it is.
QString resolveSoundFile(const QByteArray &path);

/// The user's own sounds: `$XDG_DATA_HOME/tirnela` (`~/.local/share/tirnela`), which holds
/// `Zasoby/P1.wav` and so on, each of which wins over the program's file of the same name.
QString userSoundFolder();

/// Whether the file is a WAV file the mixer may decode: a format chunk of a kind it knows, then a
/// data chunk. Cheap enough for the GUI thread, so that a missing or broken file is answered at
/// the click; what passes here and still fails in the mixer is answered a moment later.
bool looksLikeWav(const QString &path);

/// How the mixer may play a WAV file: not at all (no file looksLikeWav() accepts), streamed from
/// the file, or decoded whole (IMA or Microsoft ADPCM, as some voice recorders write them, which
/// the mixer's streamer cannot read but its chunk loader can).
enum class WavKind { Unplayable, Streamed, DecodedWhole };
WavKind wavKind(const QString &path);

/// Both of the file's answers, from one reading of its header.
struct WavInfo
{
    WavKind kind = WavKind::Unplayable;
    qint64 durationMs = -1;
};
WavInfo wavInfo(const QString &path);

/// How long the WAV file plays, from its header and the data it really holds; -1 when it is no
/// file looksLikeWav() accepts.
qint64 wavDurationMs(const QString &path);
