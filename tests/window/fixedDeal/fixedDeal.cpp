// Loaded ahead of SDL into the real program (LD_PRELOAD) by the window test
// that makes the README's picture: with KLONDIKE_DEAL_SEED=N set, the first
// deal reads the ticks N, 1, 1, 0, 1, so that its seed t1 * t2 * t3 + t4 / t5
// is N and the test can deal the same game in its own process. Only the main
// thread's first five readings are the deal's: later ones (a held key's
// repeat is timed by them) and the mixer's on the audio thread get the real
// time.
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <SDL.h>

typedef Uint32 (*TicksCall)(void);

extern "C" Uint32 SDL_GetTicks(void)
{
    static TicksCall next = 0;
    static unsigned calls = 0;
    const char *seed = getenv("KLONDIKE_DEAL_SEED");
    if (seed && *seed && calls < 5 && syscall(SYS_gettid) == getpid()) {
        const Uint32 readings[5] = { (Uint32)strtoul(seed, 0, 10), 1, 1, 0, 1 };
        return readings[calls++];
    }
    if (!next)
        next = (TicksCall)dlsym(RTLD_NEXT, "SDL_GetTicks");
    /* (a race on the first lookup gives the same answer twice) */
    return next ? next() : 0;
}
