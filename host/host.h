/* The host: what runs the console's game where it runs. The game calls these
   hooks and nothing else of its host. On the console the host is the
   console's own (console.cpp), which does nothing; on the desktop and in the
   browser the hosts (desktop/, page/) stand the keyboard, the pointer and
   gamepads in for the console's buttons, and give the idle wait. */
#ifndef HOST_H
#define HOST_H

#include <stdint.h>
#include <SDL.h>

/* Called first, before anything is opened: reads what the game is asked to
   do at start. Returns 0 when the game must not start (it has said why). */
uint8_t hostPrepare();

/* The seed a deal gives srand, given the clock's seed: the console's is the
   clock's; the desktop's and the browser's may be a number asked for. The
   seed is the deal's number. */
uint32_t hostDealSeed(uint32_t clockSeed);

/* Called once at start-up, once the display is open, before the first deal,
   with nothing queued. */
void hostStart();

/* Turns a desktop input event into the console's joystick button event in
   place; events that are already the console's pass unchanged. */
void hostTranslateEvent(SDL_Event *event);

/* The next of the button events that the event last translated stands for
   beyond the first (a click may be several presses in a row), or 0 when
   there is none. They never pass through SDL's queue, so none is lost to a
   full queue and none comes after an event queued later. */
uint8_t hostNextEvent(SDL_Event *event);

/* Blocks until an event is queued and takes it. Returns 0 on an error. */
int hostWaitEvent(SDL_Event *event);

/* Called after every pass of the loop that updated the frame: lets a host
   that needs it run, and a held direction repeat. */
void hostYield();

/* Called once on a surface just given a colour key, for hosts whose blits
   ignore colour keys. */
void hostPrepareKeyedSurface(SDL_Surface *surface);

#endif
