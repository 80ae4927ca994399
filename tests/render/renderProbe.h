// Helpers of the rendering tests: scratch surfaces in the screen's format,
// sheet pixels with their alpha, region comparisons, and a card composed
// straight from the sheet's sprite rectangles as the card layout describes
// it (not through the renderer under test).
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "render.h"
#include "testSupport.h"

inline bool operator!=(const Rgb &a, const Rgb &b) { return !(a == b); }
inline void PrintTo(const Rgb &c, std::ostream *os)
{
    *os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

namespace probe {

struct Rgba { int r, g, b, a; };

inline Rgba sheetPixel(int x, int y)
{
    SDL_Surface *s = cardSheet;
    SDL_LockSurface(s);
    const Uint8 *p = (const Uint8 *)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 value = 0;
    switch (s->format->BytesPerPixel) {
    case 1: value = *p; break;
    case 2: value = *(const Uint16 *)p; break;
    case 3: value = p[0] | (p[1] << 8) | (p[2] << 16); break;
    default: value = *(const Uint32 *)p; break;
    }
    SDL_UnlockSurface(s);
    Uint8 r, g, b, a;
    SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
    return Rgba{r, g, b, a};
}

inline std::string text(const Rgb &c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A surface in the screen's own pixel format, so that blends onto it give
// exactly what they give on the screen.
inline SDL_Surface *screenLike(int w, int h)
{
    SDL_PixelFormat *f = screen->format;
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask,
                                f->Bmask, f->Amask);
}

inline void fill(SDL_Surface *s, int r, int g, int b)
{
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
}

inline void fillRect(SDL_Surface *s, int x, int y, int w, int h, int r, int g, int b)
{
    SDL_Rect rect{(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
    SDL_FillRect(s, &rect, SDL_MapRGB(s->format, r, g, b));
}

// A plain SDL copy of any surface rectangle, clipped by SDL.
inline void copy(SDL_Surface *from, int sx, int sy, int w, int h, SDL_Surface *to, int x, int y)
{
    SDL_Rect src{(Sint16)sx, (Sint16)sy, (Uint16)w, (Uint16)h};
    SDL_Rect dst{(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
    SDL_BlitSurface(from, &src, to, &dst);
}

inline void sheet(int sx, int sy, int w, int h, SDL_Surface *to, int x, int y)
{
    copy(cardSheet, sx, sy, w, h, to, x, y);
}

// The pips of the ace to the ten: their top-left corners on the card.
inline const std::vector<std::pair<int, int>> &pipsOfRank(int n)
{
    static const std::vector<std::pair<int, int>> ranks[10] = {
        {{14, 20}},
        {{14, 5}, {14, 35}},
        {{14, 20}, {14, 5}, {14, 35}},
        {{7, 5}, {21, 5}, {7, 35}, {21, 35}},
        {{14, 20}, {7, 5}, {21, 5}, {7, 35}, {21, 35}},
        {{7, 5}, {21, 5}, {7, 35}, {21, 35}, {7, 20}, {21, 20}},
        {{7, 5}, {21, 5}, {7, 35}, {21, 35}, {7, 20}, {21, 20}, {14, 12}},
        {{7, 5}, {21, 5}, {7, 35}, {21, 35}, {7, 20}, {21, 20}, {14, 12}, {14, 28}},
        {{14, 20}, {7, 5}, {21, 5}, {7, 35}, {21, 35}, {7, 15}, {21, 15}, {7, 25}, {21, 25}},
        {{7, 5}, {21, 5}, {7, 35}, {21, 35}, {7, 15}, {21, 15}, {7, 25}, {21, 25}, {14, 10}, {14, 30}},
    };
    return ranks[n];
}

// A card as its layout describes it, built from the sheet's rectangles.
inline void composeCard(SDL_Surface *to, int x, int y, int kind, int num, bool highlight)
{
    if ((kind == 10 && num == 10) || num > 99) {
        sheet(106, 0, 36, 49, to, x, y);
        return;
    }
    const int s = kind - 1, n = num, row = s / 2;
    sheet(70, highlight ? 90 : 41, 36, 49, to, x, y);
    sheet(6 * n, 16 * row, 6, 7, to, x + 1, y + 2);
    sheet(6 * n, 16 * row + 8, 6, 7, to, x + 28, y + 39);
    sheet(57 + 10 * s, 32, 5, 7, to, x + 1, y + 10);
    sheet(62 + 10 * s, 32, 5, 7, to, x + 29, y + 31);
    if (n >= 10) {
        sheet(23 * (n - 10), 41 + 41 * s, 23, 40, to, x + 6, y + 4);
    } else {
        for (auto [px, py] : pipsOfRank(n))
            sheet(py > 20 ? 14 * s + 7 : 14 * s, 32, 7, 8, to, x + px, y + py);
    }
    if (n == 0 && kind == 3)
        sheet(79, 0, 19, 28, to, x + 8, y + 10);
}

// The first pixel at which two regions differ, or "" when they agree. The
// colours of a 32-bit surface are taken as they land on the screen.
inline std::string firstDifference(SDL_Surface *a, int ax, int ay, SDL_Surface *b, int bx, int by,
                                   int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb pa = pixelAt(a, ax + x, ay + y);
            Rgb pb = pixelAt(b, bx + x, by + y);
            if (a->format->BitsPerPixel != screen->format->BitsPerPixel)
                pa = onScreen(pa.r, pa.g, pa.b);
            if (b->format->BitsPerPixel != screen->format->BitsPerPixel)
                pb = onScreen(pb.r, pb.g, pb.b);
            if (!(pa == pb))
                return "at +" + std::to_string(x) + ",+" + std::to_string(y) + ": " + text(pa) +
                       " vs " + text(pb);
        }
    return "";
}

// SDL 1.2 blends even an opaque sheet pixel, rounding up: over a brighter
// pixel it can land one 565 step above its colour, as the light-blue body
// does over a white card. Colours the art fixes are probed within that step
// wherever a sprite lies over another card.
inline bool nearly(const Rgb &expected, const Rgb &actual)
{
    return std::abs(expected.r - actual.r) <= 8 && std::abs(expected.g - actual.g) <= 4 &&
           std::abs(expected.b - actual.b) <= 8;
}

inline Rgb screenAt(int x, int y) { return pixelAt(screen, x, y); }

// The background image's own pixel as it lands on the screen.
inline Rgb backgroundAt(int x, int y)
{
    Rgb c = pixelAt(background, x, y);
    return onScreen(c.r, c.g, c.b);
}

inline Rgb savedAt(int x, int y)
{
    Rgb c = pixelAt(backBuffer, x, y);
    return onScreen(c.r, c.g, c.b);
}

// A copy of the whole screen, to compare a later state against.
struct Snapshot {
    SDL_Surface *surface;
    Snapshot() : surface(screenLike(320, 240)) { copy(screen, 0, 0, 320, 240, surface, 0, 0); }
    ~Snapshot() { SDL_FreeSurface(surface); }
    Snapshot(const Snapshot &) = delete;
    Snapshot &operator=(const Snapshot &) = delete;
    Rgb at(int x, int y) const { return pixelAt(surface, x, y); }
};

struct Scratch {
    SDL_Surface *surface;
    Scratch(int w, int h) : surface(screenLike(w, h)) {}
    ~Scratch() { SDL_FreeSurface(surface); }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
};

} // namespace probe
