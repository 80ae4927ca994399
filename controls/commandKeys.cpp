/* The keys of the game's commands, beside the console's buttons. A key
   taken for a command is held back from the keyboard layer until released,
   so that Ctrl+R is never R, nor Ctrl+Y Y. */
#include "controls.h"
#include "session.h"

static uint8_t taken[SDLK_LAST];

static uint8_t commandOf(const SDL_keysym &key, uint8_t ctrlKeys)
{
    const uint8_t shift = (key.mod & KMOD_SHIFT) != 0;
    if (key.mod & KMOD_CTRL) {
        if (!ctrlKeys)
            return COMMAND_NONE;
        switch (key.sym) {
        case SDLK_z:
            return shift ? COMMAND_REDO : COMMAND_UNDO;
        case SDLK_y:
            return COMMAND_REDO;
        case SDLK_r:
            return COMMAND_RESTART;
        default:
            return COMMAND_NONE;
        }
    }
    if (key.sym == SDLK_h)
        return shift ? COMMAND_UNDO_STEPS : COMMAND_HINT;
    /* (Shift+F and Shift+W are the page's settings of the finish and of
       winnable deals) */
    if (key.sym == SDLK_f && !shift)
        return COMMAND_FINISH;
    if (key.sym == SDLK_w && !shift)
        return COMMAND_WINNABILITY;
    if (key.sym == SDLK_u)
        return shift ? COMMAND_REDO : COMMAND_UNDO;
    if (key.sym == SDLK_BACKSPACE)
        return COMMAND_UNDO;
    if (key.sym == SDLK_s)
        return COMMAND_STATISTICS;
    return COMMAND_NONE;
}

uint8_t takeCommandKey(SDL_Event *event, uint8_t ctrlKeys, uint8_t *command)
{
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)
        return 0;
    const int sym = event->key.keysym.sym;
    if (sym <= 0 || sym >= SDLK_LAST)
        return 0;
    *command = COMMAND_NONE;
    if (event->type == SDL_KEYUP) {
        if (!taken[sym])
            return 0;
        taken[sym] = 0;
    } else {
        *command = commandOf(event->key.keysym, ctrlKeys);
        if (*command == COMMAND_NONE)
            return 0;
        taken[sym] = 1;
    }
    event->type = SDL_NOEVENT;
    return 1;
}
