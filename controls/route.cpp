/* The route from a host's event to the console's buttons: the command keys
   first, then the keyboard, the pointer and a gamepad, a direction paced,
   and the session told where a step may begin and end. */
#include "controls.h"
#include "session.h"

/* A press queued by a translation (the page's buttons; a gamepad's change
   of direction and the pointer's presses are handed over apart) is paced
   like one made in place. */
static uint8_t queuedByTranslation(const SDL_Event *event)
{
    return (event->type == SDL_JOYBUTTONDOWN || event->type == SDL_JOYBUTTONUP) &&
           event->jbutton.which == TRANSLATED_JOYSTICK;
}

void translateForConsole(SDL_Event *event, uint8_t ctrlKeys)
{
    uint8_t command;
    if (takeCommandKey(event, ctrlKeys, &command)) {
        runCommand(command, 0);
        return;
    }
    const uint8_t queued = queuedByTranslation(event);
    if (translateKeyEvent(event) || queued || (!translatePointerEvent(event) && translateGamepadEvent(event)))
        paceDirectionEvent(event);
    beforeDispatch();
}

uint8_t nextForConsole(SDL_Event *event)
{
    afterDispatch();
    if (nextGamepadEvent(event))
        paceDirectionEvent(event);
    else if (!nextPointerEvent(event))
        return 0;
    beforeDispatch();
    return 1;
}
