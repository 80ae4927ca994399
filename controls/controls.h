/* The controls (desktop and browser): every input of a host beyond the
   console (the keyboard, the command keys, the pointer, a gamepad) turned
   into the console's buttons, a held direction paced as a key, and the
   route from a host's event to the console's buttons around the session. */
#ifndef CONTROLS_H
#define CONTROLS_H

#include <stdint.h>
#include <SDL.h>

/* ---- the route (route.cpp) ---- */

/* A host's input as the console's buttons, around the session: a command
   key carried out (with ctrlKeys, the desktop's Ctrl keys too), the
   keyboard, the pointer and a gamepad translated, a direction paced, then
   the step noted before its dispatch. */
void translateForConsole(SDL_Event *event, uint8_t ctrlKeys);

/* The next press the last event stands for (the pointer's), with the step
   noted after the one before and before this one; 0 when there is none. */
uint8_t nextForConsole(SDL_Event *event);

/* ---- button events (buttonEvent.cpp) ---- */

/* Makes a console button's event in place: type SDL_JOYBUTTONDOWN or
   SDL_JOYBUTTONUP, from joystick which. */
void makeButtonEvent(SDL_Event *event, int type, uint8_t button, uint8_t which);

/* Button events made by the translation carry this joystick index, so that
   one pushed to the queue is not translated a second time. */
enum { TRANSLATED_JOYSTICK = 0xFF };

/* ---- the keyboard (keyboard.cpp) ----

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

/* Forgets which keys are down, and every direction held. */
void resetKeyboard();

/* Whether the event is the press of a key of the volume's buttons. */
uint8_t isVolumeKeyPress(const SDL_Event *event);

/* ---- the command keys (commandKeys.cpp) ---- */

/* A key of the commands (U and Backspace undo, Shift+U redoes; H hints,
   Shift+H undoes back to a game that can be won, F finishes, W shows
   whether the game can still be won or stops; with
   ctrlKeys, Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo and Ctrl+R
   restarts). Its press is turned into SDL_NOEVENT and its command (one of
   session.h's) returned; so is its release, with COMMAND_NONE. Returns 0
   and leaves any other event as it is. */
uint8_t takeCommandKey(SDL_Event *event, uint8_t ctrlKeys, uint8_t *command);

/* ---- the pointer (pointer.cpp) ----

   The mouse, and in the browser the finger, as the console's buttons. A
   click puts the cursor where the stick could put it and presses the
   buttons that act there. */

/* Takes a mouse event: turns it into SDL_NOEVENT, plans the presses it
   stands for (handed over by nextPointerEvent) and returns 1. Returns 0 and
   leaves every other event as it is. */
uint8_t translatePointerEvent(SDL_Event *event);

/* The next press or release of the plan of the last mouse event, or 0. The
   cursor is put in place before the press that needs it. */
uint8_t nextPointerEvent(SDL_Event *event);

/* Whether the left button (or a finger) is down. */
uint8_t pointerHeld();

/* While a drag carries the hand it lifted: where the hand's first card is
   drawn under the pointer (its top left, in the table's pixels, held where
   the press took it), and 1. Otherwise 0. The console's picture shows the
   hand as ever; this is for a layer above it. */
uint8_t carriedCardsAt(int16_t *x, int16_t *y);

/* Draws the hand so carried there, with the game's card art, on a surface
   laid out as the table (nothing once the art is gone). */
void drawCarriedCards(SDL_Surface *target);

/* Forgets the gesture under way and the presses still planned. */
void resetPointer();

/* ---- a gamepad (gamepad.cpp) ----

   A standard game controller as the console's controls. The layout says
   how the controller's numbers arrive. */
enum {
    GAMEPAD_NONE = 0,       /* no gamepad: joystick events pass unchanged */
    GAMEPAD_CLASSIC = 1,    /* classic SDL: buttons in the kernel's order, hat, axes */
    GAMEPAD_CONTROLLER = 2, /* a runtime's game-controller numbering */
    GAMEPAD_BROWSER = 3     /* the browser's standard mapping: d-pad as buttons 12 to 15 */
};

/* Hands in the host's way of telling the layout of joystick 0 (0: there is
   never a gamepad). */
void setGamepadFinder(uint8_t (*findGamepad)());

/* Decides once, at the first call, whether joystick 0 is a gamepad and
   which layout it reports (the host's finder); returns the layout. */
uint8_t detectGamepad();

/* Sets the layout (and forgets the stick, hat and d-pad state). */
void setGamepadLayout(uint8_t layout);

/* Turns an event of the gamepad into the console's button event in place
   and returns 1; a second event that a change of direction needs (the new
   direction's button-down, after the old one's button-up) is handed over by
   nextGamepadEvent. Events of the gamepad that stand for nothing become SDL_NOEVENT.
   Returns 0 and leaves the event as it is when no gamepad is in use or the
   event is not the gamepad's. */
uint8_t translateGamepadEvent(SDL_Event *event);

/* The new direction's press of the change the last event made, or 0. */
uint8_t nextGamepadEvent(SDL_Event *event);

/* ---- a held direction paced (directionRepeat.cpp) ----

   A direction held on the keyboard or a gamepad, paced as a desktop player
   expects of a key: one move of the cursor as it goes down however short
   the press, then, once it has been held for a first delay, a move at every
   pass of the game's loop (its 50 ms rhythm).

   The game itself moves a held direction at every pass from the first. So
   the console's button stands for the key here only until the move of the
   press has been taken: it is released then (or, after a press too short
   to be moved, as soon as it has been), and pressed again, to repeat, once
   the key has been held for the first delay. The console's own stick is
   never paced. */

/* How long a direction is held before it repeats: the Linux kernel's own
   default key repeat delay (its input layer's REP_DELAY), so that a tap of
   any ordinary length is one move. */
enum { REPEAT_DELAY_MS = 250 };

/* The presses and releases made here carry this joystick index: they are
   the console's button as it should be now, and are not paced again. */
enum { PACED_JOYSTICK = 0xFE };

/* A button event that the keyboard or a gamepad stands for (or that the
   page's buttons queued, or a gamepad's change of direction handed over): a straight
   direction (up, left, down, right) is turned, in place, into what the
   console's button does now, its button-down or button-up event, or
   SDL_NOEVENT while the change waits (a release before the move of its
   press, a press or a release while the button waits out the first delay).
   Any other event is left as it is. */
void paceDirectionEvent(SDL_Event *event);

/* After a pass of the loop that updated the frame: the directions down in
   the game have taken their move. Queues the releases due now and the
   presses of directions whose first delay is over. */
void paceAfterPass();

/* The press of a direction whose first delay is over, made in the event:
   returns 1. Otherwise returns 0 and sets waitMs to the time until the next
   one is due, or to -1 when none is. */
uint8_t paceDuePress(SDL_Event *event, int32_t *waitMs);

/* Forgets every held direction. */
void resetDirections();

#endif
