/* The desktop's window: loaded ahead of SDL by the run command (LD_PRELOAD)
   so that the game's full-screen 320x240 mode opens as a window instead,
   which the runtime (sdl12-compat, SDL12COMPAT_WINDOW_SCALING) then scales
   by a whole number with square, unblurred pixels. The game's own calls are
   unchanged; only what answers them differs.

   With SDL12COMPAT_WINDOW_SCALING unset, the scale is chosen here: the
   largest whole number at which the window still fits the desktop with room
   for a title bar and a panel, and at least 2. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include <SDL.h>

typedef SDL_Surface *(*SetVideoModeCall)(int width, int height, int bpp, Uint32 flags);

/* Room left on the desktop around the window, in desktop pixels. */
static const int DESKTOP_MARGIN_X = 32;
static const int DESKTOP_MARGIN_Y = 100;

static void chooseScale(int width, int height)
{
    if (getenv("SDL12COMPAT_WINDOW_SCALING"))
        return;
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    int scale = 2;
    if (info && info->current_w > 0 && info->current_h > 0) {
        const int byWidth = (info->current_w - DESKTOP_MARGIN_X) / width;
        const int byHeight = (info->current_h - DESKTOP_MARGIN_Y) / height;
        const int fits = byWidth < byHeight ? byWidth : byHeight;
        if (fits > scale)
            scale = fits;
    }
    char text[16];
    snprintf(text, sizeof text, "%d", scale);
    setenv("SDL12COMPAT_WINDOW_SCALING", text, 1);
}

extern "C" SDL_Surface *SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    static SetVideoModeCall next = 0;
    if (!next)
        next = (SetVideoModeCall)dlsym(RTLD_NEXT, "SDL_SetVideoMode");
    if (!next)
        return 0;
    chooseScale(width, height);
    SDL_Surface *surface = next(width, height, bpp, flags & ~(Uint32)SDL_FULLSCREEN);
    if (surface)
        SDL_WM_SetCaption("Klondike", "Klondike");
    return surface;
}
