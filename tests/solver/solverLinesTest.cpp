// Every line the solver gives for a deal, turned into the console's presses
// and played through the real game, ends with 52 cards up.
#include <gtest/gtest.h>

#include <cstring>

#include "input.h"
#include "rules.h"
#include "solverReplay.h"
#include "testSupport.h"

namespace {

TEST(SolverLines, WinTheRealGameFromTheDeal)
{
    startGame();
    const SolverBudget budget = {300, 64u << 20};
    int won = 0, lost = 0;
    const uint32_t deals = 160;
    for (uint32_t deal = 1; deal <= deals; ++deal) {
        dealThroughGame(deal);
        SolverResult result;
        EXPECT_EQ("", solveAndPlay(budget, &result)) << "deal " << deal;
        won += result.verdict == SOLVER_WON;
        lost += result.verdict == SOLVER_LOST;
        EXPECT_LE(result.peakBytes, budget.bytes);
    }
    // most deals are won within the budget, so most lines were played
    EXPECT_GT(won, (int)deals * 3 / 4) << lost << " lost";
    std::memset(&buttons, 0, sizeof buttons);
}

// A line from midway through a game, the cursor wherever the player left
// it, a hand carried (put back first with X).
TEST(SolverLines, WinTheRealGameFromMidwayWithAHandCarried)
{
    startGame();
    int played = 0;
    for (uint32_t deal = 300; deal < 340 && played < 10; ++deal) {
        dealThroughGame(deal);
        // a few turns of the deck, and the top card of the last column lifted
        {
            StdoutCapture quiet;
            for (int i = 0; i < 5; ++i)
                tap(BUTTON_L);
        }
        playPresses({SOLVER_PRESS_RIGHT, SOLVER_PRESS_RIGHT, SOLVER_PRESS_RIGHT, SOLVER_PRESS_DOWN,
                     SOLVER_PRESS_DOWN, SOLVER_PRESS_DOWN, SOLVER_PRESS_B});
        ASSERT_EQ(1, table.holding);
        SolverResult result;
        EXPECT_EQ("", solveAndPlay({300, 64u << 20}, &result)) << "deal " << deal;
        played += result.verdict == SOLVER_WON;
    }
    EXPECT_EQ(10, played);
    std::memset(&buttons, 0, sizeof buttons);
}

} // namespace
