// Whole games played from the deal to the last card, through joystick events
// only: a simple strategy looks at the table, then moves the cursor with the
// stick, turns the deck with L, lifts and drops with Y and B and sends cards
// up with R, while the table and cursor invariants are checked after every
// event and every pass of the main loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "input.h"
#include "invariants.h"
#include "rules.h"
#include "shell.h"
#include "testSupport.h"

namespace {

// What one event or pass left broken, the first time it happens.
struct Watch {
    std::string broken;
    long events = 0;
    void check(const char *what, int button)
    {
        ++events;
        if (!broken.empty())
            return;
        const std::string fault = checkInvariants();
        if (!fault.empty())
            broken = "after event " + std::to_string(events) + " (" + what + " " + std::to_string(button) +
                     "): " + fault;
    }
};

class Player {
public:
    explicit Player(Watch *watch) : watch(watch) {}

    void down(int button)
    {
        pushAndDrain({buttonEvent(SDL_JOYBUTTONDOWN, button)});
        watch->check("down", button);
    }
    void up(int button)
    {
        pushAndDrain({buttonEvent(SDL_JOYBUTTONUP, button)});
        watch->check("up", button);
    }
    void tap(int button)
    {
        down(button);
        up(button);
    }
    // One pass of the main loop while a direction is held: the cursor moves
    // one place.
    void pass()
    {
        loopPass();
        watch->check("pass", -1);
    }

    bool toColumn(int column)
    {
        if (cursor.cursorColumn == column)
            return true;
        const int button = column > cursor.cursorColumn ? BUTTON_RIGHT : BUTTON_LEFT;
        down(button);
        for (int i = 0; i < 7 && cursor.cursorColumn != column; ++i)
            pass();
        up(button);
        return cursor.cursorColumn == column;
    }
    bool toRow(int row)
    {
        if (cursor.cursorRow == row)
            return true;
        const int button = row > cursor.cursorRow ? BUTTON_DOWN : BUTTON_UP;
        down(button);
        for (int i = 0; i < 16 && cursor.cursorRow != row; ++i)
            pass();
        up(button);
        return cursor.cursorRow == row;
    }

private:
    Watch *watch;
};

int colourOf(const Card &c) { return c.kind / 3; }

// Whether a card may go onto a foundation as the table stands.
bool fitsFoundation(const Card &c)
{
    for (int f = 0; f < 4; ++f) {
        const int n = table.foundationCount[f];
        if (n == 0 ? c.num == 0 : table.foundations[f][n - 1].kind == c.kind && table.foundations[f][n - 1].num + 1 == c.num)
            return true;
    }
    return false;
}

// Whether a run starting with `first` and `count` cards long may go onto a column.
bool fitsColumn(const Card &first, int count, int column)
{
    const int n = table.columnCount[column];
    if (n == 0)
        return first.num == 12;
    const Card &top = table.columns[column][n - 1];
    return n + count <= 15 && top.num <= 12 && top.num - 1 == first.num && colourOf(top) != colourOf(first);
}

int runStart(int column)
{
    int r = table.columnCount[column] - 1;
    while (r > 0 && table.columns[column][r - 1].num <= 12 && table.columns[column][r - 1].num - 1 == table.columns[column][r].num &&
           colourOf(table.columns[column][r - 1]) != colourOf(table.columns[column][r]))
        --r;
    return r;
}

struct Move {
    enum Kind { NONE, SEND_COLUMN, SEND_WASTE, RUN, WASTE_TO_COLUMN, TURN } kind = NONE;
    int from = 0, row = 0, to = 0;
};

// The strategy: up to the foundations whatever fits; then runs that turn up
// a card or empty a column for a king; then the waste card onto a column;
// else turn the deck.
Move chooseMove()
{
    Move m;
    for (int c = 0; c < 7; ++c)
        if (table.columnCount[c] > 0 && fitsFoundation(table.columns[c][table.columnCount[c] - 1])) {
            m.kind = Move::SEND_COLUMN;
            m.from = c;
            return m;
        }
    if (table.isDeck && fitsFoundation(table.deck[table.deckPos])) {
        m.kind = Move::SEND_WASTE;
        return m;
    }
    for (int a = 0; a < 7; ++a) {
        if (table.columnCount[a] == 0)
            continue;
        const int r = runStart(a);
        const Card &first = table.columns[a][r];
        const bool uncovers = r > 0;
        for (int b = 0; b < 7; ++b) {
            if (b == a || !fitsColumn(first, table.columnCount[a] - r, b))
                continue;
            const bool emptiesForKing = r == 0 && first.num != 12 && table.columnCount[b] > 0;
            if (uncovers || emptiesForKing) {
                m.kind = Move::RUN;
                m.from = a;
                m.row = r;
                m.to = b;
                return m;
            }
        }
    }
    if (table.isDeck) {
        for (int b = 0; b < 7; ++b)
            if (fitsColumn(table.deck[table.deckPos], 1, b)) {
                m.kind = Move::WASTE_TO_COLUMN;
                m.to = b;
                return m;
            }
    }
    if (table.deckCount > 0)
        m.kind = Move::TURN;
    return m;
}

int cardsUp()
{
    return table.foundationCount[0] + table.foundationCount[1] + table.foundationCount[2] + table.foundationCount[3];
}

struct GameResult {
    bool won = false;
    std::string fault;  // a broken invariant or a move the game did not make
    int moves = 0;
    long events = 0;
    std::string printed;
};

// Deals the game of the seed with SELECT and plays it to the end.
GameResult playGame(uint32_t seed)
{
    GameResult result;
    Watch watch;
    Player player(&watch);
    StdoutCapture quiet;
    std::memset(&buttons, 0, sizeof buttons);
    // five tick readings whose product-plus-quotient is the seed
    fixedTicks = {1, 1, seed, seed, seed + 1};
    player.tap(BUTTON_SELECT);
    fixedTicks.clear();

    int idleTurns = 0;
    for (int step = 0; step < 2000 && watch.broken.empty() && result.fault.empty(); ++step) {
        if (cardsUp() == 52) {
            result.won = true;
            break;
        }
        const Move m = chooseMove();
        const int before = cardsUp();
        switch (m.kind) {
        case Move::NONE:
            step = 2000;
            break;
        case Move::SEND_COLUMN:
            if (!player.toColumn(m.from))
                result.fault = "the cursor did not reach column " + std::to_string(m.from);
            player.tap(BUTTON_R);
            if (cardsUp() <= before)
                result.fault = "R sent nothing up from column " + std::to_string(m.from);
            break;
        case Move::SEND_WASTE:
            player.tap(BUTTON_Y);
            player.tap(BUTTON_R);
            if (cardsUp() <= before)
                result.fault = "R sent nothing up from the waste";
            break;
        case Move::RUN:
            if (!player.toColumn(m.from) || !player.toRow(m.row))
                result.fault = "the cursor did not reach the run";
            player.tap(BUTTON_B);
            if (!table.holding)
                result.fault = "B lifted no run";
            player.toColumn(m.to);
            player.tap(BUTTON_B);
            if (table.holding)
                result.fault = "B did not drop the run";
            break;
        case Move::WASTE_TO_COLUMN:
            player.tap(BUTTON_Y);
            if (!table.holding)
                result.fault = "Y lifted nothing";
            player.toColumn(m.to);
            player.tap(BUTTON_B);
            if (table.holding)
                result.fault = "B did not drop the waste card";
            break;
        case Move::TURN:
            player.tap(BUTTON_L);
            break;
        }
        ++result.moves;
        // a whole round of the deck with nothing else to do: the strategy is stuck
        idleTurns = m.kind == Move::TURN ? idleTurns + 1 : 0;
        if (idleTurns > table.deckCount + 1)
            break;
    }
    result.printed = quiet.end();
    result.events = watch.events;
    if (result.fault.empty())
        result.fault = watch.broken;
    return result;
}

// Seeds whose deals the strategy wins, each played to the last card. Playing
// seeds 1 to 300 this way wins 78 of them (with glibc's rand), and no game,
// won or lost, broke an invariant.
const uint32_t WINNING_SEEDS[] = {1, 2, 6, 36, 54};

class WholeGame : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override { startGame(); }
    void TearDown() override { std::memset(&buttons, 0, sizeof buttons); }
};

TEST_P(WholeGame, IsPlayedToAllFiftyTwoCardsOnTheFoundations)
{
    const GameResult result = playGame(GetParam());
    EXPECT_EQ("", result.fault);
    EXPECT_TRUE(result.won) << cardsUp() << " cards up after " << result.moves << " moves";
    EXPECT_EQ(52, cardsUp());
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(13, table.foundationCount[f]) << "foundation " << f;
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(0, table.columnCount[c]) << "column " << c;
    EXPECT_EQ(0, table.deckCount);
    EXPECT_EQ(0, table.holding);

    // every card went up with its own slide, each of 5 to 27 positions, and
    // every auto-play printed its even number of lines
    int slides = 0, loops = 0;
    for (const std::string &line : splitLines(result.printed)) {
        int steps = 0, x = 0, y = 0;
        if (std::sscanf(line.c_str(), "t=%d/xt=%d/yt=%d", &steps, &x, &y) == 3) {
            ++slides;
            EXPECT_GE(steps, 5) << line;
            EXPECT_LE(steps, 27) << line;
        }
        if (line == "Loop.....")
            ++loops;
    }
    EXPECT_EQ(52, slides);
    EXPECT_GT(loops, 0);
    EXPECT_EQ(0, loops % 2);

#ifndef KLONDIKE_PLATFORM_CONSOLE
    // the desktop's window title tells the win: every move of the strategy
    // was one step, and none was undone
    char *title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    ASSERT_NE(nullptr, title);
    const std::string expected = "Klondike \xe2\x80\x94 deal " + std::to_string(GetParam()) +
                                 " \xe2\x80\x94 won in " + std::to_string(result.moves) + " moves, ";
    EXPECT_EQ(expected, std::string(title).substr(0, expected.size()));
    unsigned minutes = 99, seconds = 99;
    EXPECT_EQ(2, std::sscanf(title + std::min(expected.size(), std::strlen(title)), "%u:%2u", &minutes, &seconds))
        << title;
    EXPECT_LT(seconds, 60u);
#endif
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeGame, ::testing::ValuesIn(WINNING_SEEDS));

} // namespace
