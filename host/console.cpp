#include "host.h"

/* On the console joystick 0 is the console's own controls: nothing to
   translate, and SDL's wait is the idle wait. */

uint8_t hostPrepare()
{
    return 1;
}

uint32_t hostDealSeed(uint32_t clockSeed)
{
    return clockSeed;
}

void hostStart()
{
}

void hostTranslateEvent(SDL_Event *event)
{
    (void)event;
}

uint8_t hostNextEvent(SDL_Event *event)
{
    (void)event;
    return 0;
}

int hostWaitEvent(SDL_Event *event)
{
    return SDL_WaitEvent(event);
}

void hostYield()
{
}

void hostPrepareKeyedSurface(SDL_Surface *surface)
{
    (void)surface;
}
