// Loaded ahead of SDL into the real program (LD_PRELOAD) by
// bench/desktopWindow.sh: when the game presents its first whole table (its
// first SDL_UpdateRect), writes the process id and the wall-clock time in
// nanoseconds, one line, to the file KLONDIKE_FIRST_FRAME_FILE names. The
// script subtracts the time it started the run command at.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <SDL.h>

typedef void (*UpdateRectCall)(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h);

extern "C" void SDL_UpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    static UpdateRectCall next = 0;
    static int shown = 0;
    if (!next)
        next = (UpdateRectCall)dlsym(RTLD_NEXT, "SDL_UpdateRect");
    if (next)
        next(surface, x, y, w, h);
    const char *path = getenv("KLONDIKE_FIRST_FRAME_FILE");
    if (shown || !path || !surface || x != 0 || y != 0 || w != (Uint32)surface->w || h != (Uint32)surface->h)
        return;
    shown = 1;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (FILE *file = fopen(path, "w")) {
        fprintf(file, "%ld %lld\n", (long)getpid(), (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        fclose(file);
    }
}
