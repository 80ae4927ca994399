/* session.cpp (desktop and browser): the game around the console's: each
   deal's number, the steps the player made (undo and redo), the moves and
   the time, the won game, and the game in progress kept between runs. The
   console's game runs unchanged inside it: these hooks only look at the
   records between two handled events, and change them only for a command. */
#ifndef SESSION_H
#define SESSION_H

#include <stddef.h>
#include <stdint.h>

#include <SDL.h>

enum {
    COMMAND_NONE = 0,
    COMMAND_UNDO = 1,
    COMMAND_REDO = 2,
    COMMAND_RESTART = 3, /* the current deal dealt again */
    COMMAND_DEAL = 4     /* the deal of the number given */
};

/* Reads KLONDIKE_DEAL (a number asked for: no saved game given back) and
   KLONDIKE_RANDOM_DEAL (the first number when no saved game is given back),
   and the saved game when either is set. Returns 0 for a variable that is
   no deal number (said in one line). */
uint8_t prepareSession();

/* Around the dispatch of each event: a step is what changed the cards
   between the event that began it (with no hand carried) and the one after
   which no hand is carried. */
void beforeDispatch();
void afterDispatch();

/* The desktop's and the page's input as the console's buttons, around the
   session: a command key carried out (with ctrlKeys, the desktop's Ctrl
   keys too), the keyboard, the pointer and a gamepad translated, a
   direction paced, then the step noted before its dispatch. */
void translateForConsole(SDL_Event *event, uint8_t ctrlKeys);

/* The next press the last event stands for (the pointer's), with the step
   noted after the one before and before this one; 0 when there is none. */
uint8_t nextForConsole(SDL_Event *event);

/* Takes what a deal made since the last call did (a new deal forgets the
   steps; the first deal may be the saved game, given back here). */
void settleSession();

/* Carries out a command at once (between two events). */
void runCommand(uint8_t command, uint32_t argument);

uint32_t movesMade();
uint32_t secondsPlayed();
uint8_t gameWon();

/* The saved game's bytes for the game as it stands (a won game: 0 bytes). */
size_t encodeGameInProgress(const uint8_t **bytes);

/* Writes the game in progress to its file, or removes the file of a won
   game; nothing when the game was started by hand. */
void keepGameInProgress();

/* commandKeys.cpp: a key of the commands (U and Backspace undo, Shift+U
   redoes; with ctrlKeys, Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo and
   Ctrl+R restarts). Its press is turned into SDL_NOEVENT and its command
   returned; so is its release, with COMMAND_NONE. Returns 0 and leaves any
   other event as it is. */
uint8_t takeCommandKey(SDL_Event *event, uint8_t ctrlKeys, uint8_t *command);

/* Where the game runs (desktop.cpp's neighbours, web.cpp): shows the
   session's state after any change (the window's title, the page's
   banner), and tells the player one line. */
void showSession();
void tellPlayer(const char *line);

#endif
