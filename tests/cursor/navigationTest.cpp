// How the cursor walks the columns and the foundation row: steps come from
// stick events and loop passes, the table is set up directly.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cursor.h"
#include "input.h"
#include "rules.h"
#include "shell.h"
#include "tableFixtures.h"
#include "testSupport.h"

namespace {

using Counts = std::array<int, 7>;

class NavigationTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        clearTable();
    }
    void columns(const Counts &counts)
    {
        for (int c = 0; c < 7; ++c)
            fillColumn(c, counts[c]);
        saveTable();
    }
};

#define EXPECT_CURSOR(column, row)                  \
    do {                                            \
        EXPECT_EQ(cursor.moveArea, AREA_COLUMNS);   \
        EXPECT_EQ(cursor.cursorColumn, column);     \
        EXPECT_EQ(cursor.cursorRow, row);           \
    } while (0)

TEST_F(NavigationTest, SidewaysStepsWrapAroundAtBothEdges)
{
    columns({3, 3, 3, 3, 3, 3, 3});
    at(6, 1);
    step(BUTTON_RIGHT);
    EXPECT_CURSOR(0, 1);
    step(BUTTON_LEFT);
    EXPECT_CURSOR(6, 1);
    step(BUTTON_LEFT);
    EXPECT_CURSOR(5, 1);
}

TEST_F(NavigationTest, SelectColumnFoldsAnyIndexIntoTheColumns)
{
    columns({1, 2, 3, 4, 5, 6, 7});
    const struct { int given, column; } cases[] = {
        {-1, 6}, {-2, 6}, {-128, 6}, {7, 0}, {8, 0}, {127, 0}, {3, 3}};
    for (const auto &c : cases) {
        at(2, 0);
        selectColumn((int8_t)c.given);
        EXPECT_EQ(cursor.cursorColumn, c.column) << "selectColumn(" << c.given << ")";
    }
}

struct SkipCase {
    Counts counts;
    int from;
    int direction;
    int column;
};

class SkipTest : public NavigationTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipTest, EmptyColumnsAreSkippedInTheDirectionOfTravel)
{
    const SkipCase &c = GetParam();
    columns(c.counts);
    at(c.from, 0);
    step(c.direction);
    EXPECT_CURSOR(c.column, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkipTest,
    ::testing::Values(SkipCase{{1, 0, 0, 4, 5, 6, 7}, 0, BUTTON_RIGHT, 3},
                      SkipCase{{1, 2, 3, 4, 5, 6, 0}, 0, BUTTON_LEFT, 5},
                      SkipCase{{0, 2, 3, 4, 5, 6, 7}, 1, BUTTON_LEFT, 6},
                      SkipCase{{0, 2, 3, 4, 5, 0, 0}, 4, BUTTON_RIGHT, 1},
                      // the only column that holds cards: the search comes back to it
                      SkipCase{{0, 0, 0, 0, 5, 0, 0}, 4, BUTTON_RIGHT, 4},
                      SkipCase{{0, 0, 0, 0, 5, 0, 0}, 4, BUTTON_LEFT, 4}));

TEST_F(NavigationTest, TheRowIsKeptWhereItFitsAndClampedWhereItDoesNot)
{
    columns({9, 3, 9, 1, 1, 1, 1});
    at(0, 5);
    step(BUTTON_RIGHT);
    EXPECT_CURSOR(1, 2);
    step(BUTTON_RIGHT);
    EXPECT_CURSOR(2, 2);
}

TEST_F(NavigationTest, VerticalStepsStayWithinTheColumnAndReachFaceDownCards)
{
    columns({1, 1, 1, 1, 4, 1, 1});
    at(4, 2);
    step(BUTTON_DOWN);
    EXPECT_CURSOR(4, 3);
    step(BUTTON_DOWN);
    EXPECT_CURSOR(4, 3);  // the last card
    step(BUTTON_UP);
    step(BUTTON_UP);
    ASSERT_GT(table.columns[4][1].num, 99);
    EXPECT_CURSOR(4, 1);
    step(BUTTON_UP);
    ASSERT_GT(table.columns[4][0].num, 99);
    EXPECT_CURSOR(4, 0);
}

TEST_F(NavigationTest, ACarriedHandWalksOverEmptyColumnsAndIgnoresUpAndDown)
{
    columns({1, 1, 0, 0, 1, 1, 1});
    setColumn(1, {faceDown(KIND_HEART, 3), card(KIND_SPADE, 12), card(KIND_HEART, 11)});
    saveTable();
    at(1, 1);
    tapQuietly(BUTTON_B);  // lifts the king and the queen
    ASSERT_EQ(table.holding, 1);
    step(BUTTON_RIGHT);
    EXPECT_CURSOR(2, 1);
    step(BUTTON_RIGHT);
    EXPECT_CURSOR(3, 1);
    step(BUTTON_UP);
    EXPECT_CURSOR(3, 1);
    step(BUTTON_DOWN);
    step(BUTTON_DOWN);
    EXPECT_CURSOR(3, 1);
    step(BUTTON_LEFT);
    EXPECT_CURSOR(2, 1);
    EXPECT_EQ(table.holding, 1);
}

TEST_F(NavigationTest, RelocateCursorTakesTheLastCardOfTheNearestColumn)
{
    const struct {
        Counts counts;
        int column;
        int toColumn, toRow;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 7}, 3, 3, 3},
        {{1, 2, 3, 0, 5, 6, 7}, 3, 2, 2},    // the left one wins at equal distance
        {{1, 2, 0, 0, 5, 6, 7}, 3, 4, 4},
        {{0, 0, 0, 0, 0, 6, 0}, 3, 5, 5},
        {{0, 0, 0, 0, 0, 6, 7}, 0, 5, 5},    // no wrapping round to column 6
        {{0, 0, 0, 0, 0, 0, 7}, 0, 6, 6},    // the search reaches the far right
        {{1, 0, 0, 0, 0, 0, 0}, 6, 0, 0},
        {{0, 0, 0, 0, 0, 0, 0}, 4, 4, 100},  // nothing to go to
    };
    for (const auto &c : cases) {
        clearTable();
        columns(c.counts);
        at(c.column, 0);
        SCOPED_TRACE("relocateCursor(" + std::to_string(c.column) + ")");
        relocateCursor((int8_t)c.column);
        EXPECT_CURSOR(c.toColumn, c.toRow);
    }
}

class FoundationRowTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        columns({1, 2, 3, 4, 5, 6, 7});
    }
    // On the foundation row the cursor keeps the column it left and a
    // negative row (-1 after a step up from row 0).
    void expectOnFoundation(int f, int column, int row = -1)
    {
        EXPECT_EQ(cursor.moveArea, AREA_FOUNDATIONS);
        EXPECT_EQ(cursor.foundationCursor, f);
        EXPECT_EQ(cursor.cursorColumn, column);
        EXPECT_EQ(cursor.cursorRow, row);
    }
};

TEST_F(FoundationRowTest, TheRowLandsOnlyOnOccupiedFoundationsAndDoesNotWrap)
{
    setFoundation(1, KIND_DIAMOND, 2);
    setFoundation(3, KIND_CLUB, 1);
    saveTable();
    at(4, 0);
    step(BUTTON_UP);
    expectOnFoundation(1, 4);
    step(BUTTON_RIGHT);
    expectOnFoundation(3, 4);
    step(BUTTON_RIGHT);
    expectOnFoundation(3, 4);
    step(BUTTON_LEFT);
    expectOnFoundation(1, 4);
    step(BUTTON_LEFT);
    expectOnFoundation(1, 4);
    step(BUTTON_UP);
    expectOnFoundation(1, 4);
    // down returns to row 0 of the column it left, not to its last card
    step(BUTTON_DOWN);
    EXPECT_CURSOR(4, 0);
}

TEST_F(FoundationRowTest, TheOuterFoundationsAreFoundFromEitherSide)
{
    setFoundation(0, KIND_HEART, 1);
    setFoundation(2, KIND_SPADE, 1);
    saveTable();
    at(6, 0);
    step(BUTTON_UP);
    expectOnFoundation(0, 6);
    step(BUTTON_RIGHT);
    expectOnFoundation(2, 6);
    step(BUTTON_RIGHT);
    expectOnFoundation(2, 6);
    step(BUTTON_LEFT);
    expectOnFoundation(0, 6);
    step(BUTTON_LEFT);
    expectOnFoundation(0, 6);
}

TEST_F(FoundationRowTest, WithEveryFoundationEmptyAStepUpStaysOnRowZero)
{
    at(5, 0);
    step(BUTTON_UP);
    EXPECT_CURSOR(5, 0);
    EXPECT_EQ(buttons.dx, 0);
}

TEST_F(FoundationRowTest, SelectFoundationClampsWithoutWrapping)
{
    for (int f = 0; f < 4; ++f)
        setFoundation(f, f + 1, 1);
    cursor.moveArea = AREA_FOUNDATIONS;
    const struct { int given, f; } cases[] = {{-1, 0}, {-128, 0}, {4, 3}, {127, 3}, {2, 2}};
    for (const auto &c : cases) {
        cursor.foundationCursor = 1;
        selectFoundation((int8_t)c.given);
        EXPECT_EQ(cursor.foundationCursor, c.f) << "selectFoundation(" << c.given << ")";
    }
}

// Right and up held together on row 0: one pass moves a column right, then
// enters the foundation row with dx forced to 0; the row stays put until an
// event of any kind decodes the step again.
TEST_F(FoundationRowTest, ADiagonalPassEntersTheRowAndStopsTheSidewaysStep)
{
    setFoundation(0, KIND_HEART, 1);
    setFoundation(3, KIND_CLUB, 1);
    saveTable();
    at(1, 0);
    pressQuietly(BUTTON_RIGHT);
    pressQuietly(BUTTON_UP);
    passQuietly();
    expectOnFoundation(0, 2);
    EXPECT_EQ(buttons.dx, 0);
    passQuietly();
    passQuietly();
    expectOnFoundation(0, 2);
    pressQuietly(BUTTON_CLICK);  // any event restores dx
    EXPECT_EQ(buttons.dx, 1);
    passQuietly();
    expectOnFoundation(3, 2);
}

TEST_F(FoundationRowTest, StepDownOverAnEmptyColumnGoesStraightBackToTheRow)
{
    clearTable();
    columns({1, 2, 3, 0, 5, 6, 7});
    setFoundation(1, KIND_SPADE, 1);
    setFoundation(2, KIND_HEART, 1);
    saveTable();
    cursor.moveArea = AREA_FOUNDATIONS;
    cursor.foundationCursor = 2;
    cursor.cursorColumn = 3;
    cursor.cursorRow = -1;
    step(BUTTON_DOWN);
    expectOnFoundation(1, 3);  // entered again from the left
}

TEST_F(FoundationRowTest, TurningADeckCardFromTheRowLeavesRowMinusOneInTheColumns)
{
    setFoundation(2, KIND_SPADE, 1);
    setDeck({card(KIND_HEART, 4), card(KIND_CLUB, 9)});
    saveTable();
    at(5, 0);
    step(BUTTON_UP);
    expectOnFoundation(2, 5);
    tapQuietly(BUTTON_L);
    EXPECT_EQ(table.isDeck, 1);
    EXPECT_CURSOR(5, -1);
    step(BUTTON_DOWN);
    EXPECT_CURSOR(5, 0);

    step(BUTTON_UP);
    tapQuietly(BUTTON_L);
    EXPECT_EQ(table.deckPos, 1);
    EXPECT_CURSOR(5, -1);
    step(BUTTON_UP);  // from row -1 in the columns: on the foundation row at -1 again
    expectOnFoundation(2, 5, -1);

    // however often L and up follow each other, a step down still lands on row 0
    for (int round = 0; round < 3; ++round) {
        tapQuietly(BUTTON_L);
        step(BUTTON_UP);
        expectOnFoundation(2, 5, -1);
    }
    tapQuietly(BUTTON_L);
    EXPECT_CURSOR(5, -1);
    step(BUTTON_DOWN);
    EXPECT_EQ(cursor.moveArea, AREA_COLUMNS);
    EXPECT_CURSOR(5, 0);
}

}  // namespace
