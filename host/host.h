/* What stands in for the console where the game runs elsewhere: the desktop's
   and the browser's keyboard, pointer and gamepads as the console's buttons,
   and the idle wait. */
#ifndef PLATFORM_H
#define PLATFORM_H

#include <stdint.h>
#include <SDL.h>

/* Called first, before anything is opened: reads what the game is asked to
   do at start. Returns 0 when the game must not start (it has said why). */
uint8_t platformPrepare();

/* The seed a deal gives srand, given the clock's seed: the console's is the
   clock's; the desktop's and the browser's may be a number asked for. The
   seed is the deal's number. */
uint32_t platformDealSeed(uint32_t clockSeed);

/* Called once at start-up, once the display is open, before the first deal,
   with nothing queued. */
void platformStart();

/* Turns a desktop input event into the console's joystick button event in
   place; events that are already the console's pass unchanged. */
void platformTranslateEvent(SDL_Event *event);

/* The next of the button events that the event last translated stands for
   beyond the first (a click may be several presses in a row), or 0 when
   there is none. They never pass through SDL's queue, so none is lost to a
   full queue and none comes after an event queued later. */
uint8_t platformNextEvent(SDL_Event *event);

/* Blocks until an event is queued and takes it. Returns 0 on an error. */
int platformWaitEvent(SDL_Event *event);

/* Called after every pass of the loop that updated the frame: lets a host
   that needs it run, and a held direction repeat (directionRepeat.h). */
void platformYield();

/* Called once on a surface just given a colour key, for hosts whose blits
   ignore colour keys. */
void platformPrepareKeyedSurface(SDL_Surface *surface);

/* web.cpp (browser only): a display update; a partial one (a step of a
   slide) waits until the browser has painted it. SDL_UpdateRect of the
   browser's build leads here (webUpdateRect.cpp). */
void webUpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 width, Uint32 height);

/* displayLoss.cpp (desktop only): from here on, the desktop's display going
   away under the game (its X server) ends the game at once, with a failure
   status, instead of through the exit handler. */
void watchDisplay();

/* keyboard.cpp: the keyboard as the console's buttons (desktop and browser).
   Each key of the table stands for one button; several keys may stand for
   the same one. */
struct KeyMapping {
    SDLKey key;
    uint8_t button;
};
extern const KeyMapping keyMappings[];
extern const uint8_t keyMappingCount;

/* The button a key stands for, or -1 for a key that is none. */
int8_t buttonForKey(SDLKey key);

/* Turns a key press or release of the table into the button-down or
   button-up event of its button, in place, and returns 1. A key held is a
   button held: a second press of a key already down (a repeat) becomes no
   event, and of two keys of one button the button goes down with the first
   and up with the last. Returns 0 and leaves every other event as it is
   (a repeat or an unused half of a pair becomes SDL_NOEVENT). */
uint8_t translateKeyEvent(SDL_Event *event);

/* Forgets which keys are down, and every direction held (directionRepeat.h). */
void resetKeyboard();

/* Makes a console button's event in place: type SDL_JOYBUTTONDOWN or
   SDL_JOYBUTTONUP, from joystick which. */
void makeButtonEvent(SDL_Event *event, int type, uint8_t button, uint8_t which);

/* pointer.cpp (desktop and browser): the mouse, and in the browser the
   finger, as the console's buttons. A click puts the cursor where the stick
   could put it and presses the buttons that act there. */

/* Takes a mouse event: turns it into SDL_NOEVENT, queues the presses it
   stands for (handed over by nextPointerEvent) and returns 1. Returns 0 and
   leaves every other event as it is. */
uint8_t translatePointerEvent(SDL_Event *event);

/* The next press or release of the action of the last mouse event, or 0.
   The cursor is put in place before the press that needs it. */
uint8_t nextPointerEvent(SDL_Event *event);

/* Whether the left button (or a finger) is down. */
uint8_t pointerHeld();

/* Forgets the gesture under way and the presses still queued. */
void resetPointer();

/* desktop.cpp: whether the mouse pointer is shown. Hidden at start-up, it is
   shown while the mouse is used and hidden by a key or a gamepad button. */
uint8_t pointerVisible();

/* desktop.cpp: whether an event arriving is of use. A move is only while the
   pointer is hidden (it shows it) or its button is held (a drag); any other
   would only fill SDL's queue, while a card slides, with what is of no use.
   SDL's event filter on the desktop's runtime. */
int SDLCALL keepPointerEvent(const SDL_Event *event);

/* gamepad.cpp (desktop and browser): a standard game controller as the
   console's controls. The layout says how the controller's numbers arrive. */
enum {
    GAMEPAD_NONE = 0,       /* no gamepad: joystick events pass unchanged */
    GAMEPAD_CLASSIC = 1,    /* classic SDL: buttons in the kernel's order, hat, axes */
    GAMEPAD_CONTROLLER = 2, /* a runtime's game-controller numbering */
    GAMEPAD_BROWSER = 3     /* the browser's standard mapping: d-pad as buttons 12 to 15 */
};

/* Button events made by the translation carry this joystick index, so that
   one pushed to the queue is not translated a second time. */
enum { TRANSLATED_JOYSTICK = 0xFF };

/* Decides once, at the first call, whether joystick 0 is a gamepad and
   which layout it reports (findGamepad); returns the layout. */
uint8_t detectGamepad();

/* desktop.cpp, web.cpp: the layout of joystick 0 where the game runs. */
uint8_t findGamepad();

/* Sets the layout (and forgets the stick, hat and d-pad state). */
void setGamepadLayout(uint8_t layout);

/* Turns an event of the gamepad into the console's button event in place
   and returns 1; a second event that a change of direction needs (the new
   direction's button-down, after the old one's button-up) is pushed to the
   queue. Events of the gamepad that stand for nothing become SDL_NOEVENT.
   Returns 0 and leaves the event as it is when no gamepad is in use or the
   event is not the gamepad's. */
uint8_t translateGamepadEvent(SDL_Event *event);

#endif
