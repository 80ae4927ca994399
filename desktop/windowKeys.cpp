/* The keys of the window: F11 takes it to full screen and back, and Escape
   undoes what is under way before it ends anything: a carried hand is put
   back (the console's X, as the X key presses it), else full screen is
   left, and only then is it START, ending the game as Return does. The
   full screen is the window library's (desktopWindow/), looked up: where
   the game runs without it, F11 does nothing and Escape does not leave full
   screen. */
#include <dlfcn.h>

#include "controls.h"
#include "desktop.h"
#include "fullScreen.h"
#include "sdl2Lookup.h"
#include "session.h"

/* What the Escape key's press was made into, for its release. */
enum { ESCAPE_AS_START = 0, ESCAPE_AS_PUT_BACK = 1, ESCAPE_TAKEN = 2 };
static uint8_t escapeAs = ESCAPE_AS_START;

static FullScreenCall windowCall(const char *name)
{
    return callAt<FullScreenCall>(dlsym(RTLD_DEFAULT, name));
}

static uint8_t inFullScreen()
{
    const FullScreenCall fullScreen = windowCall(FULL_SCREEN_CALL);
    return fullScreen && fullScreen() == 1;
}

static void toggleFullScreen()
{
    const FullScreenCall toggle = windowCall(TOGGLE_FULL_SCREEN_CALL);
    if (toggle)
        toggle();
}

static void pressEscape(SDL_Event *event)
{
    if (table.holding) {
        /* a drag under way is forgotten with the hand it carried */
        if (pointerHeld())
            resetPointer();
        escapeAs = ESCAPE_AS_PUT_BACK;
        event->key.keysym.sym = SDLK_x;
    } else if (inFullScreen()) {
        escapeAs = ESCAPE_TAKEN;
        toggleFullScreen();
        event->type = SDL_NOEVENT;
    } else {
        escapeAs = ESCAPE_AS_START;
    }
}

static void releaseEscape(SDL_Event *event)
{
    if (escapeAs == ESCAPE_AS_PUT_BACK)
        event->key.keysym.sym = SDLK_x;
    else if (escapeAs == ESCAPE_TAKEN)
        event->type = SDL_NOEVENT;
    escapeAs = ESCAPE_AS_START;
}

void translateWindowKey(SDL_Event *event)
{
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)
        return;
    const uint8_t down = event->type == SDL_KEYDOWN;
    switch (event->key.keysym.sym) {
    case SDLK_F11:
        if (down)
            toggleFullScreen();
        event->type = SDL_NOEVENT;
        break;
    case SDLK_ESCAPE:
        if (down)
            pressEscape(event);
        else
            releaseEscape(event);
        break;
    default:
        break;
    }
}
