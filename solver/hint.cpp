/* A hint, and the deals the solver looks at before they are dealt. */
#include <stdlib.h>
#include <string.h>

#include "rules.h"
#include "solver.h"

namespace {

enum { HINT_LINE = 1024 };
SolverMove hintLine[HINT_LINE];

/* The foundation place holding a suit (kind - 1), or -1. */
int foundationOfSuit(const Table *t, int suit)
{
    for (int f = 0; f < 4; ++f)
        if (t->foundationCount[f] > 0 && t->foundations[f][0].kind == suit + 1)
            return f;
    return -1;
}

/* Where the cursor shows the card a move takes. */
Cursor cursorFor(const Table *t, const Cursor *now, const SolverMove *m)
{
    Cursor c = *now;
    if (c.moveArea == AREA_WASTE)
        c.moveArea = AREA_COLUMNS;
    switch (m->kind) {
    case SOLVER_RUN:
        c.moveArea = AREA_COLUMNS;
        c.cursorColumn = m->from;
        c.cursorRow = m->row;
        break;
    case SOLVER_COLUMN_UP:
        c.moveArea = AREA_COLUMNS;
        c.cursorColumn = m->from;
        c.cursorRow = (int16_t)(t->columnCount[m->from] - 1);
        break;
    case SOLVER_FOUNDATION_DOWN: {
        const int f = foundationOfSuit(t, m->from);
        if (f >= 0) {
            c.moveArea = AREA_FOUNDATIONS;
            c.cursorRow = -1;
            c.foundationCursor = (int16_t)f;
        }
        break;
    }
    default:
        break;
    }
    return c;
}

/* The face-down cards the hand's lift turned no card over: a carried hand
   still lies at its source, so the table is the one before the lift. */
Table withoutHand(const Table *t)
{
    Table copy = *t;
    copy.holding = 0;
    return copy;
}

} // namespace

void solverHint(const Table *table, const Cursor *cursor, SolverBudget budget, SolverHint *hint)
{
    const Table t = withoutHand(table);
    SolverResult result;
    solveGame(&t, budget, hintLine, HINT_LINE, &result);
    hint->verdict = result.verdict;
    hint->cursor = *cursor;
    hint->words[0] = 0;
    memset(&hint->move, 0, sizeof hint->move);
    if (result.verdict != SOLVER_WON || result.lineLength == 0)
        return;
    hint->move = hintLine[0];
    hint->cursor = cursorFor(&t, cursor, &hintLine[0]);
    SolverPosition position;
    solverReadTable(&t, &position);
    solverDescribeMove(&position, &hintLine[0], hint->words, sizeof hint->words);
}

/* The game's deal (rules/deal.cpp) on a table of its own: the suit drawn
   before the rank, redrawn until a card not dealt yet comes. */
void dealOfNumber(uint32_t number, Table *t)
{
    memset(t, 0, sizeof *t);
    t->showDeckBack = 1;
    srand(number);
    for (int c = 0; c < 7; ++c) {
        t->columnCount[c] = (uint8_t)(c + 1);
        for (int row = 0; row <= c; ++row) {
            for (;;) {
                const int suit = rand() % 4;
                const int rank = rand() % 13;
                if (t->dealt[suit * 13 + rank])
                    continue;
                t->dealt[suit * 13 + rank] = 1;
                t->columns[c][row].kind = (uint8_t)(suit + 1);
                t->columns[c][row].num = (uint8_t)(rank + (row < c ? FACE_DOWN : 0));
                break;
            }
        }
    }
    while (t->deckCount < 24) {
        const int suit = rand() % 4;
        const int rank = rand() % 13;
        if (t->dealt[suit * 13 + rank])
            continue;
        t->dealt[suit * 13 + rank] = 1;
        t->deck[t->deckCount].kind = (uint8_t)(suit + 1);
        t->deck[t->deckCount].num = (uint8_t)rank;
        t->deckCount += 1;
    }
}

uint32_t nextWinnableDeal(uint32_t first, uint32_t positions, uint32_t tries)
{
    SolverBudget budget;
    budget.milliseconds = 0;
    budget.bytes = 64u << 20;
    budget.positions = positions;
    static Table t;
    for (uint32_t i = 0; i < tries; ++i) {
        dealOfNumber(first + i, &t);
        SolverResult result;
        solveGame(&t, budget, hintLine, HINT_LINE, &result);
        if (result.verdict == SOLVER_WON)
            return first + i;
    }
    return first;
}

uint16_t stepsBackAmong(const Table *(*before)(uint16_t back), uint16_t count, SolverBudget budget)
{
    /* a step back from a game that can be won can be won too: the steps
       that can be undone are the lost ones, then those won, and the first
       won one is found by halves */
    uint16_t low = 1, high = count, found = 0;
    while (low <= high) {
        const uint16_t middle = (uint16_t)(low + (high - low) / 2);
        const Table t = withoutHand(before((uint16_t)(middle - 1)));
        SolverResult result;
        solveGame(&t, budget, hintLine, HINT_LINE, &result);
        if (result.verdict == SOLVER_WON) {
            found = middle;
            high = (uint16_t)(middle - 1);
        } else {
            low = (uint16_t)(middle + 1);
        }
    }
    return found;
}

uint32_t winnableDealFrom(uint32_t first)
{
    return nextWinnableDeal(first, 200000, 100);
}
