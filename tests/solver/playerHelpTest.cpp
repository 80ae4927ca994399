// What the player gets from the solver, through the real game headless: the
// hint's cursor and words, followed hint by hint to the win; a game made
// lost by a step, the hint that says so and the undo back to a game that can
// be won; the finish through the game's own presses; "can it still be won?"
// after a step; deals proved winnable, dealt as the game deals them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <cstring>
#include <string>
#include <vector>

#include "desktop.h"
#include "host.h"
#include "input.h"
#include "rules.h"
#include "session.h"
#include "shell.h"
#include "solver.h"
#include "solverReplay.h"
#include "testSupport.h"

namespace {

// Positions, never time: the same verdicts on every run.
const SolverBudget budget = {0, 64u << 20, 100000};

std::vector<std::string> told;
void recordLine(const char *line) { told.push_back(line); }
const SessionHost recording = {0, recordLine, 0, 0};

std::string lastTold() { return told.empty() ? "" : told.back(); }

void typeKey(SDLKey sym, int mod = 0)
{
    StdoutCapture quiet;
    pushAndDrain({keyEvent(SDL_KEYDOWN, sym, mod), keyEvent(SDL_KEYUP, sym, mod)});
}

std::string nameOf(Card card)
{
    static const char *const ranks[13] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    static const char *const suits[4] = {"♥", "♦", "♠", "♣"};
    return std::string("the ") + ranks[card.num % FACE_DOWN] + suits[card.kind - 1];
}

bool startsWith(const std::string &text, const std::string &start) { return text.compare(0, start.size(), start) == 0; }

int faceDown()
{
    int count = 0;
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < table.columnCount[c]; ++r)
            count += table.columns[c][r].num >= FACE_DOWN;
    return count;
}

class PlayerHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        startGame();
        sessionAttach(&recording);
        told.clear();
    }
    void TearDown() override
    {
        showWinnability(0);
        checkWinnabilityApart(0);
        setWinnabilitySearch(0);
        finishByItself(0);
        desktopAttach();
        std::memset(&buttons, 0, sizeof buttons);
    }
};

// The first deal from `from` on that the solver wins within the budget.
uint32_t wonDeal(uint32_t from)
{
    static SolverMove line[8192];
    for (uint32_t deal = from;; ++deal) {
        dealThroughGame(deal);
        SolverResult result;
        solveGame(&table, budget, line, 8192, &result);
        if (result.verdict == SOLVER_WON)
            return deal;
    }
}

// Each hint names the card under the cursor (the waste card, or the deck),
// and its move is made from there without a step of the cursor; the hints
// alone win the game.
TEST_F(PlayerHelp, HintsAloneWinTheGame)
{
    for (uint32_t deal : {wonDeal(3), wonDeal(40)}) {
        int hints = 0;
        while (cardsUp() < 52 && hints < 400) {
            told.clear();
            typeKey(SDLK_h);
            ++hints;
            ASSERT_EQ(1u, told.size()) << "deal " << deal;
            const std::string line = told[0];
            ASSERT_TRUE(startsWith(line, "Hint: ")) << line;
            SolverHint h;
            solverHint(&table, &cursor, budget, &h);
            ASSERT_EQ(SOLVER_WON, h.verdict) << "deal " << deal << " after " << hints << " hints";
            ASSERT_EQ("Hint: " + std::string(h.words), line);
            std::vector<uint8_t> presses;
            ASSERT_TRUE(pressesFor(&h.move, 1, &presses));
            ASSERT_FALSE(presses.empty());
            switch (h.move.kind) {
            case SOLVER_TURN:
                EXPECT_EQ("Hint: turn the deck", line);
                break;
            case SOLVER_WASTE_UP:
            case SOLVER_WASTE_TO_COLUMN:
                EXPECT_TRUE(startsWith(line, "Hint: " + nameOf(table.deck[table.deckPos]) + " ")) << line;
                break;
            case SOLVER_FOUNDATION_DOWN: {
                ASSERT_EQ(AREA_FOUNDATIONS, cursor.moveArea) << line;
                const int f = cursor.foundationCursor;
                EXPECT_TRUE(startsWith(line, "Hint: " + nameOf(table.foundations[f][table.foundationCount[f] - 1]) +
                                                 " down onto "))
                    << line;
                EXPECT_EQ(SOLVER_PRESS_B, presses[0]) << line << ": the cursor was not on the card";
                break;
            }
            default:
                ASSERT_EQ(AREA_COLUMNS, cursor.moveArea) << line;
                EXPECT_TRUE(startsWith(line, "Hint: " + nameOf(table.columns[cursor.cursorColumn][cursor.cursorRow]) +
                                                 (h.move.kind == SOLVER_COLUMN_UP ? " up" : " ")))
                    << line;
                EXPECT_EQ(h.move.kind == SOLVER_COLUMN_UP ? SOLVER_PRESS_R : SOLVER_PRESS_B, presses[0])
                    << line << ": the cursor was not on the card";
                break;
            }
            playPresses(presses);
        }
        EXPECT_EQ(52, cardsUp()) << "deal " << deal << " after " << hints << " hints";
        told.clear();
        typeKey(SDLK_h);
        EXPECT_EQ("This game is won", lastTold());
    }
}

// A hint asked with the waste card carried (the page asks so, the hand in
// its place): the cursor it gives is one with no hand, never the waste,
// whichever move it names, the deck's or the waste card's too.
TEST_F(PlayerHelp, AHintWithTheWasteCardCarriedPointsOffTheWaste)
{
    dealThroughGame(wonDeal(3));
    int carried = 0;
    for (int hints = 0; cardsUp() < 52 && hints < 400; ++hints) {
        SolverHint h;
        solverHint(&table, &cursor, budget, &h);
        ASSERT_EQ(SOLVER_WON, h.verdict);
        const bool ofTheDeck =
            h.move.kind == SOLVER_TURN || h.move.kind == SOLVER_WASTE_UP || h.move.kind == SOLVER_WASTE_TO_COLUMN;
        if (ofTheDeck && table.isDeck) {
            typeKey(SDLK_y);
            ASSERT_EQ(1, table.holding);
            ASSERT_EQ(AREA_WASTE, cursor.moveArea);
            SolverHint withHand;
            solverHint(&table, &cursor, budget, &withHand);
            EXPECT_EQ(h.move.kind, withHand.move.kind) << withHand.words;
            EXPECT_EQ(AREA_COLUMNS, withHand.cursor.moveArea) << withHand.words;
            typeKey(SDLK_x);
            ASSERT_EQ(0, table.holding);
            ++carried;
        }
        std::vector<uint8_t> presses;
        ASSERT_TRUE(pressesFor(&h.move, 1, &presses));
        playPresses(presses);
    }
    EXPECT_EQ(52, cardsUp());
    EXPECT_GT(carried, 0) << "no hint of the waste card or the deck with a waste card to carry";
}

// Steps through the game, each a move chosen by a fixed rule among those the
// solver lists, until one leaves a game that could be won lost. Returns the
// number of steps made; 0 when none was found.
int playUntilLost(uint32_t deal)
{
    dealThroughGame(deal);
    uint32_t pick = deal;
    for (int step = 1; step <= 60; ++step) {
        SolverPosition p;
        solverReadTable(&table, &p);
        SolverMove moves[SOLVER_MAX_MOVES];
        const uint16_t n = solverListMoves(&p, moves, SOLVER_MAX_MOVES);
        if (n == 0)
            return 0;
        pick = pick * 1103515245u + 12345u;
        const SolverMove move = moves[(pick >> 16) % n];
        std::vector<uint8_t> presses;
        if (!pressesFor(&move, 1, &presses))
            return 0;
        playPresses(presses);
        SolverHint h;
        solverHint(&table, &cursor, budget, &h);
        if (h.verdict == SOLVER_LOST)
            return step;
        if (h.verdict != SOLVER_WON)
            return 0;
    }
    return 0;
}

// A game made lost by a step: the hint says so with the steps back to one
// that can be won (the one step here), Shift+H takes them back, and the hint
// then names a move again.
TEST_F(PlayerHelp, SayALostGameAndUndoBackToOneThatCanBeWon)
{
    int made = 0;
    uint32_t deal = 0;
    for (deal = 1; deal < 200 && made == 0; ++deal)
        if (wonDeal(deal) == deal)
            made = playUntilLost(deal);
    ASSERT_GT(made, 0) << "no game was made lost";
    const Table lost = table;
    const uint16_t undoable = undoableMoves();
    ASSERT_EQ(made, undoable);

    told.clear();
    typeKey(SDLK_h);
    EXPECT_EQ("This game can no longer be won: undo 1 step to get back to one that can", lastTold());
    EXPECT_TRUE(sameLayout(lost, table)) << "the hint of a lost game moved no card";

    typeKey(SDLK_h, KMOD_LSHIFT);
    EXPECT_EQ(undoable - 1, undoableMoves());
    EXPECT_EQ(1, redoableSteps());
    EXPECT_TRUE(sameLayout(undoableStep(0)->after.table, table));
    told.clear();
    typeKey(SDLK_h);
    EXPECT_TRUE(startsWith(lastTold(), "Hint: ")) << lastTold();

    // from a game that can be won there is nothing to undo
    const uint16_t before = undoableMoves();
    typeKey(SDLK_h, KMOD_LSHIFT);
    EXPECT_EQ("This game can still be won: nothing to undo", lastTold());
    EXPECT_EQ(before, undoableMoves());
}

// The count of steps back through a longer history: the steps after the
// losing one are all lost, the ones before all won.
TEST_F(PlayerHelp, CountTheStepsBackThroughALongHistory)
{
    int made = 0;
    for (uint32_t deal = 1; deal < 200 && made == 0; ++deal)
        if (wonDeal(deal) == deal)
            made = playUntilLost(deal);
    ASSERT_GT(made, 0);
    // a few more steps: the deck turned and turned back round is no change
    // of cards in the end, but each turn is a step
    for (int i = 0; i < 3 && table.deckCount > 1; ++i)
        playPresses({SOLVER_PRESS_L});
    const int after = (int)undoableMoves() - made;
    ASSERT_GT(after, 0);
    EXPECT_EQ(after + 1, stepsBackToWinnable(budget));
    typeKey(SDLK_h, KMOD_LSHIFT);
    EXPECT_EQ(made - 1, undoableMoves());
}

// Play the won line until every card is face up, then F: every card goes up
// through the game's own presses. Before that, F says what is in the way.
// The solver's line played from the game as it stands, up to the last card
// turned face up.
void playUntilEveryCardIsFaceUp()
{
    static SolverMove line[8192];
    SolverResult result;
    solveGame(&table, budget, line, 8192, &result);
    ASSERT_EQ(SOLVER_WON, result.verdict);
    for (uint32_t i = 0; i < result.lineLength && faceDown() > 0; ++i) {
        std::vector<uint8_t> presses;
        ASSERT_TRUE(pressesFor(&line[i], 1, &presses));
        playPresses(presses);
    }
    ASSERT_EQ(0, faceDown());
    ASSERT_LT(cardsUp(), 52);
}

TEST_F(PlayerHelp, FinishSendsEveryCardUp)
{
    dealThroughGame(wonDeal(5));
    told.clear();
    typeKey(SDLK_f);
    EXPECT_TRUE(startsWith(lastTold(), "Finish: ")) << lastTold();
    EXPECT_EQ(0, cardsUp());

    playUntilEveryCardIsFaceUp();
    told.clear();
    settleSolverHelp();
    EXPECT_EQ("Every card is face up: F finishes", lastTold());
    const uint16_t steps = undoableSteps();
    typeKey(SDLK_f);
    EXPECT_EQ(52, cardsUp());
    EXPECT_GE(undoableSteps(), steps + 1) << "each send is a step of its own";
    EXPECT_TRUE(gameWon());
}

// Set to finish by itself, the game waits while cards are face down; once
// every card is face up, the desktop's wait starts the finish with no press
// and the main loop plays it to the win.
TEST_F(PlayerHelp, FinishByItselfStartsWithNoPress)
{
    finishByItself(1);
    dealThroughGame(wonDeal(5));
    EXPECT_EQ(0, settleSolverHelp());
    EXPECT_FALSE(finishUnderWay());
    playUntilEveryCardIsFaceUp();
    SDL_Event event;
    ASSERT_EQ(1, hostWaitEvent(&event));
    EXPECT_EQ(SDL_NOEVENT, event.type);
    EXPECT_TRUE(finishUnderWay());
    {
        StdoutCapture quiet;
        handleEvent(&event);
    }
    EXPECT_EQ(52, cardsUp());
    EXPECT_TRUE(gameWon());
    EXPECT_FALSE(finishUnderWay());
}

// W shows the verdict at once and after each step, until W again.
TEST_F(PlayerHelp, ShowWhetherItCanStillBeWonAfterEachStep)
{
    dealThroughGame(wonDeal(7));
    settleSolverHelp();
    told.clear();
    typeKey(SDLK_w);
    EXPECT_EQ("Can it still be won? Yes", lastTold());
    told.clear();
    settleSolverHelp();
    EXPECT_TRUE(told.empty()) << "nothing changed: nothing told";
    playPresses({SOLVER_PRESS_L});
    settleSolverHelp();
    EXPECT_EQ("Can it still be won? Yes", lastTold());
    typeKey(SDLK_w);
    EXPECT_EQ("Can it still be won? No longer shown", lastTold());
    told.clear();
    playPresses({SOLVER_PRESS_L});
    settleSolverHelp();
    EXPECT_TRUE(told.empty());
}

// Left to the host, a check is taken once for each change, and a verdict
// on a game changed since is never told.
TEST_F(PlayerHelp, ChecksMadeApartTellOnlyVerdictsOnTheGameAsItStands)
{
    checkWinnabilityApart(1);
    dealThroughGame(wonDeal(7));
    settleSolverHelp();
    told.clear();
    typeKey(SDLK_w);
    EXPECT_TRUE(told.empty()) << "the search is the host's to make";
    static WinnabilityCheck check;
    ASSERT_TRUE(takeWinnabilityCheck(&check));
    EXPECT_FALSE(takeWinnabilityCheck(&check)) << "taken once";
    EXPECT_TRUE(sameLayout(check.table, table));
    runWinnabilityCheck(&check);
    EXPECT_EQ(SOLVER_WON, check.verdict);
    playPresses({SOLVER_PRESS_L});
    settleSolverHelp();
    tellWinnabilityCheck(&check);
    EXPECT_TRUE(told.empty()) << "a verdict on the table before the step";
    ASSERT_TRUE(takeWinnabilityCheck(&check)) << "the step's own check";
    runWinnabilityCheck(&check);
    tellWinnabilityCheck(&check);
    EXPECT_EQ("Can it still be won? Yes", lastTold());
}

std::atomic<bool> searchHeld{false};

// A search that lasts until the test lets it end, with a verdict the real
// one would not give for the deal.
void heldSearch(WinnabilityCheck *check)
{
    while (searchHeld)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    check->verdict = SOLVER_LOST;
}

// The desktop's wait hands over a key pressed while the check runs, at
// once; a step made meanwhile drops that check's verdict and is checked in
// turn; and the verdict comes once the search is over, with nothing
// pressed.
TEST_F(PlayerHelp, TheDesktopTakesAKeyWhileTheCheckRunsAndTheVerdictStillComes)
{
    checkWinnabilityApart(1);
    setWinnabilitySearch(heldSearch);
    dealThroughGame(wonDeal(7));
    settleSolverHelp();
    searchHeld = true;
    typeKey(SDLK_w);
    told.clear();
    SDL_Event event;
    SDL_Event key = keyEvent(SDL_KEYDOWN, SDLK_l, 0);
    ASSERT_EQ(0, SDL_PushEvent(&key));
    ASSERT_EQ(1, hostWaitEvent(&event));
    EXPECT_EQ(SDL_KEYDOWN, event.type) << "the key, while the search is held";
    EXPECT_TRUE(winnabilityCheckRunning());
    playPresses({SOLVER_PRESS_L});
    searchHeld = false;
    ASSERT_EQ(1, hostWaitEvent(&event));
    EXPECT_EQ(SDL_NOEVENT, event.type);
    EXPECT_TRUE(told.empty()) << "the verdict on the table before the step";
    EXPECT_TRUE(winnabilityCheckRunning()) << "the step's own check";
    ASSERT_EQ(1, hostWaitEvent(&event));
    EXPECT_EQ(SDL_NOEVENT, event.type);
    EXPECT_EQ("Can it still be won? No: this game can no longer be won", lastTold());
    EXPECT_FALSE(winnabilityCheckRunning());
}

// The deal of a number, looked at without dealing it, is the game's deal;
// the number picked for a winnable deal is the first from the clock's on
// that the solver proves won.
TEST_F(PlayerHelp, PickDealsProvedWinnable)
{
    static Table looked;
    for (uint32_t deal : {0u, 1u, 26u, 4000000000u}) {
        dealOfNumber(deal, &looked);
        dealThroughGame(deal);
        EXPECT_TRUE(sameLayout(looked, table)) << deal;
        EXPECT_EQ(0, std::memcmp(looked.dealt, table.dealt, sizeof looked.dealt)) << deal;
    }
    static SolverMove line[8192];
    for (uint32_t first : {1u, 100u, 123456789u}) {
        const uint32_t picked = nextWinnableDeal(first, budget.positions, 100);
        for (uint32_t deal = first; deal <= picked; ++deal) {
            dealOfNumber(deal, &looked);
            SolverResult result;
            solveGame(&looked, budget, line, 8192, &result);
            EXPECT_EQ(deal == picked, result.verdict == SOLVER_WON) << first << ": " << deal;
        }
        // the same number every time
        EXPECT_EQ(picked, nextWinnableDeal(first, budget.positions, 100));
        dealThroughGame(picked);
        SolverResult result;
        EXPECT_EQ("", solveAndPlay(budget, &result)) << picked;
        EXPECT_EQ(52, cardsUp()) << picked;
    }
}

} // namespace
