/* The solver in a worker of the page's (page/solverWorker.js): the tables
   handed over are the game's records' bytes, the same layout as the game's
   own build. Its answers are lines of text. */
#include <emscripten.h>
#include <stdio.h>

#include "rules.h"
#include "solver.h"

namespace {

enum { MOST_STEPS = 2000 };
Table tables[1 + MOST_STEPS];
Cursor where;
char answer[160];

SolverBudget budgetOf(int milliseconds)
{
    SolverBudget b;
    b.milliseconds = (uint32_t)milliseconds;
    b.bytes = 64u << 20;
    b.positions = 0;
    return b;
}

const Table *stepTable(uint16_t back)
{
    return &tables[1 + back];
}

} // namespace

/* Where the tables go: the table now first, then the one before each
   step, the latest first; and the cursor. */
extern "C" EMSCRIPTEN_KEEPALIVE Table *workerTables()
{
    return tables;
}

extern "C" EMSCRIPTEN_KEEPALIVE Cursor *workerCursor()
{
    return &where;
}

extern "C" EMSCRIPTEN_KEEPALIVE int workerTableBytes()
{
    return (int)sizeof(Table);
}

extern "C" EMSCRIPTEN_KEEPALIVE int workerMostSteps()
{
    return MOST_STEPS;
}

/* "won COLUMN ROW AREA FOUNDATION words", "lost" or "unknown". */
extern "C" EMSCRIPTEN_KEEPALIVE const char *workerHint(int milliseconds)
{
    SolverHint h;
    solverHint(&tables[0], &where, budgetOf(milliseconds), &h);
    if (h.verdict == SOLVER_WON)
        snprintf(answer, sizeof answer, "won %d %d %d %d %s", h.cursor.cursorColumn, h.cursor.cursorRow,
                 h.cursor.moveArea, h.cursor.foundationCursor, h.words);
    else
        snprintf(answer, sizeof answer, "%s", h.verdict == SOLVER_LOST ? "lost" : "unknown");
    return answer;
}

extern "C" EMSCRIPTEN_KEEPALIVE int workerStepsBack(int count, int milliseconds)
{
    if (count > MOST_STEPS)
        count = MOST_STEPS;
    return stepsBackAmong(stepTable, (uint16_t)count, budgetOf(milliseconds));
}

extern "C" EMSCRIPTEN_KEEPALIVE unsigned int workerWinnableDeal(unsigned int first)
{
    return winnableDealFrom(first);
}
