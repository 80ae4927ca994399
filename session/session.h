/* The session (desktop and browser): the game around the console's, which
   every host beyond the console shares: each deal's number, the steps the
   player made (undo and redo), the moves and the time, the won game, and the
   game in progress kept between runs. The console's game runs unchanged
   inside it: the session only looks at the records between two handled
   events, and changes them only for a command.

   The session reaches its host only through the callbacks the host hands in
   (sessionAttach). */
#ifndef SESSION_H
#define SESSION_H

#include <stddef.h>
#include <stdint.h>

#include "rules.h"

/* ---- the host's callbacks ---- */

struct SessionHost {
    /* Shows the session's state after any change (the window's title, the
       page's banner). */
    void (*show)();
    /* Tells the player one line. */
    void (*tell)(const char *line);
    /* A gesture of the pointer under way is over (an undo, a redo, a deal). */
    void (*forgetGesture)();
    /* Keeps the saved game's bytes where the host keeps them (0 bytes: a
       won game, nothing to keep); 0: in the saved game's file. */
    void (*keep)(const uint8_t *bytes, size_t size);
};

/* Hands in the host's callbacks (0: none; a line told goes to standard
   error). The host keeps the table for as long as the game runs. */
void sessionAttach(const SessionHost *host);

/* ---- the commands ---- */

enum {
    COMMAND_NONE = 0,
    COMMAND_UNDO = 1,
    COMMAND_REDO = 2,
    COMMAND_RESTART = 3, /* the current deal dealt again */
    COMMAND_DEAL = 4,    /* the deal of the number given */
    /* the solver's, run by the room above (sessionAttachCommands) */
    COMMAND_HINT = 5,
    COMMAND_FINISH = 6,
    COMMAND_UNDO_STEPS = 7, /* that many steps undone at once; 0: back to a game that can be won */
    COMMAND_WINNABILITY = 8 /* "can it still be won?" shown or not */
};

/* Hands in what runs the commands the session does not know itself (and
   COMMAND_UNDO_STEPS with no count); 0: none. */
void sessionAttachCommands(void (*run)(uint8_t command, uint32_t argument));

/* Tells the player one line, through the host. */
void sessionTell(const char *line);

/* Carries out a command at once (between two events). */
void runCommand(uint8_t command, uint32_t argument);

/* ---- the session (session.cpp) ---- */

/* Reads KLONDIKE_DEAL (a number asked for: no saved game loaded) and
   KLONDIKE_RANDOM_DEAL (the first number when no saved game is loaded),
   and the saved game when either is set. Returns 0 for a variable that is
   no deal number (said in one line). */
uint8_t prepareSession();

/* Around the dispatch of each event: a step is what changed the cards
   between the event that began it (with no hand carried) and the one after
   which no hand is carried. */
void beforeDispatch();
void afterDispatch();

/* Takes what a deal made since the last call did (a new deal forgets the
   steps; the first deal may be the saved game, loaded here). */
void settleSession();

uint32_t movesMade();
uint32_t secondsPlayed();
uint8_t gameWon();

/* The saved game's bytes for the game as it stands (a won game: 0 bytes). */
size_t encodeGameInProgress(const uint8_t **bytes);

/* Keeps the game in progress (the host's keep, else its file, removed for
   a won game); nothing when the game was started by hand. */
void keepGameInProgress();

/* ---- deal numbers (dealNumber.cpp) ---- */

/* Reads a deal number: a whole decimal number from 0 to 4294967295, digits
   only. Returns 0 for anything else. */
uint8_t parseDealNumber(const char *text, uint32_t *number);

/* The next deal is dealt with this number instead of the clock's seed. */
void askForDeal(uint32_t number);

/* The seed of the deal being made, given the clock's seed: the number asked
   for, if any, else the clock's. It becomes the deal's number. A host's
   deal-seed hook. */
uint32_t sessionDealSeed(uint32_t clockSeed);

/* Whether the next deal has a number asked for (else it takes the
   clock's). */
uint8_t dealAskedFor();

/* The number of the deal under way. */
uint32_t currentDeal();

/* Whether a deal was made since the last call (and forgets it). */
uint8_t takeDealMade();

/* ---- the history (history.cpp) ----

   The steps of the deal under way, for undo and redo. A step is one thing
   the player did that changed where the cards lie or which face they show;
   it is kept as the table and the cursor as they were when it began and as
   it left them. The memory is set aside once: the last HISTORY_STEPS steps
   are kept, the oldest forgotten first. */

enum { HISTORY_STEPS = 2000 };

/* The table and the cursor at one moment. */
struct Moment {
    Table table;
    Cursor cursor;
};

struct HistoryStep {
    Moment before;
    Moment after;
};

/* Forgets every step (a new deal). */
void clearHistory();

/* Keeps a step; what could be redone is dropped. */
void recordStep(const Moment &before, const Moment &after);

/* How many steps can be undone and redone. */
uint16_t undoableSteps();
uint16_t redoableSteps();

/* The step that undo would take back (0 the latest), or that redo would do
   again (0 the next); 0 when there is none. */
const HistoryStep *undoableStep(uint16_t back);
const HistoryStep *redoableStep(uint16_t ahead);

/* Moves back or ahead by one step and returns it, or 0 when there is none. */
const HistoryStep *stepBack();
const HistoryStep *stepAhead();

/* The table and the cursor as they are now. */
Moment currentMoment();

/* Whether two tables have the same cards in the same places and faces (dead
   slots and the carried hand aside). */
uint8_t sameLayout(const Table &a, const Table &b);

/* ---- the saved game's format (savedGameFormat.cpp) ----

   The game in progress as bytes: its deal number, the table and the
   cursor, the steps that can be undone and redone, the moves and the time
   so far. Every byte is checked before any of it is used. No file here. */

/* What a saved game holds beside the steps. */
struct SavedGame {
    uint32_t deal;
    uint32_t moves;
    uint32_t seconds;
    Moment now;
};

/* The longest file: every step kept, undoable or redoable. */
enum {
    SAVE_HEADER_BYTES = 26,
    SAVE_MOMENT_BYTES = 382,
    SAVE_MAX_BYTES = SAVE_HEADER_BYTES + SAVE_MOMENT_BYTES * (1 + 2 * HISTORY_STEPS)
};

/* Writes the game and the history's steps into out (SAVE_MAX_BYTES at
   most); returns the length. */
size_t encodeSavedGame(const SavedGame &game, uint8_t *out);

/* Checks a file's bytes; returns 0 when they are a game that can be
   loaded, else what is wrong with them. */
const char *checkSavedGame(const uint8_t *data, size_t size);

/* Reads bytes that checkSavedGame accepted into game and the history. */
void decodeSavedGame(const uint8_t *data, size_t size, SavedGame *game);

/* ---- the saved game's file (savedGameFile.cpp) ---- */

/* The file's path: $XDG_STATE_HOME/klondike/saved-game, else
   $HOME/.local/state/klondike/saved-game. Returns 0 when there is none. */
uint8_t savedGamePath(char *path, size_t size);

/* Writes the bytes to the file whole or not at all (a temporary file beside
   it, renamed), making its folders. Returns 0 on a failure (said on
   standard error). */
uint8_t writeSavedGame(const uint8_t *data, size_t size);

/* Reads the file into buffer (SAVE_MAX_BYTES + 1 bytes). Returns 1 with the
   length, 0 when there is no file, -1 when it cannot be read whole or is
   too large (*problem says why). */
int readSavedGame(uint8_t *buffer, size_t *size, const char **problem);

/* Removes the file (a won game is not loaded). */
void removeSavedGame();

#endif
