/* Blits here ignore colour keys, and SDL_SetColorKey does nothing: it is
   replaced at link time by one that notes the key, and the key colour is
   then made transparent in the pixels themselves, once (the host's keyed
   surface hook). Surfaces here are 32-bit red-green-blue-alpha whatever
   their file held, so the key (pure green, 0x00FF00) compares against the
   colour bits of each pixel. */
#include "host.h"

static Uint32 lastColorKey = 0;
static SDL_Surface *lastKeyedSurface = 0;

extern "C" int __wrap_SDL_SetColorKey(SDL_Surface *surface, Uint32 flag, Uint32 key)
{
    lastKeyedSurface = (flag & SDL_SRCCOLORKEY) ? surface : 0;
    lastColorKey = key;
    return 0;
}

void hostPrepareKeyedSurface(SDL_Surface *surface)
{
    if (!surface || surface != lastKeyedSurface || surface->format->BytesPerPixel != 4)
        return;
    const Uint32 colourBits =
        surface->format->Rmask | surface->format->Gmask | surface->format->Bmask;
    const Uint32 key = lastColorKey & colourBits;
    if (SDL_LockSurface(surface) != 0)
        return;
    for (int y = 0; y < surface->h; ++y) {
        Uint32 *row = (Uint32 *)((Uint8 *)surface->pixels + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & colourBits) == key)
                row[x] = 0;
    }
    SDL_UnlockSurface(surface);
}
