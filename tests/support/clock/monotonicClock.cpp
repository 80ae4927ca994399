/*
 * Link-time wrappers put clock reads, sleeps and event waits on the shared fakeTicks, so a sleep
 * advances the next monotonic reading; with fakeClock off, calls go to the real functions.
 */
#include "monotonicClock.h"

#include <SDL.h>
#include <time.h>

#include "testSupport.h"

std::function<bool()> waitHook;
bool waitedForever = false;

extern "C" {
int __real_clock_gettime(clockid_t clock, struct timespec *now);
int __real_nanosleep(const struct timespec *pause, struct timespec *left);
int __real_SDL_WaitEvent(SDL_Event *event);

int __wrap_clock_gettime(clockid_t clock, struct timespec *now)
{
    if (!fakeClock || clock != CLOCK_MONOTONIC)
        return __real_clock_gettime(clock, now);
    // Milliseconds split in two: 2345 gives 2 s and 345000000 ns.
    now->tv_sec = fakeTicks / 1000;
    now->tv_nsec = (long)(fakeTicks % 1000) * 1000000L;
    return 0;
}

int __wrap_nanosleep(const struct timespec *pause, struct timespec *left)
{
    if (!fakeClock)
        return __real_nanosleep(pause, left);
    // Fractions of a millisecond are dropped: 1.9 ms adds 1.
    fakeTicks += (Uint32)(pause->tv_sec * 1000 + pause->tv_nsec / 1000000);
    if (delayHook)
        delayHook();
    return 0;
}

int __wrap_SDL_WaitEvent(SDL_Event *event)
{
    // An unset hook counts as nothing to come, since the real wait would then block the test.
    if (fakeClock && !(waitHook && waitHook())) {
        waitedForever = true;
        return 0;
    }
    return __real_SDL_WaitEvent(event);
}
}
