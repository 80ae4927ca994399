// Loaded ahead of SDL into the real program (LD_PRELOAD) by bench/taps.sh:
// counts the cursor's steps, which are the game's 50 ms pauses (a pass of
// the main loop with a direction held waits 50 ms, then moves the cursor one
// place), and writes the count so far to the file KLONDIKE_STEP_FILE names
// after each one.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include <SDL.h>

typedef void (*DelayCall)(Uint32 ms);

extern "C" void SDL_Delay(Uint32 ms)
{
    static DelayCall next = 0;
    static unsigned steps = 0;
    if (!next)
        next = (DelayCall)dlsym(RTLD_NEXT, "SDL_Delay");
    if (next)
        next(ms);
    const char *path = getenv("KLONDIKE_STEP_FILE");
    if (ms != 50 || !path)
        return;
    ++steps;
    if (FILE *file = fopen(path, "w")) {
        fprintf(file, "%u\n", steps);
        fclose(file);
    }
}
