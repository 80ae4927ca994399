/* savedGame.cpp (desktop and browser): the game in progress kept in a file
   between runs: its deal number, the table and the cursor, the steps that
   can be undone and redone, the moves and the time so far. A file is read
   whole and every byte of it checked before any of it is used. */
#ifndef SAVED_GAME_H
#define SAVED_GAME_H

#include <stddef.h>
#include <stdint.h>

#include "history.h"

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

/* Checks a file's bytes; returns 0 when they are a game that can be given
   back, else what is wrong with them. */
const char *checkSavedGame(const uint8_t *data, size_t size);

/* Reads bytes that checkSavedGame accepted into game and the history. */
void decodeSavedGame(const uint8_t *data, size_t size, SavedGame *game);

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

/* Removes the file (a won game is not given back). */
void removeSavedGame();

#endif
