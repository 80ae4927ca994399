// The run and drop rules: what B lifts (with the run test's printed lines),
// what the arrow's test answers, and what a drop changes.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input.h"
#include "render.h"
#include "rules.h"
#include "shell.h"
#include "tableFixtures.h"
#include "testSupport.h"

namespace {

// Each test builds a table by hand and then either plays the lift and drop through B presses or
// calls dropHand directly. The fixture starts from a cleared table, so only the piles a test sets
// up are in play. RunTest feeds columns to the lift, and DropTest fills in a carried hand and asks
// for the answer alone. The plain tests chain both halves: B lifts, the cursor walks to a target
// and B drops. They share the global table and cursor, so piles are set and saved before the
// cursor is placed and a button pressed.
class MovesTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        clearTable();
    }
    void walkTo(int column)
    {
        // Only steps to the right are used, so a target left of the cursor is reached by wrapping
        // round, as in going from column 3 to column 0. Seven tries are one lap of the columns,
        // which ends the loop if the target is never reached.
        for (int i = 0; i < 7 && cursor.cursorColumn != column; ++i)
            step(BUTTON_RIGHT);
        ASSERT_EQ(cursor.cursorColumn, column);
    }
};

struct RunCase {
    const char *name;
    std::vector<Card> column;
    int row;
    // Cards are printed from the last one upwards, each before it is compared with the card it
    // lies on. The card at `row` lies on nothing in the run and is not printed: a king, queen and
    // jack lifted from row 0 print Num=10, then Num=11. A failing pair ends the list.
    std::string lines;
    bool lifted;
};

class RunTest : public MovesTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunTest, BLiftsOnlyARunAndPrintsEachCardExamined)
{
    const RunCase &c = GetParam();
    setColumn(3, c.column);
    fillColumn(5, 2);
    saveTable();
    at(3, c.row);
    EXPECT_EQ(tapQuietly(BUTTON_B), c.lines);
    EXPECT_EQ(table.holding, c.lifted ? 1 : 0);
    EXPECT_EQ(table.columnCount[3], c.column.size());  // lifting only copies
    if (c.lifted) {
        EXPECT_EQ(table.holdColumn, 3);
        EXPECT_EQ(table.holdRow, c.row);
        // The hand takes everything from the chosen row to the end: four cards lifted at row 2
        // give a hand of two.
        ASSERT_EQ(table.handCount, c.column.size() - c.row);
        for (int i = 0; i < table.handCount; ++i) {
            EXPECT_EQ(table.hand[i].kind, c.column[c.row + i].kind);
            EXPECT_EQ(table.hand[i].num, c.column[c.row + i].num);
        }
    }
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunTest,
    ::testing::Values(
        RunCase{"TheTopCardAlone", {faceDown(KIND_CLUB, 2), card(KIND_SPADE, 4)}, 1,
                "Straight OK!\n", true},
        RunCase{"KingQueenJack",
                {card(KIND_SPADE, 12), card(KIND_HEART, 11), card(KIND_CLUB, 10)}, 0,
                "Kind=4/Num=10\nKind=1/Num=11\nStraight OK!\n", true},
        RunCase{"FromTheMiddle",
                {faceDown(KIND_HEART, 0), card(KIND_CLUB, 9), card(KIND_HEART, 8),
                 card(KIND_SPADE, 7)},
                2, "Kind=3/Num=7\nStraight OK!\n", true},
        RunCase{"AFaceDownCard", {faceDown(KIND_DIAMOND, 5), card(KIND_SPADE, 4)}, 0,
                "Kind=3/Num=4\nStraight no!\n", false},
        RunCase{"ASameColourPairAboveGoodOnes",
                {card(KIND_HEART, 7), card(KIND_HEART, 6), card(KIND_CLUB, 5),
                 card(KIND_DIAMOND, 4)},
                0, "Kind=2/Num=4\nKind=4/Num=5\nKind=1/Num=6\nStraight no!\n", false},
        RunCase{"TwoReds", {card(KIND_DIAMOND, 5), card(KIND_HEART, 4)}, 0,
                "Kind=1/Num=4\nStraight no!\n", false},
        RunCase{"TwoBlacks", {card(KIND_SPADE, 5), card(KIND_CLUB, 4)}, 0,
                "Kind=4/Num=4\nStraight no!\n", false},
        RunCase{"ARankGap", {card(KIND_SPADE, 8), card(KIND_HEART, 6)}, 0,
                "Kind=1/Num=6\nStraight no!\n", false},
        RunCase{"Rising", {card(KIND_SPADE, 6), card(KIND_HEART, 7)}, 0,
                "Kind=1/Num=7\nStraight no!\n", false}),
    [](const ::testing::TestParamInfo<RunCase> &info) { return info.param.name; });

// The drop test as the arrow asks it: the answer, and nothing changed or
// printed either way.
struct DropCase {
    const char *name;
    int targetCount;  // cards in the target column, the top one given below
    // Ignored when targetCount is 0; those cases pass card(0, 0) as a filler.
    Card top;
    std::vector<Card> hand;
    int moveArea;
    // This counts only when moveArea is AREA_COLUMNS. For a waste or foundation card it may still
    // hold the column of an earlier lift, which must not block a drop there.
    int holdColumn;
    bool accepted;
};

class DropTest : public MovesTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, TheTestModeAnswersAndChangesNothing)
{
    const DropCase &c = GetParam();
    fillColumn(2, c.targetCount);
    // An empty target has no top card, and the index below would be -1.
    if (c.targetCount > 0)
        table.columns[2][c.targetCount - 1] = c.top;
    fillColumn(4, 5);
    for (size_t i = 0; i < c.hand.size(); ++i)
        table.hand[i] = c.hand[i];
    table.handCount = (uint8_t)c.hand.size();
    // The carried state is written directly instead of being lifted with B, so a case can combine
    // hands and origins freely.
    table.holding = 1;
    table.holdColumn = (int16_t)c.holdColumn;
    table.holdRow = 1;
    cursor.moveArea = (int8_t)c.moveArea;
    const Table before = table;
    // Neither valid answer is 2, so a call that never stores its result fails in both kinds of
    // case.
    uint8_t answer = 2;
    EXPECT_EQ(printed([&answer] { answer = dropHand(2, 0); }), "");
    EXPECT_EQ(answer, c.accepted ? 1 : 0);
    EXPECT_EQ(std::memcmp(&before, &table, sizeof table), 0);
}

// Ranks count from 0, so num 6 is a seven. The three cards form a valid run in this order.
const Card redSeven = card(KIND_HEART, 6), blackSix = card(KIND_CLUB, 5),
           redFive = card(KIND_DIAMOND, 4);

// In the size cases rank and colour fit, so the count alone decides: 12 + 3 = 15 and 14 + 1 = 15
// are accepted, 13 + 3 = 16 and 15 + 1 = 16 refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, DropTest,
    ::testing::Values(
        DropCase{"OntoABlackEight", 3, card(KIND_SPADE, 7), {redSeven}, AREA_COLUMNS, 4, true},
        DropCase{"OntoARedEight", 3, card(KIND_DIAMOND, 7), {redSeven}, AREA_COLUMNS, 4, false},
        DropCase{"OntoABlackNine", 3, card(KIND_SPADE, 8), {redSeven}, AREA_COLUMNS, 4, false},
        DropCase{"OntoABlackSeven", 3, card(KIND_SPADE, 6), {redSeven}, AREA_COLUMNS, 4, false},
        DropCase{"OntoAFaceDownEight", 3, faceDown(KIND_SPADE, 7), {redSeven}, AREA_COLUMNS, 4,
                 false},
        DropCase{"BackOntoItsOwnColumn", 3, card(KIND_SPADE, 7), {redSeven}, AREA_COLUMNS, 2,
                 false},
        DropCase{"TheWasteCardOntoTheColumnOfAnEarlierLift", 3, card(KIND_SPADE, 7), {redSeven},
                 AREA_WASTE, 2, true},
        DropCase{"AFoundationCardOntoTheColumnOfAnEarlierLift", 3, card(KIND_CLUB, 7),
                 {redSeven}, AREA_FOUNDATIONS, 2, true},
        DropCase{"AKingOntoAnEmptyColumn", 0, card(0, 0), {card(KIND_DIAMOND, 12)}, AREA_COLUMNS,
                 4, true},
        DropCase{"AKingsRunOntoAnEmptyColumn", 0, card(0, 0),
                 {card(KIND_CLUB, 12), card(KIND_HEART, 11)}, AREA_COLUMNS, 4, true},
        DropCase{"AQueenOntoAnEmptyColumn", 0, card(0, 0), {card(KIND_SPADE, 11)}, AREA_COLUMNS,
                 4, false},
        DropCase{"ThreeCardsOntoTwelve", 12, card(KIND_SPADE, 7), {redSeven, blackSix, redFive},
                 AREA_COLUMNS, 4, true},
        DropCase{"ThreeCardsOntoThirteen", 13, card(KIND_SPADE, 7),
                 {redSeven, blackSix, redFive}, AREA_COLUMNS, 4, false},
        DropCase{"OneCardOntoFourteen", 14, card(KIND_SPADE, 7), {redSeven}, AREA_WASTE, 4, true},
        DropCase{"OneCardOntoFifteen", 15, card(KIND_SPADE, 7), {redSeven}, AREA_WASTE, 4, false}),
    [](const ::testing::TestParamInfo<DropCase> &info) { return info.param.name; });

TEST_F(MovesTest, ADropAppendsTheRunTurnsTheUncoveredCardAndPutsTheCursorOnTop)
{
    setColumn(1, {faceDown(KIND_CLUB, 2), card(KIND_HEART, 6), card(KIND_CLUB, 5)});
    fillColumn(4, 4);
    table.columns[4][3] = card(KIND_SPADE, 7);
    saveTable();
    at(1, 1);
    tapQuietly(BUTTON_B);
    ASSERT_EQ(table.holding, 1);
    // Taken after the lift, so the comparison also covers the hand and the hold fields, which a
    // refused drop must leave as they are.
    const Table lifted = table;
    EXPECT_EQ(tapQuietly(BUTTON_B), "");  // back onto its own column: refused
    EXPECT_EQ(std::memcmp(&lifted, &table, sizeof table), 0);

    walkTo(4);
    const std::string out = tapQuietly(BUTTON_B);
    EXPECT_EQ(out, "isDeck=FALSE / MOVE=CENTER\ndeck kin=0 / num=0\n");  // one redraw
    EXPECT_EQ(table.holding, 0);
    ASSERT_EQ(table.columnCount[4], 6);
    EXPECT_EQ(table.columns[4][4].num, 6);
    EXPECT_EQ(table.columns[4][4].kind, KIND_HEART);
    EXPECT_EQ(table.columns[4][5].num, 5);
    EXPECT_EQ(table.columns[4][5].kind, KIND_CLUB);
    // The source is cut back to the row the lift began at, here 1, and the card left on its end is
    // the face-down one.
    ASSERT_EQ(table.columnCount[1], 1);
    EXPECT_EQ(table.columns[1][0].num, 2);  // turned face up
    EXPECT_EQ(cursor.moveArea, AREA_COLUMNS);
    EXPECT_EQ(cursor.cursorColumn, 4);
    EXPECT_EQ(cursor.cursorRow, 5);
    // the table redrawn and saved, the frame on the new top card
    SDL_Surface *e = expectedFromBackBuffer();
    // The frame's place follows from the cursor: x = 3 + 46 * 4 = 187 for column 4 and y = 56 + 11
    // * 5 = 111 for row 5.
    blitSprite(SPRITE_FRAME, e, 187, 111);
    drawLogoOnto(e);
    EXPECT_TRUE(screenMatches(e));
    SDL_FreeSurface(e);
}

TEST_F(MovesTest, AWholeColumnDroppedElsewhereLeavesItEmptyWithNothingTurned)
{
    setColumn(2, {card(KIND_SPADE, 12), card(KIND_HEART, 11)});
    // With no card left to uncover, turning row -1 of column 2 would reach this slot. It is
    // planted face down so that such a write would show.
    table.columns[1][14] = faceDown(KIND_CLUB, 4);  // the slot just before column 2's first
    fillColumn(6, 3);
    saveTable();
    at(2, 0);
    tapQuietly(BUTTON_B);
    ASSERT_EQ(table.handCount, 2);
    // Column 5 is empty, yet the cursor must be able to stop there while a king is carried.
    walkTo(5);
    tapQuietly(BUTTON_B);
    EXPECT_EQ(table.holding, 0);
    EXPECT_EQ(table.columnCount[2], 0);
    ASSERT_EQ(table.columnCount[5], 2);
    EXPECT_EQ(table.columns[5][0].num, 12);
    EXPECT_EQ(table.columns[5][1].num, 11);
    EXPECT_EQ(table.columns[1][14].num, 4 + FACE_DOWN);
    EXPECT_EQ(cursor.cursorColumn, 5);
    EXPECT_EQ(cursor.cursorRow, 1);
}

// Fifteen cards is the most a column holds: a run of three goes onto twelve
// but not onto thirteen, and stays carried when refused.
TEST_F(MovesTest, TheColumnLimitRefusesADropThatWouldPassFifteenCards)
{
    fillColumn(0, 13);
    // A black eight accepts the red seven by rank and colour, so only the column's length can
    // refuse the run.
    table.columns[0][12] = card(KIND_SPADE, 7);
    fillColumn(1, 12);
    table.columns[1][11] = card(KIND_CLUB, 7);
    fillColumn(2, 2);  // next to the full column: its cards stay as they are
    // Cards written past row 14 of column 1 would land in the first slots of column 2, so its
    // contents are copied here for the comparison at the end.
    const std::vector<Card> beside(table.columns[2], table.columns[2] + 2);
    setColumn(3, {card(KIND_HEART, 6), card(KIND_CLUB, 5), card(KIND_DIAMOND, 4)});
    saveTable();
    at(3, 0);
    tapQuietly(BUTTON_B);
    ASSERT_EQ(table.handCount, 3);
    walkTo(0);
    tapQuietly(BUTTON_B);
    EXPECT_EQ(table.holding, 1);
    EXPECT_EQ(table.columnCount[0], 13);
    EXPECT_EQ(table.columnCount[3], 3);
    // The refused hand is still carried, so the same run is tried on the next column without a new
    // lift.
    walkTo(1);
    tapQuietly(BUTTON_B);
    EXPECT_EQ(table.holding, 0);
    EXPECT_EQ(table.columnCount[1], 15);
    EXPECT_EQ(table.columnCount[3], 0);
    EXPECT_EQ(table.columns[1][14].num, 4);
    // Twelve cards and three more fill rows 0 to 14, and the cursor goes to the last.
    EXPECT_EQ(cursor.cursorRow, 14);
    EXPECT_EQ(table.columnCount[2], 2);
    for (int r = 0; r < 2; ++r)
        EXPECT_TRUE(table.columns[2][r].kind == beside[r].kind && table.columns[2][r].num == beside[r].num)
            << "column 2, row " << r;
}

TEST_F(MovesTest, AFoundationCardDroppedOnAColumnLowersThatFoundation)
{
    // Five hearts leave num 4 on top, which fits the black num 5 at the end of column 3.
    setFoundation(2, KIND_HEART, 5);
    setColumn(3, {faceDown(KIND_DIAMOND, 9), card(KIND_SPADE, 5)});
    saveTable();
    // From the column's first row, one step up leaves the columns for the foundation row.
    at(3, 0);
    step(BUTTON_UP);
    ASSERT_EQ(cursor.moveArea, AREA_FOUNDATIONS);
    ASSERT_EQ(cursor.foundationCursor, 2);
    tapQuietly(BUTTON_B);
    ASSERT_EQ(table.holding, 1);
    EXPECT_EQ(table.foundationCount[2], 5);  // lifting only copies
    // No step comes between the two presses: the cursor is still in the foundation row, and the
    // card goes to column 3, the column it came up from.
    tapQuietly(BUTTON_B);
    EXPECT_EQ(table.holding, 0);
    EXPECT_EQ(table.foundationCount[2], 4);
    EXPECT_EQ(table.foundations[2][4].num, 4);  // the slot keeps its card
    ASSERT_EQ(table.columnCount[3], 3);
    EXPECT_EQ(table.columns[3][2].kind, KIND_HEART);
    EXPECT_EQ(table.columns[3][2].num, 4);
    EXPECT_EQ(table.columns[3][0].num, 9 + FACE_DOWN);  // not uncovered: stays down
    EXPECT_EQ(cursor.moveArea, AREA_COLUMNS);
    EXPECT_EQ(cursor.cursorColumn, 3);
    EXPECT_EQ(cursor.cursorRow, 2);
}

}  // namespace
