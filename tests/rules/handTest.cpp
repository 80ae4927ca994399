// Carrying cards through the real button dispatch: Y lifts the waste card,
// B lifts a run or a foundation card and drops the hand, X puts it back.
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

bool samePiles(const Table &a, const Table &b)
{
    return std::memcmp(a.columns, b.columns, sizeof a.columns) == 0 &&
           std::memcmp(a.columnCount, b.columnCount, sizeof a.columnCount) == 0 &&
           std::memcmp(a.foundations, b.foundations, sizeof a.foundations) == 0 &&
           std::memcmp(a.foundationCount, b.foundationCount, sizeof a.foundationCount) == 0 &&
           std::memcmp(a.deck, b.deck, sizeof a.deck) == 0 && a.deckCount == b.deckCount &&
           a.deckPos == b.deckPos && a.isDeck == b.isDeck && a.showDeckBack == b.showDeckBack;
}

std::vector<std::string> handCards()
{
    std::vector<std::string> cards;
    for (int i = 0; i < table.handCount; ++i)
        cards.push_back(cardName(table.hand[i].kind, table.hand[i].num));
    return cards;
}

std::vector<std::string> columnCards(int c)
{
    std::vector<std::string> cards;
    for (int i = 0; i < table.columnCount[c]; ++i)
        cards.push_back(cardName(table.columns[c][i].kind, table.columns[c][i].num));
    return cards;
}

const UpdateRect WHOLE_SCREEN = {0, 0, 320, 240};

bool sameRects(const std::vector<UpdateRect> &expected)
{
    if (expected.size() != updateRects.size())
        return false;
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i].x != updateRects[i].x || expected[i].y != updateRects[i].y ||
            expected[i].w != updateRects[i].w || expected[i].h != updateRects[i].h)
            return false;
    return true;
}

// The screen shows this sprite at (x, y) over the saved table.
std::string spriteOnScreen(SpriteRect sprite, int x, int y)
{
    SDL_Surface *expected = savedTableCopy();
    blitSprite(sprite, expected, (int16_t)x, (int16_t)y);
    std::string diff = firstDifference(screen, expected, x, y, sprite.width, sprite.height);
    SDL_FreeSurface(expected);
    return diff;
}

// The card rows of a column on the screen are what drawColumn draws for the
// table as it stands (for a carried run: highlighted and framed).
std::string columnAsDrawn(int c)
{
    SDL_Surface *shown = savedTableCopy();
    blit(screen, shown, 0, 0, 0, 0, 320, 240);
    drawColumn((uint8_t)c, 0);
    const std::string diff = firstDifference(screen, shown, 46 * c, 55, 46, 11 * table.columnCount[c] + 40);
    blit(shown, screen, 0, 0, 0, 0, 320, 240);
    SDL_FreeSurface(shown);
    return diff;
}

// A blank pixel of the light-blue face rather than the white one.
bool lightBlue(Rgb p) { return p.r >= 190 && p.r <= 206 && p.g >= 220 && p.b >= 235; }

std::string arrowUnder(int column, bool white)
{
    return spriteOnScreen(white ? SPRITE_ARROW_WHITE : SPRITE_ARROW_BLACK, 46 * column + 17,
                          11 * table.columnCount[column] + 96);
}

using HandTest = DispatchTest;

Layout runLayout()
{
    Layout layout;
    layout.columns[1] = {"#4C", "9C", "8H", "7S"};
    layout.columns[2] = {"TS"};  // same colour as the nine: refuses the run
    layout.columns[3] = {"TH"};  // takes the run
    layout.columns[4] = {"5D"};
    layout.deck = {"QC"};
    layout.deckPos = 0;
    layout.cursorColumn = 1;
    return layout;
}

// The lift copies the run and draws it highlighted, the source keeps its
// cards through a refused drop and through the walk, and the drop appends
// the run, shortens the source and turns up the card it uncovers.
TEST_F(HandTest, LiftedRunStaysInItsColumnUntilTheDropTakesIt)
{
    lay(runLayout());
    walkRow(1);
    const GameState before = GameState::now();
    SDL_Surface *savedBefore = savedTableCopy();
    clearRecords();

    EXPECT_EQ("Kind=3/Num=6\nKind=1/Num=7\nStraight OK!\n", down(BUTTON_B));
    EXPECT_EQ(1, table.holding);
    EXPECT_EQ((std::vector<std::string>{"9C", "8H", "7S"}), handCards());
    EXPECT_EQ(1, table.holdColumn);
    EXPECT_EQ(1, table.holdRow);
    EXPECT_TRUE(samePiles(before.t, table)) << "the lift changed a pile";
    EXPECT_EQ(AREA_COLUMNS, cursor.moveArea);
    EXPECT_EQ(0, buttons.heldB) << "B acts once per press";
    EXPECT_TRUE(sameRects({WHOLE_SCREEN})) << updateRects.size() << " updates";
    // the run is drawn highlighted on the screen only; the saved table keeps
    // the plain cards
    SDL_Surface *savedNow = savedTableCopy();
    EXPECT_EQ("", firstDifference(savedBefore, savedNow, 0, 0, 320, 240));
    SDL_FreeSurface(savedNow);
    SDL_FreeSurface(savedBefore);
    EXPECT_EQ("", columnAsDrawn(1));
    EXPECT_TRUE(lightBlue(pixelAt(screen, 50 + 18, 11 * 3 + 57 + 44))) << "7S highlighted";
    EXPECT_TRUE(lightBlue(pixelAt(screen, 50 + 18, 11 * 1 + 57 + 5))) << "9C highlighted";
    EXPECT_FALSE(lightBlue(pixelAt(screen, 50 + 18, 11 * 0 + 57 + 5))) << "#4C is no part of the run";
    // over its own column the run may not be dropped
    EXPECT_EQ("", arrowUnder(1, false));

    // B is still held: walking over a column that takes the run does not drop it
    walk(3);
    EXPECT_EQ(1, table.holding);
    EXPECT_TRUE(samePiles(before.t, table));
    up(BUTTON_B);

    // a refused drop: nothing changes, nothing is drawn, the black arrow stays
    walk(2);
    EXPECT_EQ("", arrowUnder(2, false));
    const GameState carrying = GameState::now();
    clearRecords();
    EXPECT_EQ("", down(BUTTON_B));
    up(BUTTON_B);
    EXPECT_TRUE(carrying.sameTable(GameState::now()));
    EXPECT_TRUE(carrying.sameCursor(GameState::now()));
    EXPECT_TRUE(updateRects.empty());
    EXPECT_EQ("", arrowUnder(2, false));

    walk(3);
    EXPECT_EQ("", arrowUnder(3, true));
    clearRecords();
    const std::string printed = down(BUTTON_B);
    EXPECT_EQ(0, table.holding);
    EXPECT_EQ((std::vector<std::string>{"TH", "9C", "8H", "7S"}), columnCards(3));
    EXPECT_EQ((std::vector<std::string>{"4C"}), columnCards(1)) << "the uncovered card is turned up";
    EXPECT_EQ(deckLines(), printed) << "one redraw of the table";
    EXPECT_TRUE(sameRects({WHOLE_SCREEN}));
    // the cursor stands on the last card of the column that took the run
    EXPECT_EQ(3, cursor.cursorColumn);
    EXPECT_EQ(3, cursor.cursorRow);
    EXPECT_EQ("", spriteOnScreen(SPRITE_FRAME, 46 * 3 + 3, 11 * 3 + 56));
}

// X puts the hand back: no pile changes and the cursor returns to the
// column the last run was lifted from, also when the hand was the waste card.
TEST_F(HandTest, CancelReturnsTheCursorToTheHoldColumn)
{
    lay(runLayout());
    walkRow(1);
    const GameState before = GameState::now();
    down(BUTTON_B);
    up(BUTTON_B);
    walk(4);
    clearRecords();
    EXPECT_EQ("", down(BUTTON_X));
    EXPECT_EQ(0, table.holding);
    EXPECT_EQ(0, buttons.heldX) << "X acts once per press";
    EXPECT_TRUE(samePiles(before.t, table));
    EXPECT_TRUE(before.sameCursor(GameState::now())) << "back on the first card of the run";
    EXPECT_TRUE(sameRects({WHOLE_SCREEN}));
    SDL_Surface *expected = savedTableCopy();
    blitSprite(SPRITE_FRAME_HEAD, expected, 46 + 3, 11 + 56);
    EXPECT_EQ("", firstDifference(screen, expected, 0, 0, 320, 229)) << "saved table and cursor only";
    SDL_FreeSurface(expected);
    // the walk drew the run highlighted on the screen only: the saved table
    // is the table drawn anew, nothing highlighted
    SDL_Surface *saved = savedTableCopy();
    printedBy([] { redrawTable(); });
    EXPECT_EQ("", firstDifference(saved, screen, 0, 0, 320, 240)) << "the run is saved plain";
    SDL_FreeSurface(saved);
    up(BUTTON_X);

    // the waste card: carried to column 2 and put back
    walk(4);
    const GameState beforeWaste = GameState::now();
    EXPECT_EQ("isDeck=TRUE / MOVE=LEFT\ndeck kin=4 / num=11\n", down(BUTTON_Y));
    up(BUTTON_Y);
    EXPECT_EQ(AREA_WASTE, cursor.moveArea);
    EXPECT_EQ((std::vector<std::string>{"QC"}), handCards());
    EXPECT_EQ("", columnAsDrawn(4)) << "the cursor frame is taken off the column";
    EXPECT_EQ("", arrowUnder(4, false)) << "the queen may not go on the five";
    walk(2);
    EXPECT_EQ("isDeck=TRUE / MOVE=CENTER\ndeck kin=4 / num=11\n", down(BUTTON_X))
        << "the waste card is drawn again, no longer carried";
    up(BUTTON_X);
    EXPECT_EQ(0, table.holding);
    EXPECT_EQ(AREA_COLUMNS, cursor.moveArea);
    EXPECT_TRUE(samePiles(beforeWaste.t, table)) << "the deck is unchanged";
    EXPECT_FALSE(lightBlue(pixelAt(screen, 46 + 3, 3 + 25))) << "the waste card is shown plain";
    EXPECT_FALSE(lightBlue(pixelAt(backBuffer, 46 + 3, 3 + 25))) << "and saved plain";
    EXPECT_EQ(1, cursor.cursorColumn) << "on holdColumn, not on the waste";
    EXPECT_EQ(0, cursor.cursorRow) << "row 0 of the walk, kept inside column 1";
}

// X pressed with no hand stays armed: the lift of the same later event
// happens (X comes before B), and the next button-down puts the hand back.
TEST_F(HandTest, XPressedWithNoHandStaysArmedUntilAHandIsCarried)
{
    lay(runLayout());
    const GameState before = GameState::now();
    clearRecords();
    EXPECT_EQ("", down(BUTTON_X));
    EXPECT_EQ(1, buttons.heldX);
    EXPECT_TRUE(before.sameTable(GameState::now()));
    EXPECT_TRUE(updateRects.empty());

    down(BUTTON_B);
    EXPECT_EQ(1, table.holding) << "the lift of the same event stands";
    EXPECT_EQ(1, buttons.heldX);
    up(BUTTON_B);  // an up event runs no handler
    EXPECT_EQ(1, table.holding);

    down(BUTTON_DOWN_RIGHT);  // a diagonal: no step, no handler of its own
    EXPECT_EQ(0, table.holding);
    EXPECT_EQ(0, buttons.heldX);
    EXPECT_TRUE(samePiles(before.t, table));
    up(BUTTON_DOWN_RIGHT);
    up(BUTTON_X);
}

struct YWithBCase {
    const char *name;
    int column;
    bool lands;
};
void PrintTo(const YWithBCase &c, std::ostream *out) { *out << c.name; }


class YHeldWithB : public HandTest, public ::testing::WithParamInterface<YWithBCase> {};

// Y held while A blocked it; then B: in that one event the Y handler lifts
// the waste card and the B handler tries to drop it under the cursor.
TEST_P(YHeldWithB, LiftsAndDropsTheWasteCardInOneEvent)
{
    Layout layout;
    layout.columns[2] = {"9S"};
    layout.columns[3] = {"9D"};
    layout.deck = {"8H"};
    layout.deckPos = 0;
    layout.cursorColumn = GetParam().column;
    lay(layout);
    const GameState before = GameState::now();

    down(BUTTON_A);
    EXPECT_EQ("", down(BUTTON_Y)) << "a held A disables Y";
    EXPECT_EQ(0, table.holding);
    up(BUTTON_A);
    EXPECT_EQ(0, table.holding) << "no handler runs on an up event";

    const std::string printed = down(BUTTON_B);
    up(BUTTON_B);
    if (GetParam().lands) {
        EXPECT_EQ(0, table.holding);
        EXPECT_EQ((std::vector<std::string>{"9S", "8H"}), columnCards(2));
        EXPECT_EQ(23, table.deckCount);
        EXPECT_EQ(0, table.isDeck);
        Card after[24];
        std::memcpy(after, before.t.deck, sizeof after);
        for (int i = 0; i < 23; ++i)
            after[i] = before.t.deck[i + 1];
        EXPECT_EQ("isDeck=TRUE / MOVE=LEFT\ndeck kin=1 / num=7\n" + dumpLine(before.t.deck) +
                      dumpLine(after) + deckLines() + deckLines(),
                  printed);
    } else {
        EXPECT_EQ(1, table.holding);
        EXPECT_EQ(AREA_WASTE, cursor.moveArea);
        EXPECT_EQ((std::vector<std::string>{"8H"}), handCards());
        EXPECT_TRUE(samePiles(before.t, table));
        EXPECT_EQ("isDeck=TRUE / MOVE=LEFT\ndeck kin=1 / num=7\n", printed);
        EXPECT_EQ("", arrowUnder(3, false));
    }
    up(BUTTON_Y);
}

INSTANTIATE_TEST_SUITE_P(Columns, YHeldWithB,
                         ::testing::Values(YWithBCase{"accepting", 2, true}, YWithBCase{"refusing", 3, false}),
                         [](const ::testing::TestParamInfo<YWithBCase> &info) { return info.param.name; });

class WastePlayed : public HandTest, public ::testing::WithParamInterface<int> {};

// The waste card dropped on a column leaves the deck: the later cards move
// down a slot and the card turned before it shows again, or the waste
// empties when it was deck[0].
TEST_P(WastePlayed, LeavesTheDeckAndShowsTheCardBefore)
{
    const int pos = GetParam();
    Layout layout;
    layout.columns[2] = {"9S"};
    layout.deck = {"2C", "3C", "4C", "5C", "6C", "7C", "JD"};
    layout.deck[pos] = "8H";
    layout.deckPos = pos;
    layout.cursorColumn = 0;
    lay(layout);
    const GameState before = GameState::now();

    EXPECT_EQ("isDeck=TRUE / MOVE=LEFT\ndeck kin=1 / num=7\n", down(BUTTON_Y));
    up(BUTTON_Y);
    SDL_Surface *saved = savedTableCopy();
    EXPECT_EQ("", firstDifference(screen, saved, 0, 0, 86, 54)) << "the deck area as drawn is saved";
    EXPECT_TRUE(lightBlue(pixelAt(saved, 46 + 18, 3 + 44))) << "the carried waste card is highlighted";
    SDL_FreeSurface(saved);

    walk(2);
    clearRecords();
    const std::string printed = down(BUTTON_B);
    up(BUTTON_B);
    EXPECT_EQ((std::vector<std::string>{"9S", "8H"}), columnCards(2));
    EXPECT_EQ(23, table.deckCount);
    for (int i = 0; i < 23; ++i) {
        const Card expected = before.t.deck[i < pos ? i : i + 1];
        EXPECT_EQ(cardName(expected.kind, expected.num), cardName(table.deck[i].kind, table.deck[i].num))
            << "deck slot " << i;
    }
    Card after[24];
    std::memcpy(after, table.deck, sizeof after);
    EXPECT_EQ(dumpLine(before.t.deck) + dumpLine(after) + deckLines() + deckLines(), printed)
        << "the removal's two dumps, then two redraws of the table";
    EXPECT_TRUE(sameRects({WHOLE_SCREEN}));
    EXPECT_EQ(AREA_COLUMNS, cursor.moveArea);
    EXPECT_EQ(2, cursor.cursorColumn);
    EXPECT_EQ(1, cursor.cursorRow);
    EXPECT_EQ(1, table.showDeckBack);
    if (pos > 0) {
        EXPECT_EQ(1, table.isDeck);
        EXPECT_EQ(pos - 1, table.deckPos);
        EXPECT_EQ("isDeck=TRUE / MOVE=CENTER\ndeck kin=4 / num=5\n", deckLines()) << "6C shows";
    } else {
        EXPECT_EQ(0, table.isDeck);
        EXPECT_EQ(0, table.deckPos);
        down(BUTTON_L);
        up(BUTTON_L);
        EXPECT_EQ(1, table.isDeck);
        EXPECT_EQ(0, table.deckPos);
        EXPECT_EQ("3C", cardName(table.deck[0].kind, table.deck[0].num)) << "the next L shows the new deck[0]";
    }
}

INSTANTIATE_TEST_SUITE_P(FromSlot, WastePlayed, ::testing::Values(5, 0));

// B on the foundation row lifts the top card, draws nothing and leaves the
// foundation as it is; a refused drop keeps it carried, an accepted one takes
// it off the foundation.
TEST_F(HandTest, FoundationCardTakenDownOntoAColumn)
{
    Layout layout;
    layout.foundations[0] = {"AS", "2S", "3S"};
    layout.foundations[1] = {"AH"};
    layout.columns[0] = {"KC"};
    layout.columns[3] = {"4D"};
    layout.cursorColumn = 3;
    lay(layout);
    walkRow(-1);
    ASSERT_EQ(AREA_FOUNDATIONS, cursor.moveArea);
    ASSERT_EQ(0, cursor.foundationCursor);

    clearRecords();
    EXPECT_EQ("", down(BUTTON_B));
    up(BUTTON_B);
    EXPECT_EQ(1, table.holding);
    EXPECT_EQ((std::vector<std::string>{"3S"}), handCards());
    EXPECT_EQ(3, table.foundationCount[0]);
    EXPECT_TRUE(updateRects.empty()) << "the lift draws nothing";

    walk(0);
    const GameState carrying = GameState::now();
    EXPECT_EQ("", down(BUTTON_B)) << "3S refused on the king";
    up(BUTTON_B);
    EXPECT_TRUE(carrying.sameTable(GameState::now()));

    walk(3);
    clearRecords();
    const std::string printed = down(BUTTON_B);
    up(BUTTON_B);
    EXPECT_EQ(0, table.holding);
    EXPECT_EQ((std::vector<std::string>{"4D", "3S"}), columnCards(3));
    EXPECT_EQ(2, table.foundationCount[0]);
    EXPECT_EQ(AREA_COLUMNS, cursor.moveArea);
    EXPECT_EQ(3, cursor.cursorColumn);
    EXPECT_EQ(1, cursor.cursorRow);
    EXPECT_EQ(deckLines() + deckLines(), printed) << "two redraws, both with moveArea back in the columns";
    EXPECT_EQ("isDeck=FALSE / MOVE=CENTER", deckLines().substr(0, 26));
    EXPECT_TRUE(sameRects({WHOLE_SCREEN}));
}

struct RefusedLift {
    const char *name;
    std::vector<std::string> column;
    int row;
    const char *printed;
};
void PrintTo(const RefusedLift &c, std::ostream *out) { *out << c.name; }


class LiftRefused : public HandTest, public ::testing::WithParamInterface<RefusedLift> {};

// A run that is not one may not be lifted: only isStraight's lines show.
TEST_P(LiftRefused, LiftsNothing)
{
    Layout layout;
    layout.columns[1] = GetParam().column;
    layout.cursorColumn = 1;
    lay(layout);
    walkRow(GetParam().row);
    const GameState before = GameState::now();
    clearRecords();
    EXPECT_EQ(GetParam().printed, down(BUTTON_B));
    up(BUTTON_B);
    EXPECT_TRUE(before.sameTable(GameState::now()));
    EXPECT_TRUE(before.sameCursor(GameState::now()));
    EXPECT_TRUE(updateRects.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LiftRefused,
    ::testing::Values(
        RefusedLift{"coveredFaceDownCard", {"#4C", "9C", "8H", "7S"}, 0,
                    "Kind=3/Num=6\nKind=1/Num=7\nKind=4/Num=8\nStraight no!\n"},
        RefusedLift{"sameColourPair", {"9C", "8D", "7H"}, 0, "Kind=1/Num=6\nStraight no!\n"},
        RefusedLift{"rankGap", {"9C", "7H"}, 0, "Kind=1/Num=6\nStraight no!\n"}),
    [](const ::testing::TestParamInfo<RefusedLift> &info) { return info.param.name; });

// The top card alone is a run: it is lifted with only "Straight OK!". B has
// no A in its guard: it acts while A is held.
TEST_F(HandTest, TopCardAloneIsLifted)
{
    Layout layout;
    layout.columns[1] = {"#4C", "9C"};
    layout.cursorColumn = 1;
    lay(layout);
    down(BUTTON_A);
    EXPECT_EQ("Straight OK!\n", down(BUTTON_B));
    up(BUTTON_B);
    EXPECT_EQ((std::vector<std::string>{"9C"}), handCards());
    EXPECT_EQ(1, table.holdRow);
    EXPECT_EQ("", columnAsDrawn(1));
    EXPECT_TRUE(lightBlue(pixelAt(screen, 50 + 18, 11 + 57 + 44)));
    up(BUTTON_A);
    EXPECT_EQ(1, table.holding);
}

struct NoLiveCard {
    const char *name;
    std::function<void()> reach;
};
void PrintTo(const NoLiveCard &c, std::ostream *out) { *out << c.name; }


class NoCardUnderCursor : public HandTest, public ::testing::WithParamInterface<NoLiveCard> {};

// With the cursor on no live card B lifts nothing, prints nothing and
// changes nothing.
TEST_P(NoCardUnderCursor, BLiftsNothing)
{
    GetParam().reach();
    const GameState before = GameState::now();
    clearRecords();
    // (one situation is set up by hand and breaks a cursor invariant, so the
    // events are not checked one by one here)
    EXPECT_EQ("", printedBy([] {
        press(BUTTON_B);
        release(BUTTON_B);
    }));
    EXPECT_TRUE(before.sameTable(GameState::now()));
    EXPECT_TRUE(before.sameCursor(GameState::now()));
    EXPECT_TRUE(updateRects.empty());
}

void reachRowAboveColumn()
{
    Layout layout;
    layout.foundations[0] = {"AS"};
    layout.columns[3] = {"5D"};
    layout.cursorColumn = 3;
    lay(layout);
    printedBy([] {
        walkToRow(-1);
        tap(BUTTON_L);  // the deck turned from the foundation row
    });
    ASSERT_EQ(AREA_COLUMNS, cursor.moveArea);
    ASSERT_EQ(-1, cursor.cursorRow);
}

void reachEveryColumnEmpty()
{
    Layout layout;
    const char suits[] = "HDSC";
    const char ranks[] = "A23456789TJQ";
    for (int f = 0; f < 4; ++f)
        for (int r = 0; r < 12; ++r)
            layout.foundations[f].push_back(std::string(1, ranks[r]) + suits[f]);
    layout.deck = {"KH", "KD", "KS", "KC"};
    layout.exactDeck = true;
    layout.fillColumns = {};
    layTable(layout);
    ASSERT_EQ("", checkInvariants());
    ASSERT_EQ(100, cursor.cursorRow);
}

// A waste card carried from column 2 over column 3 and put back, with
// column 0 (the holdColumn) empty: the cursor keeps the row of the carry.
void cancelOverEmptyHoldColumn(const std::vector<std::string> &column2, int row)
{
    Layout layout;  // column 0, the holdColumn, is empty
    layout.columns[2] = column2;
    layout.columns[3] = {"#KH", "7C"};
    layout.deck = {"QC"};
    layout.deckPos = 0;
    layout.cursorColumn = 2;
    lay(layout);
    printedBy([] {
        tap(BUTTON_Y);
        walkToColumn(3);
        tap(BUTTON_X);
    });
    ASSERT_EQ(0, table.holding);
    ASSERT_EQ(3, cursor.cursorColumn);
    ASSERT_EQ(row, cursor.cursorRow) << "the row of the carry, beyond column 3's two cards";
}

void reachCancelOverEmptyHoldColumn() { cancelOverEmptyHoldColumn({"#KS", "#QS", "#JS", "#TS", "#9S", "8D"}, 5); }
// the row just past column 3's top card: its first dead slot
void reachCancelJustPastTheTop() { cancelOverEmptyHoldColumn({"#KS", "#QS", "8D"}, 2); }

void reachEmptyFoundation()
{
    Layout layout;
    layout.foundations[0] = {"AS"};
    layout.columns[3] = {"5D"};
    layout.cursorColumn = 3;
    lay(layout);
    printedBy([] { walkToRow(-1); });
    ASSERT_EQ(AREA_FOUNDATIONS, cursor.moveArea);
    cursor.foundationCursor = 2;  // no movement puts it there
}

INSTANTIATE_TEST_SUITE_P(
    Situations, NoCardUnderCursor,
    ::testing::Values(NoLiveCard{"rowAboveColumnAfterTurningFromFoundationRow", reachRowAboveColumn},
                      NoLiveCard{"everyColumnEmpty", reachEveryColumnEmpty},
                      NoLiveCard{"cancelOverEmptyHoldColumn", reachCancelOverEmptyHoldColumn},
                      NoLiveCard{"cancelJustPastTheTop", reachCancelJustPastTheTop},
                      NoLiveCard{"emptyFoundation", reachEmptyFoundation}),
    [](const ::testing::TestParamInfo<NoLiveCard> &info) { return info.param.name; });

// Y lifts only while the waste shows a card and nothing is carried.
TEST_F(HandTest, YGuards)
{
    Layout layout = runLayout();
    layout.deckPos = -1;
    lay(layout);
    const GameState before = GameState::now();
    clearRecords();
    EXPECT_EQ("", down(BUTTON_Y)) << "the waste is empty";
    up(BUTTON_Y);
    EXPECT_TRUE(before.sameTable(GameState::now()));
    EXPECT_TRUE(updateRects.empty());

    tap(BUTTON_L);  // QC on the waste
    printedBy([] { walkToRow(1); });
    down(BUTTON_B);  // the run is carried
    up(BUTTON_B);
    down(BUTTON_Y);
    up(BUTTON_Y);
    EXPECT_EQ(AREA_COLUMNS, cursor.moveArea);
    EXPECT_EQ((std::vector<std::string>{"9C", "8H", "7S"}), handCards()) << "Y left the run alone";
}

} // namespace
