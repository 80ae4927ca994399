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
#include <stdio.h>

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

/* Tells the player one line, through the host's tell. */
void sessionTell(const char *line);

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
    COMMAND_WINNABILITY = 8, /* "can it still be won?" shown or not */
    COMMAND_STATISTICS = 9 /* the player's statistics told */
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

/* Keeps the game in progress when it changed (a step, an undo or redo, a
   deal) since it was kept last: the desktop's save at every step, made
   once the frame is shown, before the game waits for the next event. A
   failure to write is said once until a write succeeds again. */
void keepChangedGame();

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

/* The next deal is this number, picked by winnable deals only (moved on
   to a deal the solver proved). */
void askForWinnableDeal(uint32_t number);

/* Whether the deal under way was picked by winnable deals only (its
   statistics' set). */
uint8_t dealWinnable();

/* Winnable deals only, on or off (KLONDIKE_WINNABLE=1 at the start, the
   page's setting): the statistics tell that set first. The deals are
   picked by the host. */
void setWinnableDeals(uint8_t on);
uint8_t winnableDeals();

/* Whether the next deal has a number asked for (else it takes the
   clock's). */
uint8_t dealAskedFor();

/* The number of the deal under way. */
uint32_t currentDeal();

/* The deal under way is this one again, as a game taken back (no deal
   made), picked by winnable deals only or not. */
void resumeDeal(uint32_t number, uint8_t winnable);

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

/* A game left by a new deal or taken back: its deal's number, its moves
   and its seconds played. */
struct GameMark {
    uint32_t deal;
    uint32_t moves;
    uint32_t seconds;
    uint8_t winnable; /* picked by winnable deals only (not in the saved game) */
};

/* A step is a move within a game, or a new deal (or a restart): `newDeal`
   set, `from` the game left as it was then (`before` its table), `to` the
   game dealt (`after` its table; its moves are 0, its seconds those it had
   when it was last taken back). The deals are steps like any other, so the
   games left behind are kept as long as their deal's step is: Undo goes
   back through them, Redo deals them again. The steps the game left could
   still redo lie just before its deal's step (`undone` of them): undoing
   the deal makes them redoable again, first. */
struct HistoryStep {
    Moment before;
    Moment after;
    uint8_t newDeal;
    GameMark from;
    GameMark to;
    uint16_t undone;
};

/* Forgets every step (the first deal, or one with nothing to go back to). */
void clearHistory();

/* Keeps a new deal as a step; what could be redone is kept before it, to be
   redone once the deal is taken back. */
void recordDeal(const Moment &before, const GameMark &from, const Moment &after, const GameMark &to);

/* How many steps of the game under way can be undone (back to its deal). */
uint16_t undoableMoves();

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
HistoryStep *stepBack();
HistoryStep *stepAhead();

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

/* The longest file: every step kept, undoable or redoable. A step is its
   two moments and what a deal's step says of its two games. */
enum {
    SAVE_HEADER_BYTES = 26,
    SAVE_MOMENT_BYTES = 382,
    SAVE_DEAL_BYTES = 23,
    SAVE_STEP_BYTES = 2 * SAVE_MOMENT_BYTES + SAVE_DEAL_BYTES,
    SAVE_MAX_BYTES = SAVE_HEADER_BYTES + SAVE_MOMENT_BYTES + SAVE_STEP_BYTES * HISTORY_STEPS
};

/* Writes the game and the history's steps into out (SAVE_MAX_BYTES at
   most); returns the length. */
size_t encodeSavedGame(const SavedGame &game, uint8_t *out);

/* Checks a file's bytes; returns 0 when they are a game that can be
   loaded, else what is wrong with them. */
const char *checkSavedGame(const uint8_t *data, size_t size);

/* Reads bytes that checkSavedGame accepted into game and the history. */
void decodeSavedGame(const uint8_t *data, size_t size, SavedGame *game);

/* Reads only the game (deal, moves, seconds, the moment now) of bytes that
   checkSavedGame accepted; the history is left alone. */
void decodeSavedGameNow(const uint8_t *data, SavedGame *game);

/* ---- the saved game's file (savedGameFile.cpp) ---- */

/* The file's path: $XDG_STATE_HOME/klondike/saved-game (an absolute path
   only, as the XDG rules ask), else $HOME/.local/state/klondike/saved-game.
   Returns 0 when there is none (no absolute HOME, or a path too long). */
uint8_t savedGamePath(char *path, size_t size);

/* Whether the player must be told something about where the game is kept:
   XDG_STATE_HOME ignored (not an absolute path), or no place at all. Returns
   1 with the line. */
uint8_t savedGamePlaceProblem(char *line, size_t size);

/* Writes the bytes to the file whole or not at all (a temporary file beside
   it, flushed to the disk, renamed, the folder flushed), making its
   folders. Returns 0 on a failure (said on standard error when sayFailure
   is set). */
uint8_t writeSavedGame(const uint8_t *data, size_t size, uint8_t sayFailure);

/* For the files of the state folder (the saved game, the statistics).
   Makes every folder above the file: 1 when they all stand. */
uint8_t makeFoldersAbove(char *path);
/* Writes all of data to fd, going on after an interrupted write: 0 on a
   failure. */
uint8_t writeAllBytes(int fd, const uint8_t *data, size_t size);
/* Reads the regular file at path into buffer (most + 1 bytes): 1 with its
   length, 0 when there is none, -1 when it cannot be read whole or is
   larger than most (*problem says why). */
int readWholeFile(const char *path, uint8_t *buffer, size_t most, size_t *size, const char **problem);

/* Reads the file into buffer (SAVE_MAX_BYTES + 1 bytes). Returns 1 with the
   length, 0 when there is no file, -1 when it cannot be read whole or is
   too large (*problem says why). */
int readSavedGame(uint8_t *buffer, size_t *size, const char **problem);

/* Removes the file (a won game is not loaded). */
void removeSavedGame();

/* ---- the player's statistics (statistics.cpp) ----

   Games played and won, the streaks, the best time and the fewest moves of
   a won game, in two sets: the games of deals picked by winnable deals
   only, and all others. A game is its deal: a restart, a deal taken back
   and dealt again, or a kept game given back is the game it was, in the
   set it was first counted in. It counts as played at its first step, in
   the set of how its deal was dealt, as won at its first win, and as lost
   (its set's streak ended) when a step is made in another game while it
   is unwon. Kept in a file beside the saved game, or where the host keeps
   them. */

enum {
    STATISTICS_ORDINARY = 0, /* dealt by number, or with winnable deals only off */
    STATISTICS_WINNABLE = 1, /* picked by winnable deals only */
    STATISTICS_SETS = 2
};

enum {
    STATISTICS_GAMES = 64, /* the games remembered, the one last played last */
    STATISTICS_HEADER_BYTES = 59,
    STATISTICS_GAME_BYTES = 6,
    STATISTICS_MAX_BYTES = STATISTICS_HEADER_BYTES + STATISTICS_GAME_BYTES * STATISTICS_GAMES + 4
};

/* The counts of one set. */
struct StatisticsSet {
    uint32_t played;
    uint32_t gamesWon;
    uint32_t streak;     /* games won in a row, the last of them the latest */
    uint32_t bestStreak;
    uint32_t bestSeconds; /* of a won game; 0xffffffff: none won */
    uint32_t fewestMoves; /* of a won game; 0xffffffff: none won */
};

struct Statistics {
    StatisticsSet sets[STATISTICS_SETS];
    uint8_t games; /* remembered */
    uint32_t deals[STATISTICS_GAMES];
    uint8_t won[STATISTICS_GAMES];
    uint8_t set[STATISTICS_GAMES]; /* the set each game counts in */
};

extern Statistics statistics;

/* Where a host keeps the statistics itself (the page, in its storage). */
struct StatisticsHost {
    /* Keeps the statistics' bytes. */
    void (*keep)(const uint8_t *bytes, size_t size);
    /* Moves the damaged bytes kept out of the way of the next keep. */
    void (*setAside)();
};

/* Hands in the host's keeping (0: the statistics' file). */
void statisticsAttach(const StatisticsHost *host);

/* No game played. */
void clearStatistics();

/* The game on the table as it stands after a change: counted as the rules
   above say (a game not yet remembered in the set `dealtSet`, how its deal
   was dealt), and kept when that changed anything. Returns 1 when the game
   has just been won (or won again after an undo): the statistics are then
   told. */
uint8_t noteGame(uint32_t deal, uint32_t moves, uint8_t won, uint32_t seconds, uint8_t dealtSet);

/* The set of the current setting first, then the other's played and won
   when it has a game: "Statistics: 12 played, 5 won (41%), streak 1, best
   streak 3, best time 3:15, fewest moves 95; winnable deals: 4 played, 4
   won (100%)" (the best game once a game is won), or with winnable deals
   only "Winnable deals: 4 played, ...; other deals: 12 played, 5 won
   (41%)". */
void formatStatistics(char *line, size_t size);

/* Lines "name value" for scripts: played, won, win-percent,
   current-streak, best-streak, best-seconds, fewest-moves (the last two
   "none" while no game is won), of the ordinary set, then the same of the
   winnable set, each name after "winnable-". */
void printStatistics(FILE *out);

/* The bytes of the file (STATISTICS_MAX_BYTES at most); returns the
   length. */
size_t encodeStatistics(const Statistics &s, uint8_t *out);

/* Checks a file's bytes (version 2, or version 1's single set); returns 0
   when they are statistics that can be used, else what is wrong with
   them. */
const char *checkStatistics(const uint8_t *data, size_t size);

/* Reads bytes that checkStatistics accepted (version 1's games into the
   ordinary set). */
void decodeStatistics(const uint8_t *data, size_t size, Statistics *s);

/* The CRC-32 that ends the file. */
uint32_t statisticsChecksum(const uint8_t *data, size_t size);

/* The file's path: "statistics" beside the saved game. */
uint8_t statisticsPath(char *path, size_t size);

/* With keep, reads the statistics kept (none: nothing played) and keeps
   them from now on; a damaged file is set aside (statistics.damaged beside
   it, or the host's setAside) and the counting starts afresh, and the line
   that says so is returned (else 0). Without, the counting starts from
   nothing and is kept nowhere. */
const char *startStatistics(uint8_t keep);

/* Whether KLONDIKE_STATS=1 asks for the statistics alone. */
uint8_t statisticsAsked();

/* The statistics kept, printed on standard output as printStatistics
   writes them; returns the exit status: 0, or 1 when they cannot be read
   (said on standard error, nothing printed, nothing changed). */
int reportStatistics();

#endif
