/* What the solver's own files share. */
#ifndef SOLVER_INTERNAL_H
#define SOLVER_INTERNAL_H

#include <stdint.h>

#include "solver.h"

/* A card number is (kind - 1) * 13 + rank. */
static inline int cardSuit(uint8_t card) { return card / 13; }
static inline int cardRank(uint8_t card) { return card % 13; }
/* kind / 3, as the game tells colours: 0 red, 1 black. */
static inline int cardColour(uint8_t card) { return (card / 13 + 1) / 3; }

int solverRunStart(const SolverPosition *position, int column);

/* Whether a hand of `count` cards starting with `first` may be dropped on
   column `to` (the drop rules, the 15-card column; the source column is
   checked by the caller). Inline: the search asks it for every deck card
   and column. */
static inline uint8_t fitsColumn(const SolverPosition *p, uint8_t first, int count, int to)
{
    const int n = p->columnCount[to];
    if (n == 0)
        return cardRank(first) == 12;
    if (n + count > 15)
        return 0;
    const uint8_t top = p->columns[to][n - 1];
    return cardRank(top) == cardRank(first) + 1 && cardColour(top) != cardColour(first);
}
void solverAutoPlay(SolverPosition *position);

/* 1 when some card can never go up, whatever is played (stuck.cpp): the
   game is lost, with no position looked at. */
uint8_t solverStuck(const SolverPosition *position);

/* Whether solveGame asks solverStuck before its search: 1 as it starts.
   Only the differential test turns it off, so that the search's own proofs
   of lost are still held to every endgame. */
extern uint8_t solverChecksFirst;

#endif
