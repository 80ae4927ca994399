/* The keyboard as the console's buttons: the arrows and the keypad for the
   stick, letters for the face and shoulder buttons, Return and Escape for
   START, Tab for SELECT, plus and minus for the volume. Used wherever the
   game runs on a keyboard (the desktop and the browser). */
#include "controls.h"
#include "input.h"

const KeyMapping keyMappings[] = {
    { SDLK_UP, BUTTON_UP },
    { SDLK_KP8, BUTTON_UP },
    { SDLK_LEFT, BUTTON_LEFT },
    { SDLK_KP4, BUTTON_LEFT },
    { SDLK_RIGHT, BUTTON_RIGHT },
    { SDLK_KP6, BUTTON_RIGHT },
    { SDLK_DOWN, BUTTON_DOWN },
    { SDLK_KP2, BUTTON_DOWN },
    { SDLK_KP7, BUTTON_UP_LEFT },
    { SDLK_KP9, BUTTON_UP_RIGHT },
    { SDLK_KP1, BUTTON_DOWN_LEFT },
    { SDLK_KP3, BUTTON_DOWN_RIGHT },
    { SDLK_KP5, BUTTON_CLICK },
    { SDLK_a, BUTTON_A },
    { SDLK_b, BUTTON_B },
    { SDLK_x, BUTTON_X },
    { SDLK_y, BUTTON_Y },
    { SDLK_l, BUTTON_L },
    { SDLK_r, BUTTON_R },
    { SDLK_RETURN, BUTTON_START },
    { SDLK_ESCAPE, BUTTON_START },
    { SDLK_TAB, BUTTON_SELECT },
    { SDLK_PLUS, BUTTON_VOL_UP },
    { SDLK_EQUALS, BUTTON_VOL_UP },
    { SDLK_KP_PLUS, BUTTON_VOL_UP },
    { SDLK_MINUS, BUTTON_VOL_DOWN },
    { SDLK_KP_MINUS, BUTTON_VOL_DOWN }
};

enum { KEY_MAPPING_COUNT = sizeof keyMappings / sizeof keyMappings[0] };

const uint8_t keyMappingCount = KEY_MAPPING_COUNT;

/* Which keys of the table are down. */
static uint8_t keyDown[KEY_MAPPING_COUNT];

static int8_t mappingForKey(SDLKey key)
{
    for (uint8_t i = 0; i < KEY_MAPPING_COUNT; ++i)
        if (keyMappings[i].key == key)
            return (int8_t)i;
    return -1;
}

int8_t buttonForKey(SDLKey key)
{
    const int8_t mapping = mappingForKey(key);
    return mapping < 0 ? (int8_t)-1 : (int8_t)keyMappings[mapping].button;
}

/* Whether another key of the same button is down. */
static uint8_t otherKeyDown(int8_t mapping)
{
    for (uint8_t i = 0; i < KEY_MAPPING_COUNT; ++i)
        if ((int8_t)i != mapping && keyDown[i] && keyMappings[i].button == keyMappings[mapping].button)
            return 1;
    return 0;
}

uint8_t translateKeyEvent(SDL_Event *event)
{
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)
        return 0;
    const int8_t mapping = mappingForKey(event->key.keysym.sym);
    if (mapping < 0)
        return 0;
    const uint8_t down = event->type == SDL_KEYDOWN;
    const uint8_t wasDown = keyDown[mapping];
    keyDown[mapping] = down;
    /* a repeat, or a key whose button another key already holds down (or
       still holds down, for a release) */
    if ((down && wasDown) || otherKeyDown(mapping)) {
        event->type = SDL_NOEVENT;
        return 0;
    }
    makeButtonEvent(event, down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, keyMappings[mapping].button, 0);
    return 1;
}

void resetKeyboard()
{
    for (uint8_t i = 0; i < KEY_MAPPING_COUNT; ++i)
        keyDown[i] = 0;
    resetDirections();
}

uint8_t isVolumeKeyPress(const SDL_Event *event)
{
    if (event->type != SDL_KEYDOWN)
        return 0;
    const int8_t button = buttonForKey(event->key.keysym.sym);
    return button == BUTTON_VOL_UP || button == BUTTON_VOL_DOWN;
}
