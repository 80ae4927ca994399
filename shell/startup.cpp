#include <stdio.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include "assets.h"
#include "render.h"
#include "shell.h"

/* Built with AddressSanitizer (gcc says so with a macro, clang with a
   feature test): its leak check runs before the hand-over, since the
   launcher replaces the process before the check at exit would run. */
#if defined(__SANITIZE_ADDRESS__)
#define KLONDIKE_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KLONDIKE_LEAK_CHECK 1
#endif
#endif
#ifdef KLONDIKE_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

static SDL_Surface *decodeImage(const unsigned char *data, unsigned int length)
{
    return IMG_Load_RW(SDL_RWFromConstMem(data, (int)length), 1);
}

uint8_t initSystem()
{
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        printf("Unable to init SDL: %s\n", SDL_GetError());
        return 0;
    }
    screen = SDL_SetVideoMode(320, 240, 16, SDL_FULLSCREEN);
    if (!screen) {
        printf("Unable to set 320x240 video: %s\n", SDL_GetError());
        return 0;
    }
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 256) < 0)
        return 0;
    /* Without its art the first blit would fail: a failed decode ends the
       start like the failures above. */
    cardSheet = decodeImage(cardSheetData, cardSheetDataLength);
    if (!cardSheet) {
        printf("Unable to decode the card sheet: %s\n", SDL_GetError());
        return 0;
    }
    background = decodeImage(backgroundData, backgroundDataLength);
    if (!background) {
        printf("Unable to decode the background: %s\n", SDL_GetError());
        return 0;
    }
    backBuffer = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 32,
                                      0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (!backBuffer) {
        printf("Unable to create the back buffer: %s\n", SDL_GetError());
        return 0;
    }
    /* Every saved pixel is opaque: restores are plain copies, not blends. */
    SDL_SetAlpha(backBuffer, 0, SDL_ALPHA_OPAQUE);
    return 1;
}

void openJoystick()
{
    SDL_JoystickOpen(0);
}

void exitToLauncher()
{
    SDL_Quit();
    /* the launcher replaces the process: buffered lines would be lost */
    fflush(stdout);
    if (chdir("/usr/gp2x") != 0) {
        /* the launcher is started all the same */
    }
#ifdef KLONDIKE_LEAK_CHECK
    /* a leak ends the game here with its report, before the launcher */
    __lsan_do_leak_check();
#endif
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", (char *)0);
}

void onQuitEvent()
{
    SDL_FreeSurface(cardSheet);
    SDL_FreeSurface(background);
    cardSheet = 0;
    background = 0;
    quitRequested = 1;
}
