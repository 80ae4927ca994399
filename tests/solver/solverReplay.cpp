/*
 * Solves the game held in the global table and checks the answer by pressing it through the real
 * game. solveAndPlay runs the chain: solve, walk the line on a separate SolverPosition, turn it
 * into presses, play them, count the cards up. The line and its presses hold only for the table
 * and cursor they were worked out from, so neither may change before playing starts.
 */
#include "solverReplay.h"

#include <cstring>

#include "session.h"
#include "input.h"
#include "rules.h"
#include "shell.h"
#include "solverInternal.h"
#include "testSupport.h"

void dealThroughGame(uint32_t deal)
{
    StdoutCapture quiet;
    std::memset(&buttons, 0, sizeof buttons);
    askForDeal(deal);
    tap(BUTTON_SELECT);
}

int cardsUp()
{
    return table.foundationCount[0] + table.foundationCount[1] + table.foundationCount[2] +
           table.foundationCount[3];
}

bool pressesFor(const SolverMove *line, uint32_t length, std::vector<uint8_t> *presses)
{
    presses->resize(200000);
    const uint32_t count = solverPresses(&table, &cursor, line, length, presses->data(), (uint32_t)presses->size());
    // All ones marks failure; the vector then keeps its full 200000 entries, which are no presses
    // to play.
    if (count == 0xFFFFFFFFu)
        return false;
    presses->resize(count);
    return true;
}

static bool isDirection(uint8_t button)
{
    return button == SOLVER_PRESS_UP || button == SOLVER_PRESS_DOWN || button == SOLVER_PRESS_LEFT ||
           button == SOLVER_PRESS_RIGHT;
}

void playPresses(const std::vector<uint8_t> &presses)
{
    StdoutCapture quiet;
    for (uint8_t button : presses) {
        press(button);
        // The pass has to come before the release, while the direction is still held.
        if (isDirection(button))
            loopPass();
        release(button);
    }
}

int firstStuckOnLine(const SolverMove *line, uint32_t length)
{
    SolverPosition p;
    solverReadTable(&table, &p);
    for (uint32_t i = 0;; ++i) {
        if (solverStuck(&p))
            return (int)i;
        // Tested after the stuck check, so a line of 3 moves has 4 positions checked, the last
        // included, and line[length] is never read.
        if (i == length)
            return -1;
        solverApplyMove(&p, &line[i]);
    }
}

std::string solveAndPlay(SolverBudget budget, SolverResult *result)
{
    static SolverMove line[8192];
    solveGame(&table, budget, line, 8192, result);
    // An empty string here doesn't mean won; callers must look at result->verdict.
    if (result->verdict != SOLVER_WON)
        return "";
    if (!result->lineComplete)
        return "the line did not fit";
    const int stuck = firstStuckOnLine(line, result->lineLength);
    if (stuck >= 0)
        return "the check before the search calls the position after " + std::to_string(stuck) +
               " moves of a won line lost";
    std::vector<uint8_t> presses;
    if (!pressesFor(line, result->lineLength, &presses))
        return "no presses for the line";
    playPresses(presses);
    if (cardsUp() != 52)
        return "the line ended with " + std::to_string(cardsUp()) + " cards up";
    return "";
}

// No test here reads the SDL call digest, and folding every pixel of every
// update of a few hundred whole games into it would take most of the time.
static const bool pixelsLeftOut = (digestSkipsPixels = true);
