/* A direction held on the keyboard or a gamepad (desktop and browser),
   paced as a desktop player expects of a key: one step as it goes down
   however short the press, then, once it has been held for a first delay,
   a step at every pass of the game's loop (its 50 ms rhythm).

   The game itself steps a held direction at every pass from the first. So
   the console's button stands for the key here only until the step of the
   press has been taken: it is released then (or, after a press too short
   to be stepped, as soon as it has been), and pressed again, to repeat,
   once the key has been held for the first delay. The console's own stick
   is never paced. */
#ifndef DIRECTION_REPEAT_H
#define DIRECTION_REPEAT_H

#include <stdint.h>
#include <SDL.h>

/* How long a direction is held before it repeats: the Linux kernel's own
   default key repeat delay (its input layer's REP_DELAY), so that a tap of
   any ordinary length is one step. */
enum { REPEAT_DELAY_MS = 250 };

/* The presses and releases made here carry this joystick index: they are
   the console's button as it should be now, and are not paced again. */
enum { PACED_JOYSTICK = 0xFE };

/* A button event that the keyboard or a gamepad stands for (or that the
   page's buttons or a gamepad's change of direction queued): a straight
   direction (up, left, down, right) is turned, in place, into what the console's button does now,
   its button-down or button-up event, or SDL_NOEVENT while the change waits
   (a release before the step of its press, a press or a release while the
   button waits out the first delay). Any other event is left as it is. */
void paceDirectionEvent(SDL_Event *event);

/* After a pass of the loop that updated the frame: the directions down in
   the game have taken their step. Queues the releases due now and the
   presses of directions whose first delay is over. */
void paceAfterPass();

/* The press of a direction whose first delay is over, made in the event:
   returns 1. Otherwise returns 0 and sets waitMs to the time until the next
   one is due, or to -1 when none is. */
uint8_t paceDuePress(SDL_Event *event, int32_t *waitMs);

/* Forgets every held direction. */
void resetDirections();

#endif
