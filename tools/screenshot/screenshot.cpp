// screenshot: starts the game as the program does (initSystem, the pointer
// hidden, joystick 0, startNewGame) under SDL's dummy video driver and writes
// the frame that startNewGame presents to a PNG file.
//
// Usage: screenshot OUTPUT.png [--seed N]
//   --seed N  deals the game of seed N: the deal's five tick readings are
//             N, 1, 1, 0, 1, so that t1 * t2 * t3 + t4 / t5 is N.
//
// SDL_GetTicks and SDL_UpdateRect are wrapped at link time: the first gives
// the deal its readings, the second keeps a copy of every whole-screen
// presentation, of which the last is written.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "encode.h"
#include "render.h"
#include "shell.h"

extern "C" {
Uint32 __real_SDL_GetTicks(void);
void __real_SDL_UpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
}

static std::vector<Uint32> queuedTicks;
static artgen::Image presented;
static int presentations = 0;

extern "C" Uint32 __wrap_SDL_GetTicks(void)
{
    if (!queuedTicks.empty()) {
        const Uint32 t = queuedTicks.front();
        queuedTicks.erase(queuedTicks.begin());
        return t;
    }
    return __real_SDL_GetTicks();
}

static Uint32 pixelValue(SDL_Surface *surface, int x, int y)
{
    const Uint8 bpp = surface->format->BytesPerPixel;
    const Uint8 *p = (const Uint8 *)surface->pixels + y * surface->pitch + x * bpp;
    switch (bpp) {
    case 1: return *p;
    case 2: return *(const Uint16 *)p;
    case 3: return p[0] | (p[1] << 8) | (p[2] << 16);
    default: return *(const Uint32 *)p;
    }
}

extern "C" void __wrap_SDL_UpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    if (surface == screen && x == 0 && y == 0 && w == (Uint32)surface->w && h == (Uint32)surface->h) {
        artgen::Image frame(surface->w, surface->h);
        SDL_LockSurface(surface);
        for (int j = 0; j < surface->h; ++j)
            for (int i = 0; i < surface->w; ++i) {
                Uint8 r, g, b;
                SDL_GetRGB(pixelValue(surface, i, j), surface->format, &r, &g, &b);
                frame.at(i, j) = artgen::rgb(r, g, b);
            }
        SDL_UnlockSurface(surface);
        presented = frame;
        ++presentations;
    }
    __real_SDL_UpdateRect(surface, x, y, w, h);
}

int main(int argc, char **argv)
{
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seed" && i + 1 < argc) {
            char *end = nullptr;
            const unsigned long seed = std::strtoul(argv[++i], &end, 10);
            if (*end != '\0') {
                std::fprintf(stderr, "screenshot: not a number: %s\n", argv[i]);
                return 2;
            }
            queuedTicks = {(Uint32)seed, 1, 1, 0, 1};
        } else if (output.empty() && a.rfind("--", 0) != 0) {
            output = a;
        } else {
            output.clear();
            break;
        }
    }
    if (output.empty()) {
        std::fprintf(stderr, "usage: screenshot OUTPUT.png [--seed N]\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    if (!initSystem()) {
        std::fprintf(stderr, "screenshot: the game did not start\n");
        return 1;
    }
    SDL_ShowCursor(SDL_DISABLE);
    openJoystick();
    startNewGame();
    std::fflush(stdout);
    if (presentations == 0) {
        std::fprintf(stderr, "screenshot: the game presented no frame\n");
        SDL_Quit();
        return 1;
    }
    const bool written = artgen::writeFile(output, artgen::encodePngRgb(presented));
    SDL_Quit();
    if (!written) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", output.c_str());
        return 1;
    }
    std::fprintf(stderr, "screenshot: wrote %s, the game's frame %d\n", output.c_str(), presentations);
    return 0;
}
