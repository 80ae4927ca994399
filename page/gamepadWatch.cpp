/* The browser's gamepads: the first one the browser lists, in its standard
   mapping, once it is open. */
#include "controls.h"
#include "page.h"

uint8_t findPageGamepad()
{
    return SDL_JoystickOpened(0) ? GAMEPAD_BROWSER : GAMEPAD_NONE;
}

/* The browser shows a gamepad to the page only once it is used, often after
   the game has opened its joystick: joystick 0 is opened when it appears. */
void watchGamepad()
{
    if (!SDL_JoystickOpened(0) && SDL_JoystickName(0) && SDL_JoystickOpen(0))
        setGamepadLayout(GAMEPAD_BROWSER);
}
