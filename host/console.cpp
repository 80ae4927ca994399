#include "platform.h"

/* On the console joystick 0 is the console's own controls: nothing to
   translate, and SDL's wait is the idle wait. */

uint8_t platformPrepare()
{
    return 1;
}

uint32_t platformDealSeed(uint32_t clockSeed)
{
    return clockSeed;
}

void platformStart()
{
}

void platformTranslateEvent(SDL_Event *event)
{
    (void)event;
}

uint8_t platformNextEvent(SDL_Event *event)
{
    (void)event;
    return 0;
}

int platformWaitEvent(SDL_Event *event)
{
    return SDL_WaitEvent(event);
}

void platformYield()
{
}

void platformPrepareKeyedSurface(SDL_Surface *surface)
{
    (void)surface;
}
