// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

bool audioOpen = false;
// Streamed from its file rather than loaded whole, so that even a huge file answers at once.
Mix_Music *current = nullptr;

bool openAudio()
{
    if (audioOpen)
        return true;
    // SDL would otherwise take SIGINT and SIGTERM away from the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    audioOpen = true;
    return true;
}

QString resolve(const QByteArray &path)
{
    const QString name = QString::fromLocal8Bit(path);
    if (QFileInfo(name).isAbsolute() || QFileInfo::exists(name))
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

} // namespace

void prepareAudio()
{
    openAudio();
}

bool playSoundAsync(const QByteArray &path)
{
    if (!openAudio())
        return false;
    SDL_RWops *file = SDL_RWFromFile(QFile::encodeName(resolve(path)).constData(), "rb");
    if (!file)
        return false;
    Mix_Music *music = Mix_LoadMUSType_RW(file, MUS_WAV, 1);
    if (!music)
        return false;
    stopSound();
    current = music;
    return Mix_PlayMusic(music, 0) == 0;
}

void stopSound()
{
    if (!current)
        return;
    Mix_HaltMusic();
    Mix_FreeMusic(current);
    current = nullptr;
}
