// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

constexpr int kChannel = 0;
bool audioOpen = false;
Mix_Chunk *current = nullptr;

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
    Mix_AllocateChannels(1);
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
    const QString dirs[] = {programDir.path(),
                            programDir.filePath(QStringLiteral("../" TIRNELA_DATADIR))};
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
    Mix_Chunk *chunk = Mix_LoadWAV(QFile::encodeName(resolve(path)).constData());
    if (!chunk)
        return false;
    Mix_HaltChannel(kChannel);
    if (current)
        Mix_FreeChunk(current);
    current = chunk;
    return Mix_PlayChannel(kChannel, chunk, 0) == kChannel;
}

void closeAudio()
{
    if (!audioOpen)
        return;
    Mix_HaltChannel(kChannel);
    if (current)
        Mix_FreeChunk(current);
    current = nullptr;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioOpen = false;
}
