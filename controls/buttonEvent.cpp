/* The console's button events, as every translation makes them. */
#include <string.h>

#include "controls.h"

void makeButtonEvent(SDL_Event *event, int type, uint8_t button, uint8_t which)
{
    memset(event, 0, sizeof *event);
    event->type = type;
    event->jbutton.type = type;
    event->jbutton.which = which;
    event->jbutton.button = button;
    event->jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
}
