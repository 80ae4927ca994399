// The check before the search (a card that can never go up): never says so
// of a game that can be won, and says so of the games built for it, which
// are then lost with no position looked at. Every position of every won line
// that solveAndPlay plays is checked as well; the random endgames' stuck
// verdicts are held to the search written apart in solverProofTest.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rules.h"
#include "solver.h"
#include "solverInternal.h"
#include "solverReplay.h"
#include "stuckCardByCard.h"
#include "tableFixtures.h"

namespace {

const SolverBudget budget = {0, 64u << 20, 20000};

// Plays `count` moves of those the solver lists, picked by a fixed rule,
// each through the game as its presses.
void playSomeMoves(uint32_t seed, int count)
{
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        SolverPosition p;
        solverReadTable(&table, &p);
        SolverMove moves[SOLVER_MAX_MOVES];
        const uint16_t n = solverListMoves(&p, moves, SOLVER_MAX_MOVES);
        if (n == 0 || solverIsWon(&p))
            return;
        // the deck's turns less often than the moves of cards
        uint16_t pick = (uint16_t)(random() % n);
        if (moves[pick].kind == SOLVER_TURN && random() % 2)
            pick = (uint16_t)(random() % n);
        std::vector<uint8_t> presses;
        ASSERT_TRUE(pressesFor(&moves[pick], 1, &presses));
        playPresses(presses);
    }
}

// Along every won line, from the deal and from games played partway at
// random (where cards sent up too soon make many games lost), no position
// is called stuck: each of them can be won.
TEST(SolverStuck, NoPositionOfAWonLineIsStuck)
{
    startGame();
    static SolverMove line[8192];
    int lines = 0, stuckGames = 0;
    for (uint32_t deal = 1; deal <= 400; ++deal) {
        dealThroughGame(deal);
        if (deal % 3 == 0)
            playSomeMoves(deal, 20 + (int)(deal % 41));
        SolverResult result;
        solveGame(&table, budget, line, 8192, &result);
        if (result.verdict == SOLVER_LOST && result.positions == 0)
            ++stuckGames;
        if (result.verdict != SOLVER_WON)
            continue;
        ASSERT_TRUE(result.lineComplete);
        EXPECT_EQ(-1, firstStuckOnLine(line, result.lineLength)) << "deal " << deal;
        ++lines;
    }
    EXPECT_GT(lines, 270);
    // the check does say lost, among these too
    EXPECT_GT(stuckGames, 10);
    std::memset(&buttons, 0, sizeof buttons);
}

// The check works out a suit at a time what the card-by-card reference
// works out a card at a time: the same verdict on every position of random
// walks through the solver's own moves (foundations filled, cards brought
// down, columns emptied and refilled), about one in nine of them stuck.
TEST(SolverStuck, TheSuitsAtATimeAgreeWithTheCardsOneByOne)
{
    std::mt19937 random(11);
    int positions = 0, stuck = 0;
    for (uint32_t deal = 0; deal < 1500; ++deal) {
        Table dealt;
        dealOfNumber(deal, &dealt);
        SolverPosition p;
        solverReadTable(&dealt, &p);
        for (int step = 0; step < 80; ++step) {
            const uint8_t expected = stuckCardByCard(&p);
            ASSERT_EQ(expected, solverStuck(&p)) << "deal " << deal << ", step " << step;
            ++positions;
            stuck += expected;
            SolverMove moves[SOLVER_MAX_MOVES];
            const uint16_t n = solverListMoves(&p, moves, SOLVER_MAX_MOVES);
            if (n == 0)
                break;
            solverApplyMove(&p, &moves[random() % n]);
        }
    }
    EXPECT_GT(stuck, positions / 20);
    EXPECT_LT(stuck, positions / 2);
}

// Built games around the 7♥ (6♥ A to 5 of hearts up): lost when it can never
// move, won when one way off is left open.
struct BuiltGame {
    const char *name;
    std::vector<Card> column0, column1;
    int spades, clubs, diamonds; // cards up, from the ace
    bool stuck;
};

// The cards on no column and no foundation go into the deck.
void layOutBuilt(const BuiltGame &g)
{
    clearTable();
    setColumn(0, g.column0);
    setColumn(1, g.column1);
    const int up[5] = {0, 5, g.diamonds, g.spades, g.clubs};
    int f = 0;
    for (int kind = 1; kind <= 4; ++kind)
        if (up[kind] > 0)
            setFoundation(f++, kind, up[kind]);
    std::vector<Card> deck;
    for (int kind = 1; kind <= 4; ++kind)
        for (int num = up[kind]; num < 13; ++num) {
            bool placed = false;
            for (const std::vector<Card> *column : {&g.column0, &g.column1})
                for (const Card &c : *column)
                    placed = placed || (c.kind == kind && c.num % FACE_DOWN == num);
            if (!placed)
                deck.push_back(card(kind, num));
        }
    setDeck(deck);
    saveTable();
}

TEST(SolverStuck, BuiltGamesLostAtOnceOrWon)
{
    startGame();
    const Card sevenOfHearts = card(KIND_HEART, 6);
    const BuiltGame games[] = {
        {"its suit's 6 and both black 8s under it",
         {faceDown(KIND_HEART, 5), faceDown(KIND_SPADE, 7), faceDown(KIND_CLUB, 7), sevenOfHearts}, {}, 7, 7, 13, true},
        {"the 8♣ face up on a column of its own",
         {faceDown(KIND_HEART, 5), faceDown(KIND_SPADE, 7), sevenOfHearts}, {card(KIND_CLUB, 7)}, 7, 7, 13, false},
        // the 8♣ is up, and could come down only onto a red 9: both under the 7♥
        {"the 8♣ up with nothing to come down onto",
         {faceDown(KIND_HEART, 5), faceDown(KIND_SPADE, 7), faceDown(KIND_HEART, 8), faceDown(KIND_DIAMOND, 8),
          sevenOfHearts},
         {}, 7, 8, 8, true},
        {"the 8♣ up, the 9♦ face up to take it",
         {faceDown(KIND_HEART, 5), faceDown(KIND_SPADE, 7), faceDown(KIND_HEART, 8), sevenOfHearts},
         {card(KIND_DIAMOND, 8)}, 7, 8, 8, false},
        // the 9♦ could take the 8♣ (it comes down onto a 10 from the deck), but
        // the 8♣ lies under the 9♣, which only a red 10 takes: both under the 7♥
        {"the 8♣ under the 9♣ on its foundation",
         {faceDown(KIND_HEART, 5), faceDown(KIND_SPADE, 7), faceDown(KIND_HEART, 9), faceDown(KIND_DIAMOND, 9),
          sevenOfHearts},
         {}, 7, 9, 9, true},
    };
    for (const BuiltGame &g : games) {
        layOutBuilt(g);
        SolverPosition p;
        solverReadTable(&table, &p);
        EXPECT_EQ(g.stuck, solverStuck(&p) != 0) << g.name;
        SolverResult result;
        EXPECT_EQ("", solveAndPlay({0, 16u << 20, 1000000}, &result)) << g.name;
        if (g.stuck) {
            EXPECT_EQ(SOLVER_LOST, result.verdict) << g.name;
            EXPECT_EQ(0u, result.positions) << g.name;
            EXPECT_EQ(0u, result.peakBytes) << g.name;
        } else {
            EXPECT_EQ(SOLVER_WON, result.verdict) << g.name;
        }
    }
    std::memset(&buttons, 0, sizeof buttons);
}

} // namespace
