/* The desktop: the keyboard, and a game controller when one is plugged in,
   as the console's buttons. Closing the window is SDL's quit event, which
   the main loop handles as the console's own. */
#include "platform.h"

void platformTranslateEvent(SDL_Event *event)
{
    if (!translateKeyEvent(event))
        translateGamepadEvent(event);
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
