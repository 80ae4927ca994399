#include <stdlib.h>

#include <SDL.h>

#include "host.h"
#include "shell.h"

int runGame()
{
    if (!hostPrepare())
        return EXIT_FAILURE;
    if (!initSystem()) {
        exitToLauncher();
        /* no launcher here: never run on without the surfaces */
        return EXIT_FAILURE;
    }
    SDL_ShowCursor(SDL_DISABLE);
    hostStart();
    atexit(exitToLauncher);
    openJoystick();
    startNewGame();
    runMainLoop();
    return 0;
}
