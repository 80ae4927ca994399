/* SDL 1.2's wait polls its queue every 10 ms, on both runtimes: classic SDL
   1.2 has no other, and sdl12-compat keeps its own SDL 1.2 queue apart from
   SDL 2's. SDL 2 itself can sleep until its display connection has input
   (or until another thread queues an event), so under sdl12-compat its own
   wait is used, looked up in the runtime as the display watch looks up the
   X library. sdl12-compat turns each SDL 2 event into its SDL 1.2 event as
   it is queued, and empties SDL 2's queue whenever it takes an event: SDL
   2's wait is asked only whether one has come, and the event is then taken
   from the SDL 1.2 queue as always.

   SDL 2 reads joysticks only when polled, and with one present its wait
   polls every millisecond (and every 3 s with none, for a pad plugged in).
   So while the game waits, SDL 2 is told not to read them
   (SDL_AUTO_UPDATE_JOYSTICKS=0; its wait then sleeps on the display
   alone), and a thread of this file sleeps on the pads' own devices
   instead (SDL_JoystickPathForIndex, opened again here): when one has
   input, the thread has SDL 2 read the pads (SDL_JoystickUpdate), whose
   events wake the wait as any event does. Between waits SDL 2 reads them
   as always. A pad without a device (SDL's virtual ones) wakes the wait
   itself by the same call (desktopWindow/gamepad.cpp). On classic SDL 1.2
   its own wait serves.

   SDL 2's audio thread goes on feeding a paused device with silence, waking
   at every buffer. The game never plays a sound, so while it waits it holds
   the audio lock, which that thread takes for each buffer: the thread sleeps
   until the wait ends. (Classic SDL 1.2 does not take the lock for a paused
   device: its audio thread keeps waking.) */
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "desktop.h"
#include "sdl2Lookup.h"

/* SDL 2's calls, as its header declares them; a null event asks only
   whether one is queued. */
typedef int(SDLCALL *Sdl2WaitEventTimeout)(void *event, int timeout);
typedef int(SDLCALL *Sdl2NumJoysticks)(void);
typedef const char *(SDLCALL *Sdl2JoystickPath)(int index);
typedef void(SDLCALL *Sdl2JoystickUpdate)(void);
typedef int(SDLCALL *Sdl2SetHint)(const char *name, const char *value);

static Sdl2WaitEventTimeout sdl2Wait = 0;
static Sdl2SetHint sdl2SetHint = 0;
static Sdl2JoystickUpdate sdl2ReadPads = 0;

static const char AUTO_UPDATE_JOYSTICKS[] = "SDL_AUTO_UPDATE_JOYSTICKS";

/* The pads' devices, as opened here (SDL reads its own). */
enum { MAX_PADS = 8 };
static pollfd padDevices[MAX_PADS];
static int padCount = 0;

/* Each device's input taken from this file's own opening, until none is
   left; a device gone (unplugged) is no longer watched. Returns how many
   are still watched. */
static int drainPads()
{
    char input[512];
    int watched = 0;
    for (int i = 0; i < padCount; ++i) {
        if (padDevices[i].fd < 0)
            continue;
        if (padDevices[i].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            close(padDevices[i].fd);
            padDevices[i].fd = -1;
            continue;
        }
        ++watched;
        if (padDevices[i].revents)
            while (read(padDevices[i].fd, input, sizeof input) > 0) {
            }
    }
    return watched;
}

static void *watchPads(void *unused)
{
    (void)unused;
    for (int watched = padCount; watched > 0;) {
        if (poll(padDevices, (nfds_t)padCount, -1) <= 0)
            continue;
        watched = drainPads();
        sdl2ReadPads();
    }
    return 0;
}

static void startPadWatch()
{
    Sdl2NumJoysticks count = sdl2Call<Sdl2NumJoysticks>("SDL_NumJoysticks");
    Sdl2JoystickPath pathOf = sdl2Call<Sdl2JoystickPath>("SDL_JoystickPathForIndex");
    sdl2ReadPads = sdl2Call<Sdl2JoystickUpdate>("SDL_JoystickUpdate");
    if (!count || !pathOf || !sdl2ReadPads)
        return;
    for (int i = 0; i < count() && padCount < MAX_PADS; ++i) {
        const char *path = pathOf(i);
        const int fd = path ? open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        if (fd < 0)
            continue;
        padDevices[padCount].fd = fd;
        padDevices[padCount].events = POLLIN;
        ++padCount;
    }
    pthread_t watcher;
    if (padCount > 0 && pthread_create(&watcher, 0, watchPads, 0) == 0)
        pthread_detach(watcher);
}

void startIdleWait(uint8_t onCompat)
{
    char driver[16];
    if (!onCompat || !SDL_VideoDriverName(driver, sizeof driver) ||
        (strcmp(driver, "x11") != 0 && strcmp(driver, "wayland") != 0))
        return;
    sdl2SetHint = sdl2Call<Sdl2SetHint>("SDL_SetHint");
    if (!sdl2SetHint)
        return;
    sdl2Wait = sdl2Call<Sdl2WaitEventTimeout>("SDL_WaitEventTimeout");
    if (sdl2Wait)
        startPadWatch();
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
        sdl2SetHint(AUTO_UPDATE_JOYSTICKS, "0");
        const int woken = sdl2Wait(0, left);
        sdl2SetHint(AUTO_UPDATE_JOYSTICKS, "1");
        if (!woken && timeoutMs < 0) {
            /* SDL 2 cannot wait here after all */
            sdl2Wait = 0;
            return pollForEvent(event, timeoutMs);
        }
    }
}

int waitForEvent(SDL_Event *event, int32_t timeoutMs)
{
    SDL_LockAudio();
    const int taken = sdl2Wait ? sdl2WaitForEvent(event, timeoutMs) : pollForEvent(event, timeoutMs);
    SDL_UnlockAudio();
    return taken;
}
