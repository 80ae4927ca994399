// The solver's lines played through the real game: a deal by its number,
// the presses of a line as the console's button events through the game's
// own dispatch and main loop pass, headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver.h"

// Deals number `deal` through the game (SELECT, with the number asked for
// as the desktop's --deal does); standard output thrown away.
void dealThroughGame(uint32_t deal);

// Cards on the foundations now.
int cardsUp();

// The presses of the line from the game as it stands; false when the
// solver could not turn it into presses.
bool pressesFor(const SolverMove *line, uint32_t length, std::vector<uint8_t> *presses);

// Each press as the console's button going down and up; a direction is
// held for one pass of the main loop, which moves the cursor one place.
void playPresses(const std::vector<uint8_t> &presses);

// The first position along the line, from the game as it stands, that the
// check before the search (solverStuck) calls lost: the moves made before
// it, or -1 when there is none. Every position of a won line can be won.
int firstStuckOnLine(const SolverMove *line, uint32_t length);

// Solves the game as it stands and plays the line through the game: ""
// when the verdict is not won or the line ends with 52 cards up, else what
// went wrong (a position of the won line that the check before the search
// calls lost, too). The verdict is given back.
std::string solveAndPlay(SolverBudget budget, SolverResult *result);
