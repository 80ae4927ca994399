/* A game controller as the console's controls, on the desktop and in the
   browser: the d-pad and the left stick as the stick, the face buttons as A,
   B, X and Y where a player finds them (bottom A, right B, left X, top Y),
   the shoulders as L and R, start and back as START and SELECT, the left
   stick's click as the stick's.

   Like the console's stick, the d-pad and the left stick each give one of
   eight directions or none; a change of direction is the old direction's
   button-up followed by the new one's button-down. The left stick counts as
   pushed once it leaves a dead zone around its centre, and as let go once it
   comes back well inside; between the axes, a push within 22.5 degrees of a
   diagonal is that diagonal. */
#include "controls.h"
#include "input.h"

/* Classic SDL numbers a pad's buttons in the kernel's order. */
static const int8_t classicButtons[] = {
    BUTTON_A,      /* 0 bottom */
    BUTTON_B,      /* 1 right */
    BUTTON_X,      /* 2 left */
    BUTTON_Y,      /* 3 top */
    BUTTON_L,      /* 4 left shoulder */
    BUTTON_R,      /* 5 right shoulder */
    BUTTON_SELECT, /* 6 back */
    BUTTON_START,  /* 7 start */
    -1,            /* 8 guide */
    BUTTON_CLICK,  /* 9 left stick */
    -1             /* 10 right stick */
};

/* The game-controller numbering; 11 to 14 are the d-pad (up, down, left,
   right). */
enum { CONTROLLER_DPAD = 11 };
static const int8_t controllerButtons[] = {
    BUTTON_A,      /* 0 bottom */
    BUTTON_B,      /* 1 right */
    BUTTON_X,      /* 2 left */
    BUTTON_Y,      /* 3 top */
    BUTTON_SELECT, /* 4 back */
    -1,            /* 5 guide */
    BUTTON_START,  /* 6 start */
    BUTTON_CLICK,  /* 7 left stick */
    -1,            /* 8 right stick */
    BUTTON_L,      /* 9 left shoulder */
    BUTTON_R       /* 10 right shoulder */
};

/* The browser's standard mapping; 12 to 15 are the d-pad (up, down, left,
   right), the triggers stand for nothing. */
enum { BROWSER_DPAD = 12 };
static const int8_t browserButtons[] = {
    BUTTON_A,      /* 0 bottom */
    BUTTON_B,      /* 1 right */
    BUTTON_X,      /* 2 left */
    BUTTON_Y,      /* 3 top */
    BUTTON_L,      /* 4 left shoulder */
    BUTTON_R,      /* 5 right shoulder */
    -1,            /* 6 left trigger */
    -1,            /* 7 right trigger */
    BUTTON_SELECT, /* 8 back */
    BUTTON_START,  /* 9 start */
    BUTTON_CLICK,  /* 10 left stick */
    -1             /* 11 right stick */
};

/* The stick's dead zone, in axis units (full scale 32767): a push counts
   from half way, and lasts until the stick is back within 3/8. */
static const int32_t STICK_PUSHED = 16384;
static const int32_t STICK_RELEASED = 12288;

enum { NO_DIRECTION = -1 };

static uint8_t (*finder)() = 0;
static uint8_t layout = GAMEPAD_NONE;
static uint8_t detected = 0;

/* The direction button each source holds down, or NO_DIRECTION. */
static int8_t stickButton = NO_DIRECTION;
static SDL_Event waitingPress;
static uint8_t pressWaiting;
static int8_t hatButton = NO_DIRECTION;
static int8_t dpadButton = NO_DIRECTION;
static int16_t stickX = 0;
static int16_t stickY = 0;
static uint8_t dpadBits = 0; /* SDL_HAT_* bits of the held d-pad buttons */

void setGamepadLayout(uint8_t newLayout)
{
    layout = newLayout;
    detected = 1;
    stickButton = NO_DIRECTION;
    hatButton = NO_DIRECTION;
    dpadButton = NO_DIRECTION;
    stickX = 0;
    stickY = 0;
    dpadBits = 0;
    pressWaiting = 0;
}

void setGamepadFinder(uint8_t (*findGamepad)())
{
    finder = findGamepad;
}

uint8_t detectGamepad()
{
    if (!detected)
        setGamepadLayout(finder ? finder() : (uint8_t)GAMEPAD_NONE);
    return layout;
}

/* The console's button for a direction, or NO_DIRECTION for none. */
static int8_t directionButton(int8_t dx, int8_t dy)
{
    static const int8_t buttonsByDirection[3][3] = {
        /* dy -1 */ { BUTTON_UP_LEFT, BUTTON_UP, BUTTON_UP_RIGHT },
        /* dy 0 */ { BUTTON_LEFT, NO_DIRECTION, BUTTON_RIGHT },
        /* dy +1 */ { BUTTON_DOWN_LEFT, BUTTON_DOWN, BUTTON_DOWN_RIGHT }
    };
    return buttonsByDirection[dy + 1][dx + 1];
}

static int8_t hatDirection(uint8_t bits)
{
    const int8_t dx = (bits & SDL_HAT_LEFT) ? -1 : (bits & SDL_HAT_RIGHT) ? 1 : 0;
    const int8_t dy = (bits & SDL_HAT_UP) ? -1 : (bits & SDL_HAT_DOWN) ? 1 : 0;
    return directionButton(dx, dy);
}

static int32_t magnitude(int16_t value)
{
    return value < 0 ? -(int32_t)value : (int32_t)value;
}

static int8_t stickDirection()
{
    const int32_t ax = magnitude(stickX);
    const int32_t ay = magnitude(stickY);
    const int32_t major = ax > ay ? ax : ay;
    const int32_t minor = ax > ay ? ay : ax;
    if (major < (stickButton == NO_DIRECTION ? STICK_PUSHED : STICK_RELEASED))
        return NO_DIRECTION;
    int8_t dx = stickX < 0 ? -1 : 1;
    int8_t dy = stickY < 0 ? -1 : 1;
    /* tan 22.5 degrees is about 0.4142 */
    if (minor * 10000 < major * 4142) {
        if (ax > ay)
            dy = 0;
        else
            dx = 0;
    }
    return directionButton(dx, dy);
}

/* Moves a source from its held direction to a new one: the release of the
   old button here, the press of the new one here or, after a release, on
   the queue. */
/* The new direction's press of a change, handed over right after the old
   one's release: queued behind the pad's events already waiting (both axes
   of a stick let go at once), it would come after its own release and stay
   held. */
static void changeDirection(SDL_Event *event, int8_t *held, int8_t next)
{
    const int8_t previous = *held;
    *held = next;
    pressWaiting = 0;
    if (previous == next) {
        event->type = SDL_NOEVENT;
    } else if (previous == NO_DIRECTION) {
        makeButtonEvent(event, SDL_JOYBUTTONDOWN, (uint8_t)next, 0);
    } else {
        makeButtonEvent(event, SDL_JOYBUTTONUP, (uint8_t)previous, 0);
        if (next != NO_DIRECTION) {
            makeButtonEvent(&waitingPress, SDL_JOYBUTTONDOWN, (uint8_t)next, TRANSLATED_JOYSTICK);
            pressWaiting = 1;
        }
    }
}

uint8_t nextGamepadEvent(SDL_Event *event)
{
    if (!pressWaiting)
        return 0;
    pressWaiting = 0;
    *event = waitingPress;
    return 1;
}

/* How each layout numbers its buttons: the table of its buttons and where
   its four d-pad buttons begin (-1: the d-pad is a hat). */
struct ButtonLayout {
    const int8_t *buttons;
    uint8_t count;
    int8_t dpad;
};
static const ButtonLayout buttonLayouts[] = {
    { classicButtons, sizeof classicButtons, -1 },       /* GAMEPAD_NONE */
    { classicButtons, sizeof classicButtons, -1 },       /* GAMEPAD_CLASSIC */
    { controllerButtons, sizeof controllerButtons, CONTROLLER_DPAD }, /* GAMEPAD_CONTROLLER */
    { browserButtons, sizeof browserButtons, BROWSER_DPAD } /* GAMEPAD_BROWSER */
};

static void translateButton(SDL_Event *event)
{
    const uint8_t number = event->jbutton.button;
    const uint8_t down = event->type == SDL_JOYBUTTONDOWN;
    const ButtonLayout &numbering = buttonLayouts[layout <= GAMEPAD_BROWSER ? layout : (uint8_t)GAMEPAD_CLASSIC];
    const int dpad = numbering.dpad;
    if (dpad >= 0 && number >= dpad && number < dpad + 4) {
        static const uint8_t bits[] = { SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_RIGHT };
        const uint8_t bit = bits[number - dpad];
        dpadBits = (uint8_t)(down ? (dpadBits | bit) : (dpadBits & ~bit));
        changeDirection(event, &dpadButton, hatDirection(dpadBits));
        return;
    }
    const int8_t button = number < numbering.count ? numbering.buttons[number] : (int8_t)-1;
    if (button < 0)
        event->type = SDL_NOEVENT;
    else
        makeButtonEvent(event, event->type, (uint8_t)button, 0);
}

uint8_t translateGamepadEvent(SDL_Event *event)
{
    if (detectGamepad() == GAMEPAD_NONE)
        return 0;
    switch (event->type) {
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (event->jbutton.which != 0)
            return 0;
        translateButton(event);
        return 1;
    case SDL_JOYAXISMOTION:
        if (event->jaxis.which != 0)
            return 0;
        if (event->jaxis.axis == 0)
            stickX = event->jaxis.value;
        else if (event->jaxis.axis == 1)
            stickY = event->jaxis.value;
        else {
            event->type = SDL_NOEVENT;
            return 1;
        }
        changeDirection(event, &stickButton, stickDirection());
        return 1;
    case SDL_JOYHATMOTION:
        if (event->jhat.which != 0)
            return 0;
        if (event->jhat.hat != 0) {
            event->type = SDL_NOEVENT;
            return 1;
        }
        changeDirection(event, &hatButton, hatDirection(event->jhat.value));
        return 1;
    default:
        return 0;
    }
}
