// The moves the solver makes are the game's: from positions of the soak's
// random play, every move the game accepts (each tried with the game's own
// functions on the records) is one the solver lists, with the same result,
// and it lists no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "cursor.h"
#include "input.h"
#include "rules.h"
#include "solver.h"
#include "stressDriver.h"
#include "testSupport.h"

namespace {

typedef std::tuple<int, int, int, int> Key; // kind, from, row, to

Key keyOf(const SolverMove &m) { return Key(m.kind, m.from, m.row, m.to); }

std::string describe(const SolverPosition &p)
{
    std::ostringstream out;
    for (int c = 0; c < 7; ++c) {
        out << "column " << c << " (" << int(p.faceDown[c]) << " down):";
        for (int r = 0; r < p.columnCount[c]; ++r)
            out << ' ' << int(p.columns[c][r]);
        out << '\n';
    }
    out << "up " << int(p.height[0]) << ' ' << int(p.height[1]) << ' ' << int(p.height[2]) << ' '
        << int(p.height[3]) << "; deck";
    for (int d = 0; d < p.deckCount; ++d)
        out << ' ' << int(p.deck[d]);
    out << "; waste " << int(p.waste) << '\n';
    return out.str();
}

bool same(const SolverPosition &a, const SolverPosition &b) { return describe(a) == describe(b); }

struct Records {
    Table t;
    Cursor c;
    ButtonState b;
};

Records save() { return Records{table, cursor, buttons}; }
void restore(const Records &r)
{
    table = r.t;
    cursor = r.c;
    buttons = r.b;
}

int up() { return table.foundationCount[0] + table.foundationCount[1] + table.foundationCount[2] + table.foundationCount[3]; }

// Every move the game accepts from the records as they stand (no hand
// carried), each made with the game's own functions, and what it leads to.
std::map<Key, SolverPosition> acceptedByGame()
{
    std::map<Key, SolverPosition> accepted;
    const Records start = save();
    auto keep = [&](int kind, int from, int row, int to) {
        SolverPosition after;
        solverReadTable(&table, &after);
        accepted[Key(kind, from, row, to)] = after;
    };
    auto columns = [&]() { restore(start); cursor.moveArea = AREA_COLUMNS; };
    // L, as its handler's guard has it
    columns();
    if (table.deckCount) {
        turnDeck();
        keep(SOLVER_TURN, 0, 0, 0);
    }
    for (int c = 0; c < 7; ++c) {
        // R on the column
        columns();
        cursor.cursorColumn = (int16_t)c;
        cursor.cursorRow = 0;
        const int before = up();
        sendToFoundation();
        if (up() > before)
            keep(SOLVER_COLUMN_UP, c, 0, 0);
        // B on every row, then B over every other column
        for (int r = 0; r < 15; ++r) {
            for (int to = 0; to < 7; ++to) {
                columns();
                cursor.cursorColumn = (int16_t)c;
                cursor.cursorRow = (int16_t)r;
                liftOrDrop();
                if (!table.holding)
                    break;
                cursor.cursorColumn = (int16_t)to;
                if (dropHand((uint8_t)to, 1))
                    keep(SOLVER_RUN, c, r, to);
            }
        }
    }
    // Y, as its handler's guard has it, then R or B
    columns();
    if (table.isDeck) {
        takeWasteCard();
        const int before = up();
        sendToFoundation();
        if (up() > before)
            keep(SOLVER_WASTE_UP, 0, 0, 0);
        for (int to = 0; to < 7; ++to) {
            columns();
            takeWasteCard();
            cursor.cursorColumn = (int16_t)to;
            if (dropHand((uint8_t)to, 1))
                keep(SOLVER_WASTE_TO_COLUMN, 0, 0, to);
        }
    }
    // B on each foundation that holds cards, then B over every column
    for (int f = 0; f < 4; ++f)
        for (int to = 0; to < 7; ++to) {
            columns();
            if (table.foundationCount[f] == 0)
                break;
            const int suit = table.foundations[f][0].kind - 1;
            cursor.moveArea = AREA_FOUNDATIONS;
            cursor.foundationCursor = (int16_t)f;
            liftOrDrop();
            cursor.cursorColumn = (int16_t)to;
            if (table.holding && dropHand((uint8_t)to, 1))
                keep(SOLVER_FOUNDATION_DOWN, suit, 0, to);
        }
    restore(start);
    return accepted;
}

// Compares the two move sets in the position the records hold; "" when equal.
std::string compareMoves()
{
    table.holding = 0;
    cursor.moveArea = AREA_COLUMNS;
    SolverPosition position;
    solverReadTable(&table, &position);
    SolverMove moves[SOLVER_MAX_MOVES];
    const uint16_t n = solverListMoves(&position, moves, SOLVER_MAX_MOVES);
    std::map<Key, SolverPosition> byGame;
    {
        StdoutCapture quiet;
        byGame = acceptedByGame();
    }
    std::ostringstream faults;
    std::set<Key> listed;
    for (uint16_t i = 0; i < n; ++i) {
        const Key k = keyOf(moves[i]);
        listed.insert(k);
        SolverPosition after = position;
        solverApplyMove(&after, &moves[i]);
        auto found = byGame.find(k);
        if (found == byGame.end())
            faults << "the solver's move " << std::get<0>(k) << '/' << std::get<1>(k) << '/' << std::get<2>(k)
                   << '/' << std::get<3>(k) << " is refused by the game\n";
        else if (!same(after, found->second))
            faults << "move " << std::get<0>(k) << '/' << std::get<1>(k) << '/' << std::get<2>(k) << '/'
                   << std::get<3>(k) << " ends elsewhere:\n" << describe(after) << "the game:\n"
                   << describe(found->second);
    }
    for (const auto &entry : byGame)
        if (!listed.count(entry.first))
            faults << "the game accepts " << std::get<0>(entry.first) << '/' << std::get<1>(entry.first) << '/'
                   << std::get<2>(entry.first) << '/' << std::get<3>(entry.first) << ", the solver does not list it\n";
    if (faults.str().empty())
        return "";
    return describe(position) + faults.str();
}

class SolverMoves : public ::testing::Test {
protected:
    void TearDown() override { std::memset(&buttons, 0, sizeof buttons); }
};

// Positions of games played from the deal by the soak's random presses.
TEST_F(SolverMoves, AreTheGamesInPositionsOfRandomPlay)
{
    int positions = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        startMashGame(seed);
        for (int chunk = 0; chunk < 20; ++chunk) {
            RandomBytes bytes(seed * 1000 + chunk, 80);
            MashOptions options;
            options.keepGame = true;
            const MashResult result = mash(bytes, options);
            ASSERT_EQ("", result.fault) << result.lastAction;
            const Records played = save();
            ASSERT_EQ("", compareMoves()) << "seed " << seed << ", chunk " << chunk;
            restore(played);
            ++positions;
        }
    }
    EXPECT_EQ(800, positions);
}

// Positions laid out as a long game leaves them: full columns, cards up,
// an empty deck; every kind of move comes up among them.
TEST_F(SolverMoves, AreTheGamesInLateGamePositions)
{
    int kinds[6] = {0, 0, 0, 0, 0, 0};
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
        startMashLateGame(seed, seed * 7 + 3);
        ASSERT_EQ("", compareMoves()) << "layout " << seed;
        SolverPosition position;
        solverReadTable(&table, &position);
        SolverMove moves[SOLVER_MAX_MOVES];
        const uint16_t n = solverListMoves(&position, moves, SOLVER_MAX_MOVES);
        for (uint16_t i = 0; i < n; ++i)
            kinds[moves[i].kind] += 1;
    }
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_GT(kinds[kind], 20) << "moves of kind " << kind;
}

} // namespace
