// The check before the search, worked out card by card (the reference the
// solver's own is held to).
#ifndef STUCK_CARD_BY_CARD_H
#define STUCK_CARD_BY_CARD_H

#include "solver.h"

uint8_t stuckCardByCard(const SolverPosition *position);

#endif
