/* The life of the process: start-up, the main loop, the button dispatch and
   the hand-over to the launcher. */
#ifndef SHELL_H
#define SHELL_H

#include <stdint.h>
#include <SDL.h>

extern uint8_t quitRequested;
extern int8_t volume;

/* startup.cpp */
uint8_t initSystem();
void openJoystick();
void exitToLauncher();
void onQuitEvent();

/* mainLoop.cpp */
void startNewGame();
void handleEvent(const SDL_Event *event);
void drainEvents();
void loopPass();
void runMainLoop();

/* game.cpp: the whole of main, apart from the C entry point. */
int runGame();

#endif
