/* SDL 1.2's wait polls its queue every 10 ms, on both runtimes: classic SDL
   1.2 has no other, and sdl12-compat keeps its own SDL 1.2 queue apart from
   SDL 2's. SDL 2 itself can sleep until its display connection has input
   (or until another thread queues an event), so under sdl12-compat its own
   wait is used, looked up in the runtime as the display watch looks up the
   X library. sdl12-compat turns each SDL 2 event into its SDL 1.2 event as
   it is queued, and empties SDL 2's queue whenever it takes an event: SDL
   2's wait is asked only whether one has come, and the event is then taken
   from the SDL 1.2 queue as always.

   SDL 2 reads joysticks only when polled, and its wait then polls every
   millisecond: with a joystick present, and on classic SDL 1.2, SDL 1.2's
   own wait serves.

   SDL 2's audio thread goes on feeding a paused device with silence, waking
   at every buffer. The game never plays a sound, so while it waits it holds
   the audio lock, which that thread takes for each buffer: the thread sleeps
   until the wait ends. (Classic SDL 1.2 does not take the lock for a paused
   device: its audio thread keeps waking.) */
#include <string.h>
#include <time.h>

#include "desktop.h"
#include "sdl2Lookup.h"

/* SDL 2's calls, as its header declares them; a null event asks only
   whether one is queued. */
typedef int(SDLCALL *Sdl2WaitEventTimeout)(void *event, int timeout);
typedef int(SDLCALL *Sdl2NumJoysticks)(void);

static Sdl2WaitEventTimeout sdl2Wait = 0;
static Sdl2NumJoysticks sdl2Joysticks = 0;

static uint8_t sdl2Waits()
{
    return sdl2Wait && sdl2Joysticks() <= 0;
}

void startIdleWait(uint8_t onCompat)
{
    char driver[16];
    if (!onCompat || !SDL_VideoDriverName(driver, sizeof driver) ||
        (strcmp(driver, "x11") != 0 && strcmp(driver, "wayland") != 0))
        return;
    sdl2Joysticks = sdl2Call<Sdl2NumJoysticks>("SDL_NumJoysticks");
    Sdl2WaitEventTimeout wait = sdl2Call<Sdl2WaitEventTimeout>("SDL_WaitEventTimeout");
    if (sdl2Joysticks)
        sdl2Wait = wait;
}

static uint32_t nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)t.tv_sec * 1000u + (uint32_t)(t.tv_nsec / 1000000);
}

/* Time left until a deadline, or -1 for none. */
static int32_t leftUntil(uint32_t deadline, int32_t timeoutMs)
{
    if (timeoutMs < 0)
        return -1;
    const int32_t left = (int32_t)(deadline - nowMs());
    return left > 0 ? left : 0;
}

/* SDL 1.2's 10 ms poll, up to the time given. */
static int pollForEvent(SDL_Event *event, int32_t timeoutMs)
{
    if (timeoutMs < 0)
        return SDL_WaitEvent(event);
    const uint32_t deadline = nowMs() + (uint32_t)timeoutMs;
    for (;;) {
        if (SDL_PollEvent(event))
            return 1;
        const int32_t left = leftUntil(deadline, timeoutMs);
        if (left == 0)
            return 0;
        const timespec pause = { 0, (left < 10 ? left : 10) * 1000000L };
        nanosleep(&pause, 0);
    }
}

static int sdl2WaitForEvent(SDL_Event *event, int32_t timeoutMs)
{
    const uint32_t deadline = nowMs() + (uint32_t)(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        if (SDL_PollEvent(event))
            return 1;
        const int32_t left = leftUntil(deadline, timeoutMs);
        if (left == 0)
            return 0;
        if (!sdl2Wait(0, left) && timeoutMs < 0) {
            /* SDL 2 cannot wait here after all */
            sdl2Wait = 0;
            return pollForEvent(event, timeoutMs);
        }
    }
}

int waitForEvent(SDL_Event *event, int32_t timeoutMs)
{
    SDL_LockAudio();
    const int taken = sdl2Waits() ? sdl2WaitForEvent(event, timeoutMs) : pollForEvent(event, timeoutMs);
    SDL_UnlockAudio();
    return taken;
}
