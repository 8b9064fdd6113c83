// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>
#include <future>

namespace {

// SDL2_mixer brings some forty libraries with it (codecs, a synthesiser, JACK, ...); loading them
// at exec took longer than a bare Qt window needs to start. So the library is opened by name,
// after the board shows, and only these functions are taken from it.
#define TIRNELA_SDL_FUNCTIONS(X) \
    X(SDL_SetHint) \
    X(SDL_InitSubSystem) \
    X(SDL_QuitSubSystem) \
    X(SDL_RWFromFile) \
    X(SDL_GetAudioDeviceStatus) \
    X(SDL_LockAudioDevice) \
    X(SDL_UnlockAudioDevice) \
    X(SDL_TLSCleanup) \
    X(Mix_OpenAudio) \
    X(Mix_LoadMUSType_RW) \
    X(Mix_PlayMusic) \
    X(Mix_PlayingMusic) \
    X(Mix_HaltMusic) \
    X(Mix_FreeMusic) \
    X(Mix_HookMusicFinished)

#define TIRNELA_DECLARE(name) decltype(&::name) name = nullptr;
// The SDL functions are found through the mixer's own dependency on SDL.
#define TIRNELA_RESOLVE(name) \
    name = reinterpret_cast<decltype(name)>(dlsym(library, #name)); \
    if (!name) \
        return false;

struct Sdl
{
    TIRNELA_SDL_FUNCTIONS(TIRNELA_DECLARE)

    bool loaded = false;

    bool load()
    {
        if (loaded)
            return true;
        void *library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
        TIRNELA_SDL_FUNCTIONS(TIRNELA_RESOLVE)
        loaded = true;
        return true;
    }
};

#undef TIRNELA_RESOLVE
#undef TIRNELA_DECLARE

Sdl sdl;
bool audioOpen = false;
std::future<bool> opening;
// Streamed from its file rather than loaded whole, so that even a huge file answers at once.
Mix_Music *current = nullptr;

// SDL's audio thread writes silence for as long as the device is open, paused or not, and
// closing the device blocks for up to two seconds with PulseAudio. So, while nothing plays, the
// GUI thread holds the device's lock: the audio thread waits on it, using no CPU, in front of its
// next buffer, and the next sound goes out in that buffer at once instead of queueing behind
// silence.
SDL_AudioDeviceID device = 0;
bool idleHeld = false;

SDL_AudioDeviceID openedDevice()
{
    // The mixer does not say which device it opened; it is the only one playing in this process.
    for (SDL_AudioDeviceID id = 1; id < 32; ++id)
        if (sdl.SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING)
            return id;
    return 0;
}

void holdIfIdle()
{
    if (!audioOpen || !device || idleHeld)
        return;
    sdl.SDL_LockAudioDevice(device);
    if (sdl.Mix_PlayingMusic()) {
        sdl.SDL_UnlockAudioDevice(device);
        return;
    }
    idleHeld = true;
}

void releaseHold()
{
    if (!idleHeld)
        return;
    idleHeld = false;
    sdl.SDL_UnlockAudioDevice(device);
}

// Called by the mixer, on the audio thread or inside Mix_HaltMusic().
void SDLCALL musicFinished()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, holdIfIdle, Qt::QueuedConnection);
}

bool openDevice()
{
    if (!sdl.load())
        return false;
    // SDL would otherwise take SIGINT and SIGTERM away from the program.
    sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (sdl.Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
        sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sdl.Mix_HookMusicFinished(musicFinished);
    device = openedDevice();
    return true;
}

// Takes the result of an opening started by prepareAudio(), waiting for it if need be.
void collectOpening()
{
    if (!opening.valid())
        return;
    audioOpen = opening.get();
    holdIfIdle();
}

bool openAudio()
{
    collectOpening();
    if (!audioOpen) {
        audioOpen = openDevice();
        holdIfIdle();
    }
    return audioOpen;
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
    if (audioOpen || opening.valid())
        return;
    opening = std::async(std::launch::async, [] {
        const bool opened = openDevice();
        // SDL keeps per-thread data (its error text) that it frees only for its own threads.
        if (sdl.loaded)
            sdl.SDL_TLSCleanup();
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, collectOpening, Qt::QueuedConnection);
        return opened;
    });
}

bool playSoundAsync(const QByteArray &path)
{
    if (!openAudio())
        return false;
    SDL_RWops *file = sdl.SDL_RWFromFile(QFile::encodeName(resolve(path)).constData(), "rb");
    if (!file)
        return false;
    Mix_Music *music = sdl.Mix_LoadMUSType_RW(file, MUS_WAV, 1);
    if (!music)
        return false;
    stopSound();
    current = music;
    if (sdl.Mix_PlayMusic(music, 0) != 0)
        return false;
    releaseHold();
    return true;
}

void stopSound()
{
    collectOpening();
    if (!current)
        return;
    sdl.Mix_HaltMusic();
    sdl.Mix_FreeMusic(current);
    current = nullptr;
}
