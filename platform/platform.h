/* What stands in for the console where the game runs elsewhere: the desktop's
   keyboard and gamepads as the console's buttons, and the idle wait. */
#ifndef PLATFORM_H
#define PLATFORM_H

#include <SDL.h>

/* Turns a desktop input event into the console's joystick button event in
   place; events that are already the console's pass unchanged. */
void platformTranslateEvent(SDL_Event *event);

/* Blocks until an event is queued and takes it. Returns 0 on an error. */
int platformWaitEvent(SDL_Event *event);

/* Called once per pass that does not pause: lets a host that needs it run. */
void platformYield();

/* Called once on a surface just given a colour key, for hosts whose blits
   ignore colour keys. */
void platformPrepareKeyedSurface(SDL_Surface *surface);

#endif
