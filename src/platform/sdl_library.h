// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The SDL2_mixer functions the player's thread uses, taken from the library opened at run time.
#pragma once

#include <QLibrary>

#include <SDL.h>
#include <SDL_mixer.h>

#include <type_traits>

// ALSA tells stderr about every missing sound card it probes; nobody asked for that.
inline void ignoreAlsaMessage(const char *, int, const char *, int, const char *, ...) { }

inline void silenceAlsa()
{
    using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
    QLibrary alsa(QStringLiteral("asound"), 2);
    if (auto set = reinterpret_cast<int (*)(Handler)>(alsa.resolve("snd_lib_error_set_handler")))
        set(ignoreAlsaMessage);
}

// SDL2_mixer brings some forty libraries with it (codecs, a synthesiser, JACK, ...); linked in,
// they made start-up slower than a bare Qt window. So the library is opened by name on the
// player's thread, and only these functions are taken from it.
struct SdlLibrary
{
    decltype(&::SDL_SetHint) SetHint = nullptr;
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&::SDL_RWFromFile) RWFromFile = nullptr;
    decltype(&::SDL_GetAudioDeviceStatus) GetAudioDeviceStatus = nullptr;
    decltype(&::SDL_LockAudioDevice) LockAudioDevice = nullptr;
    decltype(&::SDL_UnlockAudioDevice) UnlockAudioDevice = nullptr;
    decltype(&::SDL_TLSCleanup) TLSCleanup = nullptr;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    decltype(&::SDL_GetError) GetError = nullptr;
    decltype(&::SDL_GetCurrentAudioDriver) GetCurrentAudioDriver = nullptr;
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_LoadMUSType_RW) LoadMUSType_RW = nullptr;
    decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&::Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_SetPostMix) SetPostMix = nullptr;

    bool load()
    {
#ifdef Q_OS_WIN
        // A DLL gives only its own functions: SDL's come from SDL's.
        QLibrary mixer(QStringLiteral("SDL2_mixer"));
        QLibrary sdl(QStringLiteral("SDL2"));
#else
        // The SDL functions are found through the mixer's own dependency on SDL.
        QLibrary mixer(QStringLiteral("SDL2_mixer-2.0"), 0);
        QLibrary &sdl = mixer;
#endif
        const auto from = [](QLibrary &library) {
            return [&library](auto &function, const char *name) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                        library.resolve(name));
                return function != nullptr;
            };
        };
        const auto take = from(sdl);
        const auto mix = from(mixer);
        return take(SetHint, "SDL_SetHint") && take(InitSubSystem, "SDL_InitSubSystem")
               && take(QuitSubSystem, "SDL_QuitSubSystem") && take(RWFromFile, "SDL_RWFromFile")
               && take(GetAudioDeviceStatus, "SDL_GetAudioDeviceStatus")
               && take(LockAudioDevice, "SDL_LockAudioDevice")
               && take(UnlockAudioDevice, "SDL_UnlockAudioDevice")
               && take(TLSCleanup, "SDL_TLSCleanup") && take(OpenAudioDevice, "SDL_OpenAudioDevice")
               && take(PauseAudioDevice, "SDL_PauseAudioDevice")
               && take(CloseAudioDevice, "SDL_CloseAudioDevice") && take(GetError, "SDL_GetError")
               && take(GetCurrentAudioDriver, "SDL_GetCurrentAudioDriver")
               && mix(OpenAudio, "Mix_OpenAudio") && mix(CloseAudio, "Mix_CloseAudio")
               && mix(LoadMUSType_RW, "Mix_LoadMUSType_RW") && mix(PlayMusic, "Mix_PlayMusic")
               && mix(PlayingMusic, "Mix_PlayingMusic") && mix(HaltMusic, "Mix_HaltMusic")
               && mix(FreeMusic, "Mix_FreeMusic") && mix(SetPostMix, "Mix_SetPostMix")
               && mix(LoadWAV_RW, "Mix_LoadWAV_RW")
               && mix(PlayChannelTimed, "Mix_PlayChannelTimed") && mix(Playing, "Mix_Playing")
               && mix(HaltChannel, "Mix_HaltChannel") && mix(FreeChunk, "Mix_FreeChunk");
    }
};
