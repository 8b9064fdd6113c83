// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for press to sound: a bare SDL2_mixer program that plays a WAV file on every mouse
// press, streamed the same way, and repaints its window.
// `bare_sdl --driver` prints the audio driver SDL chooses and ends.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (argc > 1 && std::strcmp(argv[1], "--driver") == 0) {
        if (SDL_Init(SDL_INIT_AUDIO) != 0)
            return 1;
        std::printf("%s\n", SDL_GetCurrentAudioDriver());
        SDL_Quit();
        return 0;
    }
    const char *file = argc > 1 ? argv[1] : "Zasoby/P6.wav";
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0
        || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512) != 0)
        return 1;
    SDL_Window *window = SDL_CreateWindow("bare", 0, 0, 601, 615, SDL_WINDOW_SHOWN);
    Mix_Music *music = nullptr;
    Uint8 shade = 0;
    for (SDL_Event event; SDL_WaitEvent(&event);) {
        if (event.type == SDL_QUIT)
            break;
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            if (music)
                Mix_FreeMusic(music);
            music = Mix_LoadMUSType_RW(SDL_RWFromFile(file, "rb"), MUS_WAV, 1);
            if (music)
                Mix_PlayMusic(music, 0);
            SDL_Surface *surface = SDL_GetWindowSurface(window);
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, shade, shade, shade));
            shade ^= 0xff;
            SDL_UpdateWindowSurface(window);
        }
    }
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
