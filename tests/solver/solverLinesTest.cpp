// Every line the solver gives for a deal, turned into the console's presses
// and played through the real game, ends with 52 cards up.
#include <gtest/gtest.h>

#include <cstring>

#include "input.h"
#include "rules.h"
#include "solverReplay.h"
#include "testSupport.h"

namespace {

// Positions and memory, never time: the same verdicts on every run, however
// slow or loaded the machine.
const SolverBudget budget = {0, 64u << 20, 50000};

TEST(SolverLines, WinTheRealGameFromTheDeal)
{
    startGame();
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

// Deals whose searches in the usual move order find no win within the
// test's 300,000 positions; the first narrow search started again in
// another order wins within its second turn, and that line wins the real
// game too.
TEST(SolverLines, WinTheRealGameFromARestartedSearch)
{
    startGame();
    for (uint32_t deal : {336u, 582u, 625u}) {
        dealThroughGame(deal);
        SolverResult result;
        EXPECT_EQ("", solveAndPlay({0, 64u << 20, 300000}, &result)) << "deal " << deal;
        EXPECT_EQ(SOLVER_WON, result.verdict) << "deal " << deal;
        // past the first turn of 50,000 positions, well before the second search
        EXPECT_GT(result.positions, 50000u) << "deal " << deal;
        EXPECT_LT(result.positions, 100000u) << "deal " << deal;
    }
    std::memset(&buttons, 0, sizeof buttons);
}

// A limit of positions stops both searches together at that count: unknown,
// with the same count on every run. Deal 50 needs far more than these (and
// is not one that the check before the search proves lost).
TEST(SolverLines, StopAtTheLimitOfPositions)
{
    startGame();
    dealThroughGame(50);
    static SolverMove line[8192];
    for (uint32_t limit : {1000u, 1000u, 2500u}) {
        SolverResult result;
        solveGame(&table, {0, 64u << 20, limit}, line, 8192, &result);
        EXPECT_EQ(SOLVER_UNKNOWN, result.verdict) << limit;
        EXPECT_EQ(limit, result.positions);
    }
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
        EXPECT_EQ("", solveAndPlay(budget, &result)) << "deal " << deal;
        played += result.verdict == SOLVER_WON;
    }
    EXPECT_EQ(10, played);
    std::memset(&buttons, 0, sizeof buttons);
}

} // namespace
