// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

/// Starts playing the WAV file named by the path and returns at once: true when it plays, false
/// when the file cannot be found or decoded or there is no audio device. A new sound cuts off one
/// still playing. A relative path is looked up in the current directory, then in the program's
/// own folder, then in its installed data folder. The file is read anew on each call.
bool playSoundAsync(const QByteArray &path);

/// Starts opening the audio device ahead of the first sound, on a thread of its own, and returns
/// at once. playSoundAsync() waits for that opening if it is still under way, opens the device
/// itself when there was none, and tries again on each call while it cannot be opened.
void prepareAudio();

/// Stops the sound playing, if any. The device stays open until the process ends: with
/// PulseAudio, closing it blocks for up to two seconds.
void stopSound();
