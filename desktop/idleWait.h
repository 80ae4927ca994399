/* The desktop's idle wait: the game sleeps until an event comes, waking for
   nothing else. */
#ifndef IDLE_WAIT_H
#define IDLE_WAIT_H

#include <stdint.h>
#include <SDL.h>

/* Called once at start-up, once the display is open; onCompat says whether
   the runtime is sdl12-compat (SDL 1.2 on SDL 2). */
void startIdleWait(uint8_t onCompat);

/* Waits up to timeoutMs (-1: for as long as it takes) for an event and
   takes it: returns 1. Returns 0 when the time is out, or on an error. */
int waitForEvent(SDL_Event *event, int32_t timeoutMs);

#endif
