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
SDL_AudioDeviceID device = 0;
// Streamed from its file rather than loaded whole, so that even a huge file answers at once.
Mix_Music *current = nullptr;

// SDL_mixer does not say which device it opened; it is the one that plays right after opening.
SDL_AudioDeviceID findOpenDevice()
{
    for (SDL_AudioDeviceID id = 1; id < 64; ++id) {
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
            return id;
    }
    return 0;
}

void pauseWhenIdle()
{
    if (device && !Mix_PlayingMusic())
        SDL_PauseAudioDevice(device, 1);
}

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
    device = findOpenDevice();
    // An open device wakes up all the time even in silence; it sleeps while nothing plays.
    Mix_HookMusicFinished([] {
        QMetaObject::invokeMethod(qApp, pauseWhenIdle, Qt::QueuedConnection);
    });
    pauseWhenIdle();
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
    SDL_RWops *file = SDL_RWFromFile(QFile::encodeName(resolve(path)).constData(), "rb");
    if (!file)
        return false;
    Mix_Music *music = Mix_LoadMUSType_RW(file, MUS_WAV, 1);
    if (!music)
        return false;
    if (current) {
        Mix_HaltMusic();
        Mix_FreeMusic(current);
    }
    current = music;
    if (device)
        SDL_PauseAudioDevice(device, 0);
    return Mix_PlayMusic(music, 0) == 0;
}

void closeAudio()
{
    if (!audioOpen)
        return;
    Mix_HookMusicFinished(nullptr);
    if (current) {
        Mix_HaltMusic();
        Mix_FreeMusic(current);
    }
    current = nullptr;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioOpen = false;
    device = 0;
}
