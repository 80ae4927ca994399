// Sending cards up to the foundations with R through the real button
// dispatch, and the auto-play that follows: which foundation takes a card,
// what is drawn and printed, and where the cursor ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cursor.h"
#include "invariants.h"
#include "render.h"
#include "shell.h"
#include "tableLayout.h"
#include "testSupport.h"
#include "dispatchFixture.h"

namespace {

// The slide lines and the auto-play lines of a text, in order.
std::vector<std::string> slideAndLoopLines(const std::string &text)
{
    std::vector<std::string> kept;
    for (const std::string &line : splitLines(text))
        if (line.rfind("t=", 0) == 0 || line == "Loop.....")
            kept.push_back(line);
    return kept;
}

std::vector<std::string> pile(const Card *cards, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(cardName(cards[i].kind, cards[i].num));
    return names;
}
std::vector<std::string> foundation(int f) { return pile(table.foundations[f], table.foundationCount[f]); }
std::vector<std::string> column(int c) { return pile(table.columns[c], table.columnCount[c]); }

// A pixel of backBuffer as a restore puts it on the screen.
Rgb savedPixel(int x, int y)
{
    SDL_Surface *copy = savedTableCopy();
    const Rgb p = pixelAt(copy, x, y);
    SDL_FreeSurface(copy);
    return p;
}

bool isWholeScreen(const UpdateRect &r) { return r.x == 0 && r.y == 0 && r.w == 320 && r.h == 240; }

const std::vector<std::string> FOUR_LOOPS = {"Loop.....", "Loop.....", "Loop.....", "Loop....."};

class FoundationTest : public DispatchTest {
protected:
    static std::string tapR()
    {
        std::string text = down(BUTTON_R);
        up(BUTTON_R);
        return text;
    }
};

// Aces take the lowest empty foundations in the order they go up; a
// foundation emptied by taking its ace down is the lowest empty one again.
TEST_F(FoundationTest, AcesTakeTheLowestEmptyFoundationAndAnEmptiedOneAgain)
{
    Layout layout;
    layout.columns[1] = {"KS", "AD"};
    layout.columns[2] = {"QC", "AH"};
    layout.columns[3] = {"JD", "AC"};
    layout.columns[4] = {"2S"};
    layout.deck = {"AS"};
    layout.cursorColumn = 2;
    lay(layout);

    // R on the ace of hearts; auto-play then takes the ace of diamonds
    // (column 1) and the ace of clubs (column 3), each with its own slide
    std::vector<std::string> expected = {"t=6/xt=7/yt=-10", "t=13/xt=10/yt=-5", "t=9/xt=10/yt=-7"};
    expected.insert(expected.end(), FOUR_LOOPS.begin(), FOUR_LOOPS.end());
    EXPECT_EQ(expected, slideAndLoopLines(tapR()));
    EXPECT_EQ((std::vector<std::string>{"AH"}), foundation(0));
    EXPECT_EQ((std::vector<std::string>{"AD"}), foundation(1));
    EXPECT_EQ((std::vector<std::string>{"AC"}), foundation(2));
    EXPECT_EQ(0, table.foundationCount[3]);
    EXPECT_EQ(2, cursor.cursorColumn) << "auto-play gives the column back";
    EXPECT_EQ(0, cursor.cursorRow) << "on the last card of column 2";

    // the ace of diamonds back down onto the two of spades
    walkRow(-1);
    printedBy([] { holdDirection(BUTTON_RIGHT, 1); });
    ASSERT_EQ(1, cursor.foundationCursor);
    down(BUTTON_B);
    up(BUTTON_B);
    walk(4);
    down(BUTTON_B);
    up(BUTTON_B);
    ASSERT_EQ((std::vector<std::string>{"2S", "AD"}), column(4));
    ASSERT_EQ(0, table.foundationCount[1]);

    // the ace of spades from the waste goes to foundation 1; auto-play then
    // sends the ace of diamonds to foundation 3 and the two of spades onto
    // its ace
    down(BUTTON_L);
    up(BUTTON_L);
    down(BUTTON_Y);
    up(BUTTON_Y);
    EXPECT_EQ((std::vector<std::string>{"t=14/xt=10/yt=0",  // AS from the waste
                                        "t=9/xt=10/yt=-7",  // AD from column 4
                                        "Loop.....",
                                        "t=5/xt=0/yt=-10",  // 2S, uncovered in column 4
                                        "Loop.....", "Loop.....", "Loop....."}),
              slideAndLoopLines(tapR()));
    EXPECT_EQ((std::vector<std::string>{"AH"}), foundation(0));
    EXPECT_EQ((std::vector<std::string>{"AS", "2S"}), foundation(1));
    EXPECT_EQ((std::vector<std::string>{"AC"}), foundation(2));
    EXPECT_EQ((std::vector<std::string>{"AD"}), foundation(3));
    EXPECT_EQ(0, table.holding);
}

// A two goes onto the foundation of its own ace, whichever number it has.
TEST_F(FoundationTest, TwoGoesOntoItsOwnAceWhereverItIs)
{
    Layout layout;
    layout.foundations[0] = {"AD"};
    layout.foundations[1] = {"AH"};
    layout.foundations[2] = {"AS"};
    layout.columns[2] = {"KC", "2H"};
    layout.cursorColumn = 2;
    lay(layout);
    // a first cycle that moves nothing ends the auto-play
    EXPECT_EQ((std::vector<std::string>{"t=9/xt=10/yt=-7", "Loop.....", "Loop....."}),
              slideAndLoopLines(tapR()));
    EXPECT_EQ((std::vector<std::string>{"AH", "2H"}), foundation(1));
    EXPECT_EQ(1, table.foundationCount[0]);
    EXPECT_EQ(1, table.foundationCount[2]);
}

struct NothingToSend {
    const char *name;
    std::function<void()> reach;
};

void PrintTo(const NothingToSend &c, std::ostream *out) { *out << c.name; }

class RChangesNothing : public FoundationTest, public ::testing::WithParamInterface<NothingToSend> {};

// R that finds nothing to send up changes nothing, draws nothing and prints
// nothing; its handler still clears heldR.
TEST_P(RChangesNothing, NothingMovesAndNothingIsPrinted)
{
    GetParam().reach();
    const GameState before = GameState::now();
    clearRecords();
    EXPECT_EQ("", down(BUTTON_R));
    EXPECT_EQ(0, buttons.heldR);
    EXPECT_TRUE(before.sameTable(GameState::now()));
    EXPECT_TRUE(before.sameCursor(GameState::now()));
    EXPECT_TRUE(updateRects.empty());
    up(BUTTON_R);
}

Layout smallTable()
{
    Layout layout;
    layout.foundations[0] = {"AD", "2D", "3D", "4D"};
    layout.foundations[1] = {"AC"};
    layout.columns[1] = {"KH", "5H"};  // a five whose suit has no foundation
    layout.columns[2] = {"QC", "2S"};  // a two whose ace is not up
    layout.columns[3] = {"5S", "3C"};  // one rank too high for its suit
    return layout;
}

INSTANTIATE_TEST_SUITE_P(
    Situations, RChangesNothing,
    ::testing::Values(
        NothingToSend{"fiveOfAnotherSuit", [] { Layout l = smallTable(); l.cursorColumn = 1; lay(l); }},
        NothingToSend{"twoWithoutItsAce", [] { Layout l = smallTable(); l.cursorColumn = 2; lay(l); }},
        NothingToSend{"rankTooHigh", [] { Layout l = smallTable(); l.cursorColumn = 3; lay(l); }},
        NothingToSend{"cursorOnTheFoundationRow", [] {
            Layout l = smallTable();
            l.columns[2] = {"5D"};  // would fit, but the cursor is above it
            l.cursorColumn = 2;
            lay(l);
            printedBy([] { walkToRow(-1); });
            ASSERT_EQ(AREA_FOUNDATIONS, cursor.moveArea);
        }},
        NothingToSend{"carriedWasteCardThatFitsNowhere", [] {
            Layout l = smallTable();
            l.columns[4] = {"5D"};  // fits, but the carried waste card is the candidate
            l.deck = {"9H"};
            l.deckPos = 0;
            l.cursorColumn = 4;
            lay(l);
            printedBy([] { tap(BUTTON_Y); });
            ASSERT_EQ(AREA_WASTE, cursor.moveArea);
        }},
        NothingToSend{"carriedFoundationCard", [] {
            Layout l = smallTable();
            l.cursorColumn = 1;
            lay(l);
            printedBy([] {
                walkToRow(-1);
                tap(BUTTON_B);
            });
            ASSERT_EQ(1, table.holding);
        }}),
    [](const ::testing::TestParamInfo<NothingToSend> &info) { return info.param.name; });

// The two of hearts goes up from a column and auto-play sends the three of
// hearts after it from the waste, each card with its own slide. The card
// under the two is turned up after its slide, and each source is taken and
// saved before its slide starts.
TEST_F(FoundationTest, TwoOfHeartsThenAutoPlayTakesTheThreeFromTheWaste)
{
    Layout layout;
    layout.foundations[0] = {"AS"};
    layout.foundations[1] = {"AH"};
    layout.columns[2] = {"#9C", "2H"};
    layout.deck = {"3H"};
    layout.deckPos = 0;
    layout.cursorColumn = 2;
    lay(layout);
    const Table before = table;

    // what the display is sent during each slide, against the table's state
    static std::vector<std::string> faults;
    static int slideUpdates;
    faults.clear();
    slideUpdates = 0;
    updateRectHook = [](const UpdateRect &rect) {
        if (isWholeScreen(rect))
            return;
        const int k = slideUpdates++;
        if (k < 10) {  // the two of hearts: 9 positions and the final update
            if (table.columns[2][0].num != 108)
                faults.push_back("9C turned before the slide ended, at update " + std::to_string(k));
            if (table.columnCount[2] != 1 || table.foundationCount[1] != 2)
                faults.push_back("the move is not recorded before the slide");
            // the two's place in the saved table shows the background below the nine
            const Rgb saved = savedPixel(96 + 18, 11 + 57 + 44);
            const Rgb bg = pixelAt(background, 96 + 18, 11 + 57 + 44);
            if (!(saved == onScreen(bg.r, bg.g, bg.b)))
                faults.push_back("the two's old place is not saved without it");
        } else {  // the three of hearts from the waste
            if (table.deckCount != 23 || table.isDeck != 0)
                faults.push_back("the waste card is not taken before its slide");
            const Rgb saved = savedPixel(46 + 18, 3 + 44);
            if (!(saved == onScreen(0, 166, 80)))
                faults.push_back("the emptied waste is not saved before the slide");
        }
    };
    clearRecords();
    const std::string printed = tapR();
    updateRectHook = nullptr;
    EXPECT_EQ(std::vector<std::string>(), faults);

    const std::string threeShowing = "isDeck=TRUE / MOVE=CENTER\ndeck kin=1 / num=2\n";
    EXPECT_EQ("t=9/xt=10/yt=-7\n" + threeShowing + threeShowing + dumpLine(before.deck) +
                  dumpLine(table.deck) + deckLines() + "t=14/xt=10/yt=0\n" + deckLines() +
                  "Loop.....\nLoop.....\nLoop.....\nLoop.....\n",
              printed);
    EXPECT_EQ((std::vector<std::string>{"AH", "2H", "3H"}), foundation(1));
    EXPECT_EQ((std::vector<std::string>{"9C"}), column(2)) << "the uncovered card is turned up";
    EXPECT_EQ(0, table.isDeck);
    EXPECT_EQ(23, table.deckCount);

    // the column move presents its column, slides, presents the table twice;
    // the waste move slides and presents; the cursor is presented last
    std::vector<std::string> kinds;
    for (const UpdateRect &r : updateRects)
        kinds.push_back(isWholeScreen(r) ? "screen" : "part");
    std::vector<std::string> expectedKinds = {"screen"};
    expectedKinds.insert(expectedKinds.end(), 10, "part");
    expectedKinds.insert(expectedKinds.end(), 2, "screen");
    expectedKinds.insert(expectedKinds.end(), 15, "part");
    expectedKinds.insert(expectedKinds.end(), 2, "screen");
    EXPECT_EQ(expectedKinds, kinds);
    ASSERT_EQ(30u, updateRects.size());
    EXPECT_EQ(36, updateRects[13].x) << "the three starts at the waste";
    EXPECT_EQ(152, updateRects[27].x) << "and ends around foundation 1";

    EXPECT_EQ(2, cursor.cursorColumn);
    EXPECT_EQ(0, cursor.cursorRow);
    EXPECT_EQ(AREA_COLUMNS, cursor.moveArea);
}

// Auto-play offers the waste card first and then the columns from 0 to 6,
// each once per pass; a card made playable later in a pass waits for the
// next pass, and a pass that moved a card starts another cycle.
TEST_F(FoundationTest, AutoPlayOffersTheWasteThenColumnsZeroToSixEachPass)
{
    Layout layout;
    layout.columns[0] = {"KC", "2D"};
    layout.columns[1] = {"QH", "4S"};
    layout.columns[2] = {"JC", "AD"};
    layout.columns[3] = {"TD", "AS"};
    layout.deck = {"3S", "2S"};
    layout.deckPos = 1;
    layout.cursorColumn = 3;
    lay(layout);
    EXPECT_EQ((std::vector<std::string>{"t=6/xt=0/yt=-10",                      // AS, sent by R
                                        "t=9/xt=10/yt=0", "t=9/xt=10/yt=-7",    // 2S, AD
                                        "Loop.....",                            //
                                        "t=9/xt=10/yt=0", "t=18/xt=10/yt=-3",   // 3S, 2D
                                        "t=9/xt=10/yt=-7",                      // 4S
                                        "Loop.....", "Loop.....", "Loop....."}),
              slideAndLoopLines(tapR()));
    EXPECT_EQ((std::vector<std::string>{"AS", "2S", "3S", "4S"}), foundation(0));
    EXPECT_EQ((std::vector<std::string>{"AD", "2D"}), foundation(1));
    EXPECT_EQ(3, cursor.cursorColumn);
    EXPECT_EQ(0, cursor.cursorRow);
}

// A run is carried: R on a card that fits nowhere leaves the hand exactly as
// it was; R on a column whose top card fits sends that card up and ends the
// carry, the run staying where it lay.
TEST_F(FoundationTest, RWhileCarryingARun)
{
    Layout layout;
    layout.columns[1] = {"#4C", "9C", "8H", "7S"};
    layout.columns[3] = {"5S"};
    layout.columns[4] = {"KD", "AH"};
    layout.cursorColumn = 1;
    lay(layout);
    walkRow(1);
    down(BUTTON_B);
    up(BUTTON_B);
    walk(3);
    const GameState carrying = GameState::now();
    clearRecords();
    EXPECT_EQ("", tapR());
    EXPECT_TRUE(carrying.sameTable(GameState::now())) << "hand[0] is put back";
    EXPECT_TRUE(carrying.sameCursor(GameState::now()));
    EXPECT_TRUE(updateRects.empty());

    walk(4);
    EXPECT_EQ((std::vector<std::string>{"t=6/xt=-7/yt=-10", "Loop.....", "Loop....."}),
              slideAndLoopLines(tapR()));
    EXPECT_EQ(0, table.holding);
    EXPECT_EQ((std::vector<std::string>{"AH"}), foundation(0));
    EXPECT_EQ((std::vector<std::string>{"#4C", "9C", "8H", "7S"}), column(1));
    EXPECT_EQ(4, cursor.cursorColumn);
    EXPECT_EQ(0, cursor.cursorRow);
}

// The carried waste card sent up slides from the waste to foundation 0: the
// card is shown at x 46, 56, ... 126 and then at 142. R clears only its own
// flag: the Y still held lifts the next waste card at the next button-down.
TEST_F(FoundationTest, WasteCardSlidesToFoundation0AndYStaysHeld)
{
    Layout layout;
    layout.columns[2] = {"5S"};
    layout.deck = {"9H", "AH"};
    layout.deckPos = 1;
    layout.cursorColumn = 2;
    lay(layout);

    static std::vector<std::string> faults;
    static int slideUpdates;
    faults.clear();
    slideUpdates = 0;
    down(BUTTON_Y);
    ASSERT_EQ(AREA_WASTE, cursor.moveArea);
    clearRecords();
    updateRectHook = [](const UpdateRect &rect) {
        if (isWholeScreen(rect))
            return;
        const int k = slideUpdates++;
        const int x = k < 9 ? 46 + 10 * k : 142;
        SDL_Surface *expected = savedTableCopy();
        drawCard(expected, (int16_t)x, 3, KIND_HEART, 0, 0);
        const std::string diff = firstDifference(screen, expected, x, 3, 36, 49);
        if (!diff.empty())
            faults.push_back("the ace at x " + std::to_string(x) + ": " + diff);
        SDL_FreeSurface(expected);
    };
    const std::string printed = down(BUTTON_R);
    updateRectHook = nullptr;
    EXPECT_EQ((std::vector<std::string>{"t=9/xt=10/yt=0", "Loop.....", "Loop....."}),
              slideAndLoopLines(printed));
    EXPECT_EQ(std::vector<std::string>(), faults);
    ASSERT_EQ(13u, updateRects.size());
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(36 + 10 * k, updateRects[k].x);
        EXPECT_EQ(3, updateRects[k].y);
        EXPECT_EQ(56, updateRects[k].w);
        EXPECT_EQ(49, updateRects[k].h);
    }
    EXPECT_EQ(106, updateRects[9].x);
    EXPECT_EQ(0, updateRects[9].y);
    EXPECT_EQ(108, updateRects[9].w);
    EXPECT_EQ(101, updateRects[9].h);
    for (size_t k = 10; k < updateRects.size(); ++k)
        EXPECT_TRUE(isWholeScreen(updateRects[k])) << "update " << k;
    EXPECT_EQ((std::vector<std::string>{"AH"}), foundation(0));
    EXPECT_EQ(0, table.holding);
    EXPECT_EQ(0, buttons.heldR);
    EXPECT_EQ(1, buttons.heldY);

    // the next button-down of any kind: Y, still held, lifts the nine
    down(BUTTON_DOWN_RIGHT);
    EXPECT_EQ(1, table.holding);
    EXPECT_EQ(AREA_WASTE, cursor.moveArea);
    EXPECT_EQ("9H", cardName(table.hand[0].kind, table.hand[0].num));
    up(BUTTON_DOWN_RIGHT);
    up(BUTTON_R);
    up(BUTTON_Y);
}

// R acts once per press: while it stays held, a card that comes to fit later
// (here the ace of spades, taken down onto a column) is not sent up by the
// later button-down events.
TEST_F(FoundationTest, HeldRDoesNotActAgain)
{
    Layout layout;
    layout.foundations[0] = {"AS"};
    layout.columns[2] = {"2D"};
    layout.columns[3] = {"#KH", "AH"};
    layout.cursorColumn = 3;
    lay(layout);
    down(BUTTON_R);
    ASSERT_EQ((std::vector<std::string>{"AH"}), foundation(1));
    ASSERT_EQ(0, buttons.heldR);

    walkRow(-1);  // onto foundation 0
    down(BUTTON_B);
    up(BUTTON_B);
    walk(2);
    down(BUTTON_B);
    up(BUTTON_B);
    ASSERT_EQ((std::vector<std::string>{"2D", "AS"}), column(2));
    down(BUTTON_DOWN_RIGHT);
    up(BUTTON_DOWN_RIGHT);
    EXPECT_EQ((std::vector<std::string>{"2D", "AS"}), column(2));
    EXPECT_EQ(0, table.foundationCount[0]);
    up(BUTTON_R);
}

// A column emptied by the move turns nothing; the cursor then goes to the
// nearest column that holds cards, the left one first.
TEST_F(FoundationTest, EmptiedColumnSendsTheCursorToTheNearestColumn)
{
    Layout layout;
    layout.columns[1] = {"9C"};
    layout.columns[2] = {"AH"};
    layout.columns[3] = {"8D"};
    layout.cursorColumn = 2;
    lay(layout);
    // the slot just before the emptied column's first is a dead one of
    // column 1: no card is turned up there
    table.columns[1][14] = Card{KIND_SPADE, (uint8_t)(FACE_DOWN + 4)};
    tapR();
    EXPECT_EQ(FACE_DOWN + 4, table.columns[1][14].num) << "nothing turned up outside column 2";
    EXPECT_EQ(0, table.columnCount[2]);
    EXPECT_EQ(1, cursor.cursorColumn);
    EXPECT_EQ(0, cursor.cursorRow);
    EXPECT_EQ(AREA_COLUMNS, cursor.moveArea);
}

} // namespace
