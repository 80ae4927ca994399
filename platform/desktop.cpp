/* The desktop: the keyboard, the mouse and a game controller when one is
   plugged in, as the console's buttons. Closing the window is SDL's quit
   event, which the main loop handles as the console's own.

   The mouse pointer, hidden at start-up as on the console, is shown while
   the mouse is used and hidden again by a key or a gamepad button. */
#include <stdlib.h>
#include <string.h>

#include "platform.h"

static uint8_t pointerShown = 0;
static uint8_t pointerSeen = 0;
static int pointerX = 0;
static int pointerY = 0;
static uint8_t motionWatched = 1;

static void showPointer(uint8_t shown)
{
    if (shown == pointerShown)
        return;
    pointerShown = shown;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

/* A pointer that moves from where it was last seen is in use; the first
   place seen may be only where the window opened under it. */
static void notePointerUse(const SDL_Event *event)
{
    switch (event->type) {
    case SDL_MOUSEMOTION:
        if (pointerSeen && (event->motion.x != pointerX || event->motion.y != pointerY))
            showPointer(1);
        pointerSeen = 1;
        pointerX = event->motion.x;
        pointerY = event->motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        showPointer(1);
        pointerSeen = 1;
        pointerX = event->button.x;
        pointerY = event->button.y;
        break;
    case SDL_KEYDOWN:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYHATMOTION:
        showPointer(0);
        break;
    default:
        break;
    }
}

/* Motion matters while the pointer is hidden (a move shows it) and while its
   button is held (a drag); otherwise it would only fill SDL's queue. */
static void watchMotion()
{
    const uint8_t watched = !pointerShown || pointerHeld();
    if (watched != motionWatched) {
        motionWatched = watched;
        SDL_EventState(SDL_MOUSEMOTION, watched ? SDL_ENABLE : SDL_IGNORE);
    }
}

void platformTranslateEvent(SDL_Event *event)
{
    notePointerUse(event);
    if (!translateKeyEvent(event) && !translatePointerEvent(event))
        translateGamepadEvent(event);
    watchMotion();
}

uint8_t platformNextEvent(SDL_Event *event)
{
    return nextPointerEvent(event);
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

/* sdl12-compat reports itself as 1.2.50 or later; with its game-controller
   setting on, pads arrive in the game-controller numbering. */
static uint8_t runtimeUsesControllers()
{
    const SDL_version *version = SDL_Linked_Version();
    if (version->major != 1 || version->minor != 2 || version->patch < 50)
        return 0;
    const char *setting = getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    if (!setting || !*setting)
        return 0;
    return strcmp(setting, "0") != 0 && strcmp(setting, "false") != 0 &&
           strcmp(setting, "no") != 0;
}

/* A desktop has no console controls: an open joystick 0 is a gamepad. With
   the dummy video driver nobody is playing (the tests drive joystick 0 with
   the console's numbers there), so no gamepad is looked for. */
uint8_t findGamepad()
{
    char driver[32];
    const uint8_t dummy = SDL_VideoDriverName(driver, sizeof driver) && strcmp(driver, "dummy") == 0;
    if (!dummy && SDL_NumJoysticks() > 0 && SDL_JoystickOpened(0) && SDL_JoystickName(0))
        return runtimeUsesControllers() ? GAMEPAD_CONTROLLER : GAMEPAD_CLASSIC;
    return GAMEPAD_NONE;
}
