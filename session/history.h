/* history.cpp (desktop and browser): the steps of the deal under way, for
   undo and redo. A step is one thing the player did that changed where the
   cards lie or which face they show; it is kept as the table and the cursor
   as they were when it began and as it left them. The memory is set aside
   once: the last HISTORY_STEPS steps are kept, the oldest forgotten first. */
#ifndef HISTORY_H
#define HISTORY_H

#include <stdint.h>

#include "rules.h"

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

#endif
