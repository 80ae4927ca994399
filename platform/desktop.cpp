#include "platform.h"

void platformTranslateEvent(SDL_Event *event)
{
    (void)event;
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
