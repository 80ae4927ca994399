// Helpers of the asset tests: the images decoded as the game decodes them,
// and pixel reading in any surface format.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include "assets.h"

struct Px {
    int r, g, b, a;
    bool operator==(const Px &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Px &o) const { return !(*this == o); }
};

inline Px px(int r, int g, int b, int a = 255) { return Px{r, g, b, a}; }

// The pixel of a surface, through its format (alpha 255 where it has none).
inline Px pixel(SDL_Surface *s, int x, int y)
{
    const Uint8 *p = (const Uint8 *)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    switch (s->format->BytesPerPixel) {
    case 1: v = *p; break;
    case 2: v = *(const Uint16 *)p; break;
    case 3:
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
        v = (Uint32)p[0] << 16 | (Uint32)p[1] << 8 | p[2];
#else
        v = (Uint32)p[2] << 16 | (Uint32)p[1] << 8 | p[0];
#endif
        break;
    default: v = *(const Uint32 *)p; break;
    }
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return Px{r, g, b, a};
}

// Decoded once per process, over memory streams, exactly as startup does.
inline SDL_Surface *decodedCardSheet()
{
    static SDL_Surface *s = IMG_Load_RW(SDL_RWFromConstMem(cardSheetData, (int)cardSheetDataLength), 1);
    return s;
}

inline SDL_Surface *decodedBackground()
{
    static SDL_Surface *s = IMG_Load_RW(SDL_RWFromConstMem(backgroundData, (int)backgroundDataLength), 1);
    return s;
}

inline SDL_Surface *decodedLogo()
{
    static SDL_Surface *s = SDL_LoadBMP_RW(SDL_RWFromConstMem(logoData, (int)logoDataLength), 1);
    return s;
}
