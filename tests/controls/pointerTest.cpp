// The pointer through real SDL mouse events into the real dispatch. Each case
// is played twice from the same table: once with the mouse, once with the
// console's buttons after putting the cursor where the click must put it
// (drawn as one pass of the stick draws it). Both must end with the same
// table, cursor and held buttons, print the same lines, send the same
// updates to the display and leave the same pixels on the screen; and each
// case checks that the player got what the click is for.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cursor.h"
#include "dispatchFixture.h"
#include "invariants.h"
#include "controls.h"
#include "desktop.h"
#include "shell.h"
#include "tableFixtures.h"
#include "tableLayout.h"

namespace {

SDL_Event mouseButton(Uint8 type, int button, TablePoint at)
{
    return mouseButtonEvent(type, button, at.x, at.y);
}

SDL_Event mouseMotion(TablePoint at)
{
    return mouseMotionEvent(at.x, at.y);
}

// Where a gesture is aimed, found on the table as it stands when it is made.
struct Aim {
    // The kind decides what a and b mean. CARD takes column and row, TOP takes a column,
    // FOUNDATION takes its index, POINT takes x and y, and TOP_AT_X takes a column in a and an x
    // in b. STOCK and WASTE ignore both.
    enum Kind { STOCK, WASTE, FOUNDATION, CARD, TOP, POINT, TOP_AT_X } kind;
    int a, b;
    // Resolved when the gesture is played, not when the case is written. CASES is built before a
    // table is laid, and an earlier gesture of the same case can move the card that onTop() means.
    TablePoint point() const
    {
        switch (kind) {
        case STOCK: return stockPoint();
        case WASTE: return wastePoint();
        case FOUNDATION: return foundationPoint(a);
        case CARD: return cardPoint(a, b);
        case TOP: return topCardPoint(a);
        // Only the height comes from the column. levelWithTop(6, 319) gives x 319 at the y of
        // column 6's top card, so a case can probe the table's right edge whatever that column's
        // length.
        case TOP_AT_X: return {b, topCardPoint(a).y};
        default: return {a, b};
        }
    }
};
Aim onStock() { return {Aim::STOCK, 0, 0}; }
Aim onWaste() { return {Aim::WASTE, 0, 0}; }
Aim onFoundation(int f) { return {Aim::FOUNDATION, f, 0}; }
Aim onCard(int column, int row) { return {Aim::CARD, column, row}; }
Aim onTop(int column) { return {Aim::TOP, column, 0}; }
Aim onPoint(int x, int y) { return {Aim::POINT, x, y}; }
// At x, level with the column's top card.
Aim levelWithTop(int column, int x) { return {Aim::TOP_AT_X, column, x}; }
// Between the deck panel and the foundations.
Aim onTable() { return onPoint(110, 27); }

enum GestureKind { CLICK, QUICK_CLICK, CLICK_AFTER, RIGHT_CLICK, PRESS, MOVE, RELEASE };
struct Gesture {
    GestureKind kind;
    Aim aim;
    // Left at 0 by the helpers that set no time. A PRESS reads 0 as the usual second, so a press
    // with no gap at all cannot be asked for.
    Uint32 ms = 0; // of CLICK_AFTER: since the press before
};
Gesture click(Aim a) { return {CLICK, a}; }
// A click 150 ms after the press before it.
Gesture quickClick(Aim a) { return {QUICK_CLICK, a}; }
Gesture clickAfter(Uint32 ms, Aim a) { return {CLICK_AFTER, a, ms}; }
Gesture rightClick(Aim a) { return {RIGHT_CLICK, a}; }
Gesture pressAt(Aim a) { return {PRESS, a}; }
Gesture pressAfter(Uint32 ms, Aim a) { return {PRESS, a, ms}; }
Gesture moveTo(Aim a) { return {MOVE, a}; }
Gesture releaseAt(Aim a) { return {RELEASE, a}; }

// The ticks of the left presses, a second apart unless quick.
Uint32 pointerClock = 1000000;

// Plays one gesture as SDL events and drains the queue before returning, so the next gesture aims
// at the table this one has left. Only left presses move the clock and queue a tick; right-clicks,
// moves and releases leave both alone.
void play(const Gesture &g)
{
    const TablePoint at = g.aim.point();
    switch (g.kind) {
    case CLICK:
    case QUICK_CLICK:
    case CLICK_AFTER:
        // With the clock at 1000000, a CLICK lands at 1001000 and a QUICK_CLICK after it at
        // 1001150. That 150 ms gap is inside a double tap's 400 ms, while the usual 1000 ms is
        // well outside it.
        pointerClock += g.kind == CLICK ? 1000 : g.kind == QUICK_CLICK ? 150 : g.ms;
        // The tick has to be in the list before the events are pushed, because pushAndDrain
        // handles the press before it returns.
        fixedTicks.push_back(pointerClock);
        pushAndDrain({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at),
                      mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at)});
        break;
    case RIGHT_CLICK:
        pushAndDrain({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, at),
                      mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, at)});
        break;
    // The button stays down after a PRESS. The case has to add a RELEASE itself if it wants one,
    // and the MOVEs between the two are then moves with the button held.
    case PRESS:
        pointerClock += g.ms ? g.ms : 1000;
        fixedTicks.push_back(pointerClock);
        pushAndDrain({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at)});
        break;
    case MOVE:
        pushAndDrain({mouseMotion(at)});
        break;
    case RELEASE:
        pushAndDrain({mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at)});
        break;
    }
}

// What the buttons do for a gesture: the cursor put somewhere (drawn as a
// pass of the stick draws it, when it moved), then a button pressed and
// released.
enum Put { STAY, ON_CARD, OVER, ON_TOP, ON_FOUNDATION, REDRAW };
// One step of the buttons' play: put says where the cursor goes first, and a and b are read by it
// as column and row, or as the foundation's index in a alone.
struct Press {
    Put put;
    int a, b;
    int button; // -1: none
};
Press just(int button) { return {STAY, 0, 0, button}; }
Press cardThen(int column, int row, int button) { return {ON_CARD, column, row, button}; }
Press overThen(int column, int button) { return {OVER, column, 0, button}; }
// Stands for the pointer dragging a hand over a column: the cursor changes column and a frame is
// drawn, but no button is pressed. If the cursor is already in that column, nothing is drawn.
Press hover(int column) { return {OVER, column, 0, -1}; }
Press topThen(int column, int button) { return {ON_TOP, column, 0, button}; }
Press foundationThen(int f, int button) { return {ON_FOUNDATION, f, 0, button}; }
// Follows the B that stands for a click lifting a foundation's card. The mouse's play has one more
// frame there although the cursor has not moved, and without this step the lists of updates and
// printed lines would differ.
Press redraw() { return {REDRAW, 0, 0, -1}; }

// The buttons' counterpart of a gesture. The cursor is written directly instead of being steered
// there, so that no frames of the way appear in the output that is compared with the mouse's.
void play(const Press &p)
{
    const Cursor before = cursor;
    switch (p.put) {
    case ON_CARD:
        cursor.moveArea = AREA_COLUMNS;
        cursor.cursorColumn = (int16_t)p.a;
        cursor.cursorRow = (int16_t)p.b;
        break;
    case OVER:
        // Only the column changes. The area and row stay those of the carried hand, as after a
        // click with a hand: a waste card refused by a column still leaves moveArea at AREA_WASTE,
        // which the quick second tap elsewhere checks.
        cursor.cursorColumn = (int16_t)p.a;
        break;
    case ON_TOP:
        cursor.moveArea = AREA_COLUMNS;
        cursor.cursorColumn = (int16_t)p.a;
        // The row is looked up at this moment, so a step such as X before it, which puts a hand
        // back, is already taken into account.
        cursor.cursorRow = (int16_t)topRow(p.a);
        break;
    case ON_FOUNDATION:
        cursor.moveArea = AREA_FOUNDATIONS;
        cursor.cursorRow = -1;
        cursor.foundationCursor = (int16_t)p.a;
        break;
    default:
        break;
    }
    // A frame is drawn only if the cursor really changed, or if REDRAW asks for it. A needless
    // frame would add its lines and update rectangles to the reference, and the comparison with
    // the mouse would fail.
    if (p.put == REDRAW || std::memcmp(&before, &cursor, sizeof cursor) != 0)
        updateFrame();
    if (p.button >= 0)
        pushAndDrain({buttonEvent(SDL_JOYBUTTONDOWN, p.button), buttonEvent(SDL_JOYBUTTONUP, p.button)});
}

// The tables of the cases.
//  A: a king alone (0), a run of two over a face-down card (1), a ten that
//     takes the run (2), an ace (3), three cards that are no run with a
//     three on top that takes the foundation's two (4), an empty column (5);
//     the two of spades on foundation 0, the three of spades on the waste.
Layout layoutA(int deckPos = 0)
{
    // Column 5 is left empty on purpose, and column 6 is not set either, yet the cases at the
    // right edge lift a card from it. So lay() puts more cards on the table than are named here,
    // and a check should rely only on the named places.
    Layout l;
    l.columns[0] = {"KS"};
    l.columns[1] = {"#2C", "9H", "8S"};
    l.columns[2] = {"#3C", "TC"};
    l.columns[3] = {"#4C", "AH"};
    l.columns[4] = {"5D", "7C", "3D"};
    l.foundations[0] = {"AS", "2S"};
    // deckPos picks the waste's card from this list: 0 shows the three of spades, which fits on
    // foundation 0, and 1 shows the queen of diamonds, which fits no foundation but goes onto the
    // king of spades in column 0.
    l.deck = {"3S", "QD", "4D"};
    l.deckPos = deckPos;
    return l;
}
//  B: the deck used up, every other card on the foundations but a king.
Layout deckUsedUp()
{
    Layout l;
    // Spades fill foundation 0, hearts 1 and diamonds 2 with thirteen cards each. Clubs follow in
    // foundation 3 up to the queen, and the king of clubs lies in column 0: 39 + 12 + 1 = 52
    // cards, none left for the deck.
    for (const char *suit : {"S", "H", "D"})
        for (const char *rank : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "T", "J", "Q", "K"})
            l.foundations[suit[0] == 'S' ? 0 : suit[0] == 'H' ? 1 : 2].push_back(std::string(rank) + suit);
    for (const char *rank : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "T", "J", "Q"})
        l.foundations[3].push_back(std::string(rank) + "C");
    l.columns[0] = {"KC"};
    l.exactDeck = true;
    return l;
}
//  C: one card left in the deck, and it shows: the stock's place is empty.
Layout lastCardShowing()
{
    Layout l = deckUsedUp();
    // Cutting foundation 2 to eleven cards frees the queen and king of diamonds, one for the deck
    // and one for column 0, whose king of clubs goes up to foundation 3. That is 13 + 13 + 11 + 13
    // + 1 + 1 = 52 again. exactDeck stays set from deckUsedUp().
    l.foundations[2].resize(11); // up to the jack of diamonds
    l.foundations[3].push_back("KC");
    l.columns[0] = {"KD"};
    l.deck = {"QD"};
    l.deckPos = 0;
    return l;
}

enum LayoutName { A, A_QUEEN_ON_WASTE, USED_UP, LAST_CARD };
Layout layoutFor(int which)
{
    // An int that is none of the named values falls through to the default and gets layout A with
    // the three of spades showing.
    switch (which) {
    case A_QUEEN_ON_WASTE: return layoutA(1);
    case USED_UP: return deckUsedUp();
    case LAST_CARD: return lastCardShowing();
    default: return layoutA();
    }
}

Card named(const char *text) { return parseCard(text); }
// Compares suit and rank fields only, so whatever else a card carries plays no part in the answer.
bool is(Card c, const char *text) { return c.kind == named(text).kind && c.num == named(text).num; }
// Reads the entry at count - 1, so the column must hold a card. Where a play could have emptied
// it, assert the count first, as the king's case does for column 5.
Card topOf(int column) { return table.columns[column][table.columnCount[column] - 1]; }
Card foundationTop(int f) { return table.foundations[f][table.foundationCount[f] - 1]; }

// The start it compares with was taken after the case's before steps, so a hand lifted by those
// steps would count as unchanged too.
void expectUnchanged(const GameState &start)
{
    const GameState now = GameState::now();
    EXPECT_TRUE(now.sameTable(start)) << "the table changed";
    EXPECT_TRUE(now.sameCursor(start)) << "the cursor moved";
}

// Expects a play that began on layout A with the three of spades on the waste. Foundation 0 holds
// the spades, so 1 is the first empty one, and foundation 0 then grows from two cards to three by
// auto-play.
void expectAceOfHeartsUp()
{
    EXPECT_FALSE(table.holding);
    // A failed ASSERT returns from this helper only. The caller goes on, so the comparison with
    // the buttons still runs and reports its own differences.
    ASSERT_EQ(table.foundationCount[1], 1);
    EXPECT_TRUE(is(table.foundations[1][0], "AH")) << "the ace goes to the first empty foundation";
    EXPECT_EQ(table.columnCount[3], 1);
    EXPECT_TRUE(is(topOf(3), "4C")) << "the card under it is turned up";
    EXPECT_EQ(table.foundationCount[0], 3) << "auto-play sends the waste's three of spades up too";
}

// Column 2 starts as a face-down three of clubs under the ten, so the nine and eight land in rows
// 2 and 3 and the count becomes 4. Column 1 keeps the one card that lay under the run.
void expectRunDroppedOnTheTen()
{
    EXPECT_FALSE(table.holding);
    ASSERT_EQ(table.columnCount[2], 4);
    EXPECT_TRUE(is(table.columns[2][2], "9H") && is(table.columns[2][3], "8S"));
    ASSERT_EQ(table.columnCount[1], 1);
    EXPECT_TRUE(is(topOf(1), "2C")) << "the card the run uncovered is turned up";
    EXPECT_EQ(cursor.cursorColumn, 2);
    EXPECT_EQ(cursor.cursorRow, 3) << "on the last card of the column that took the run";
}

// The cursor's column is a parameter because hovering or a refused drop moves the cursor away,
// while holdColumn and holdRow must still name column 1, row 1, where the hand goes back to.
void expectRunCarried(int cursorColumn)
{
    EXPECT_TRUE(table.holding);
    EXPECT_EQ(table.holdColumn, 1);
    EXPECT_EQ(table.holdRow, 1);
    EXPECT_EQ(table.handCount, 2);
    EXPECT_EQ(cursor.cursorColumn, cursorColumn);
    EXPECT_EQ(table.columnCount[1], 3) << "a lift only copies";
}

// What one play leaves behind. The printed lines and updates cover only the part after the before
// steps. The screen is a copy that the receiver of the Outcome must free.
struct Outcome {
    GameState start, end;
    std::string printed;
    std::vector<UpdateRect> updates;
    SDL_Surface *screen = nullptr;
    std::string invariants;
};

// One situation told in two ways. gestures and buttons must end alike in table, cursor, output and
// pixels; an empty buttons list therefore says that the gestures may not even cause a frame to be
// drawn.
struct PointerCase {
    const char *name;
    int layout;
    std::vector<Press> before; // by the buttons, in both plays
    std::vector<Gesture> gestures;
    std::vector<Press> buttons; // what the gestures amount to
    // Run after the mouse's play and before the reference play, so it may look at the live table,
    // cursor and screen as well as at the Outcome.
    std::function<void(const Outcome &)> check;
};

const PointerCase CASES[] = {
    // the deck
    {"clickOnTheStockTurnsUpACard", A, {}, {click(onStock())}, {just(BUTTON_L)},
     [](const Outcome &) {
         EXPECT_EQ(table.isDeck, 1);
         // From 0 to 1: the three of spades gives way to the queen of diamonds.
         EXPECT_EQ(table.deckPos, 1);
     }},
    {"clickOnTheStockCarryingPutsTheHandBackFirst", A, {cardThen(1, 1, BUTTON_B)}, {click(onStock())},
     {just(BUTTON_X), just(BUTTON_L)},
     [](const Outcome &) {
         EXPECT_FALSE(table.holding);
         EXPECT_EQ(table.deckPos, 1);
     }},
    {"clickOnTheEmptiedStockStartsTheDeckOver", LAST_CARD, {}, {click(onStock())}, {just(BUTTON_L)},
     [](const Outcome &) {
         // The only card was at position 0, so the turn goes past the end of the deck: no card
         // shows and the stock's back is there again.
         EXPECT_EQ(table.isDeck, 0);
         EXPECT_EQ(table.showDeckBack, 1);
     }},
    {"clickOnTheStockOfAUsedUpDeckDoesNothing", USED_UP, {}, {click(onStock())}, {just(BUTTON_L)},
     [](const Outcome &o) { expectUnchanged(o.start); }},
    {"clickOnTheWasteTakesItsCard", A, {}, {click(onWaste())}, {just(BUTTON_Y)},
     [](const Outcome &) {
         EXPECT_TRUE(table.holding);
         EXPECT_EQ(cursor.moveArea, AREA_WASTE);
         EXPECT_TRUE(is(table.hand[0], "3S"));
     }},
    // the columns, nothing carried
    {"clickOnAFaceUpCardLiftsTheRunFromIt", A, {}, {click(onCard(1, 1))}, {cardThen(1, 1, BUTTON_B)},
     [](const Outcome &o) {
         expectRunCarried(1);
         // the frame drawn on the card (one pass's deck lines), then the lift
         EXPECT_EQ(o.printed, deckLines() + "Kind=3/Num=7\nStraight OK!\n");
     }},
    {"clickOnACardThatStartsNoRunLiftsNothing", A, {}, {click(onCard(4, 0))}, {cardThen(4, 0, BUTTON_B)},
     [](const Outcome &) {
         EXPECT_FALSE(table.holding);
         EXPECT_EQ(cursor.cursorColumn, 4);
         EXPECT_EQ(cursor.cursorRow, 0) << "the cursor went there all the same";
     }},
    {"clickOnAFaceDownCardDoesNothing", A, {}, {click(onCard(1, 0))}, {},
     [](const Outcome &o) {
         expectUnchanged(o.start);
         EXPECT_EQ(o.printed, "");
         EXPECT_TRUE(o.updates.empty()) << "nothing is drawn";
     }},
    {"clickBesideACardInItsColumnsStripLiftsIt", A, {}, {click(onPoint(46 + 43, 11 * 2 + 70))},
     {cardThen(1, 2, BUTTON_B)},
     [](const Outcome &) {
         // The point is (89, 92), 43 pixels into the 46-pixel strip of column 1. It counts for row
         // 2, so the eight of spades comes up alone instead of the run from row 1.
         EXPECT_TRUE(table.holding);
         EXPECT_EQ(table.holdRow, 2);
         EXPECT_EQ(table.handCount, 1);
     }},
    {"clickOnEmptyTableDoesNothing", A, {},
     {click(onTable()), click(onPoint(46 * 3 + 22, 200)), click(onPoint(46 * 5 + 22, 150)),
      click(onPoint(320, 100)), click(onPoint(100, 240))},
     {}, [](const Outcome &o) { expectUnchanged(o.start); }},
    // the columns, a hand carried
    {"clickOnAColumnCarryingDropsTheHand", A, {cardThen(1, 1, BUTTON_B)}, {click(onCard(2, 1))},
     {overThen(2, BUTTON_B)}, [](const Outcome &) { expectRunDroppedOnTheTen(); }},
    {"aRefusedDropKeepsTheHandWithTheBlackArrow", A, {cardThen(1, 1, BUTTON_B)}, {click(onCard(0, 0))},
     {overThen(0, BUTTON_B)},
     [](const Outcome &) {
         expectRunCarried(0);
         // The expected picture is the back buffer with the arrow drawn on it, and only the
         // arrow's 10 by 14 pixels are compared.
         SDL_Surface *expected = expectedFromBackBuffer();
         // An arrow stands at x = 46 * column + 17 and y = 11 * cards + 96, here (17, 107) for
         // column 0 with one card. Under a column of two cards it covers rows 118 to 131, which is
         // why a click at y 131 still drops the hand and one at 132 puts it back.
         blitSprite(SPRITE_ARROW_BLACK, expected, 17, 11 * 1 + 96);
         EXPECT_TRUE(areaMatches(expected, 17, 11 * 1 + 96, 10, 14)) << "the black arrow under column 0";
         SDL_FreeSurface(expected);
     }},
    {"aKingGoesOntoAnEmptyColumnsPlace", A, {cardThen(0, 0, BUTTON_B)}, {click(onTop(5))},
     {overThen(5, BUTTON_B)},
     [](const Outcome &) {
         EXPECT_EQ(table.columnCount[0], 0);
         ASSERT_EQ(table.columnCount[5], 1);
         EXPECT_TRUE(is(topOf(5), "KS"));
     }},
    {"clickElsewhereCarryingPutsTheHandBack", A, {cardThen(1, 1, BUTTON_B)}, {click(onTable())},
     {just(BUTTON_X)},
     [](const Outcome &) {
         EXPECT_FALSE(table.holding);
         EXPECT_EQ(cursor.cursorColumn, 1);
         EXPECT_EQ(cursor.cursorRow, 1);
     }},
    {"clickBelowAColumnsArrowCarryingPutsTheHandBack", A, {cardThen(1, 1, BUTTON_B)},
     {click(onPoint(46 * 3 + 22, 11 * 2 + 110))}, {just(BUTTON_X)},
     [](const Outcome &) { EXPECT_FALSE(table.holding); }},
    {"clickOnAColumnsArrowCarryingDropsThere", A, {cardThen(1, 1, BUTTON_B)},
     {click(onPoint(46 * 2 + 22, 11 * 2 + 109))}, {overThen(2, BUTTON_B)},
     [](const Outcome &) { expectRunDroppedOnTheTen(); }},
    // the foundations
    {"clickOnAFoundationLiftsItsTopCard", A, {}, {click(onFoundation(0))},
     {foundationThen(0, BUTTON_B), redraw()},
     [](const Outcome &) {
         EXPECT_TRUE(table.holding);
         EXPECT_EQ(cursor.moveArea, AREA_FOUNDATIONS);
         EXPECT_EQ(cursor.foundationCursor, 0);
         EXPECT_TRUE(is(table.hand[0], "2S"));
         EXPECT_EQ(table.foundationCount[0], 2) << "a lift only copies";
     }},
    {"clickOnAnEmptyFoundationDoesNothing", A, {}, {click(onFoundation(2))}, {},
     [](const Outcome &o) { expectUnchanged(o.start); }},
    {"theWasteCardBroughtToAFoundationGoesUp", A, {just(BUTTON_Y)}, {click(onFoundation(1))},
     {just(BUTTON_X), just(BUTTON_Y), just(BUTTON_R)},
     [](const Outcome &) {
         EXPECT_FALSE(table.holding);
         // The click was on foundation 1, but the card goes to foundation 0, where its suit lies.
         // Which foundation is clicked does not choose the destination, just as R does not ask for
         // one.
         ASSERT_EQ(table.foundationCount[0], 3);
         EXPECT_TRUE(is(foundationTop(0), "3S"));
     }},
    {"aColumnsTopCardBroughtToAFoundationGoesUp", A, {cardThen(3, 1, BUTTON_B)}, {click(onFoundation(3))},
     {just(BUTTON_X), topThen(3, BUTTON_R)}, [](const Outcome &) { expectAceOfHeartsUp(); }},
    {"aCardThatFitsNoFoundationIsPutBack", A, {cardThen(4, 2, BUTTON_B)}, {click(onFoundation(0))},
     {just(BUTTON_X), topThen(4, BUTTON_R)},
     [](const Outcome &) {
         EXPECT_FALSE(table.holding);
         EXPECT_EQ(table.columnCount[4], 3);
         // Still two cards: as no card was sent up, auto-play did not take the waste's three of
         // spades along either.
         EXPECT_EQ(table.foundationCount[0], 2);
     }},
    {"aRunBroughtToAFoundationIsPutBack", A, {cardThen(1, 1, BUTTON_B)}, {click(onFoundation(0))},
     {just(BUTTON_X)}, [](const Outcome &) { EXPECT_FALSE(table.holding); }},
    // right-clicks and double taps
    {"rightClickOnAColumnsTopCardSendsItUp", A, {}, {rightClick(onTop(3))}, {topThen(3, BUTTON_R)},
     [](const Outcome &) { expectAceOfHeartsUp(); }},
    {"rightClickOnACoveredCardDoesNothing", A, {}, {rightClick(onCard(1, 1))}, {},
     [](const Outcome &o) { expectUnchanged(o.start); }},
    {"rightClickOnTheWasteSendsItsCardUp", A, {}, {rightClick(onWaste())}, {just(BUTTON_Y), just(BUTTON_R)},
     [](const Outcome &) {
         EXPECT_FALSE(table.holding);
         EXPECT_TRUE(is(foundationTop(0), "3S"));
     }},
    {"rightClickOnAWasteCardThatFitsNowhereLeavesItCarried", A_QUEEN_ON_WASTE, {}, {rightClick(onWaste())},
     {just(BUTTON_Y), just(BUTTON_R)},
     [](const Outcome &) {
         // Unlike a column's top card, the waste's card is first taken in hand by Y and then sent
         // up by R. When R finds no place, the card stays in hand.
         EXPECT_TRUE(table.holding);
         EXPECT_EQ(cursor.moveArea, AREA_WASTE);
         EXPECT_TRUE(is(table.hand[0], "QD"));
     }},
    {"rightClickCarryingPutsTheHandBackFirst", A, {cardThen(1, 1, BUTTON_B)}, {rightClick(onTop(3))},
     {just(BUTTON_X), topThen(3, BUTTON_R)}, [](const Outcome &) { expectAceOfHeartsUp(); }},
    {"aDoubleTapOnATopCardPutsBackWhatTheFirstLiftedAndSendsItUp", A, {},
     {click(onTop(3)), quickClick(onTop(3))}, {cardThen(3, 1, BUTTON_B), just(BUTTON_X), topThen(3, BUTTON_R)},
     [](const Outcome &) { expectAceOfHeartsUp(); }},
    {"aDoubleTapOnTheWasteSendsItsCardUp", A, {}, {click(onWaste()), quickClick(onWaste())},
     {just(BUTTON_Y), just(BUTTON_X), just(BUTTON_Y), just(BUTTON_R)},
     [](const Outcome &) {
         EXPECT_FALSE(table.holding);
         EXPECT_TRUE(is(foundationTop(0), "3S"));
     }},
    {"aSlowSecondTapIsATapOfItsOwn", A, {}, {click(onTop(3)), click(onTop(3))},
     {cardThen(3, 1, BUTTON_B), overThen(3, BUTTON_B)},
     [](const Outcome &) {
         EXPECT_TRUE(table.holding) << "the second tap is a drop on the ace's own column, refused";
         EXPECT_EQ(table.foundationCount[1], 0);
     }},
    {"aQuickSecondTapElsewhereIsATapOfItsOwn", A, {}, {click(onWaste()), quickClick(onTop(3))},
     {just(BUTTON_Y), overThen(3, BUTTON_B)},
     [](const Outcome &) {
         EXPECT_TRUE(table.holding);
         EXPECT_EQ(cursor.moveArea, AREA_WASTE);
     }},
    // a double tap's bounds: 400 ms, 8 pixels
    {"aSecondTapAtTheLastMillisecondIsADoubleTap", A, {}, {click(onTop(3)), clickAfter(400, onTop(3))},
     {cardThen(3, 1, BUTTON_B), just(BUTTON_X), topThen(3, BUTTON_R)},
     [](const Outcome &) { expectAceOfHeartsUp(); }},
    {"aSecondTapAMillisecondLaterIsATapOfItsOwn", A, {}, {click(onTop(3)), clickAfter(401, onTop(3))},
     {cardThen(3, 1, BUTTON_B), overThen(3, BUTTON_B)},
     [](const Outcome &) {
         // One millisecond decides: the same two taps 400 ms apart send the ace up. Here the
         // second tap is a drop on column 3, which refuses it.
         EXPECT_TRUE(table.holding);
         EXPECT_EQ(table.foundationCount[1], 0);
     }},
    {"aSecondTapEightPixelsAwayIsADoubleTap", A, {}, {click(onPoint(152, 92)), quickClick(onPoint(160, 92))},
     {cardThen(3, 1, BUTTON_B), just(BUTTON_X), topThen(3, BUTTON_R)},
     [](const Outcome &) { expectAceOfHeartsUp(); }},
    {"aThirdQuickTapIsATapOfItsOwn", A, {},
     {click(onPoint(160, 90)), quickClick(onPoint(160, 90)), quickClick(onPoint(160, 90))},
     {cardThen(3, 1, BUTTON_B), just(BUTTON_X), topThen(3, BUTTON_R), cardThen(3, 0, BUTTON_B)},
     [](const Outcome &) {
         // The third press comes 150 ms after the second at the same point, so time and distance
         // alone would make another double tap. It counts as a first tap because the pair before
         // it is used up.
         EXPECT_EQ(table.foundationCount[1], 1);
         EXPECT_TRUE(table.holding) << "the card the ace uncovered is lifted";
         EXPECT_TRUE(is(table.hand[0], "4C"));
     }},
    {"aDoubleTapsSecondPressDraggedAwayDropsNothing", A_QUEEN_ON_WASTE, {},
     {click(onWaste()), pressAfter(150, onWaste()), moveTo(onTop(0)), releaseAt(onTop(0))},
     {just(BUTTON_Y), just(BUTTON_X), just(BUTTON_Y), just(BUTTON_R)},
     [](const Outcome &) {
         // The second press already acts as the double tap. The king of spades in column 0 would
         // take the queen, so the release there would drop it if the press had also begun a drag.
         EXPECT_TRUE(table.holding) << "the queen fits no foundation and stays carried";
         EXPECT_EQ(cursor.moveArea, AREA_WASTE);
         EXPECT_EQ(table.columnCount[0], 1);
     }},
    {"aSecondTapNinePixelsAwayIsATapOfItsOwn", A, {}, {click(onPoint(151, 92)), quickClick(onPoint(160, 92))},
     {cardThen(3, 1, BUTTON_B), overThen(3, BUTTON_B)},
     [](const Outcome &) {
         EXPECT_TRUE(table.holding);
         EXPECT_EQ(table.foundationCount[1], 0);
     }},
    // the table's edges and the places between
    {"clickAtTheTablesLastColumnOfPixelsLiftsColumn6sTopCard", A, {}, {click(levelWithTop(6, 319))},
     {topThen(6, BUTTON_B)},
     [](const Outcome &) {
         // Column 6's strip begins at 46 * 6 = 276, so x 319 is 43 pixels into it and is also the
         // last column of pixels on a 320-pixel screen.
         EXPECT_TRUE(table.holding);
         EXPECT_EQ(table.holdColumn, 6);
     }},
    {"clickJustPastTheTablesRightEdgeDoesNothing", A, {}, {click(levelWithTop(6, 320))}, {},
     [](const Outcome &o) { expectUnchanged(o.start); }},
    {"theStockEndsHalfWayToTheWaste", A, {}, {click(onPoint(42, 27))}, {just(BUTTON_L)},
     [](const Outcome &) { EXPECT_EQ(table.deckPos, 1); }},
    {"theWasteBeginsHalfWayFromTheStock", A, {}, {click(onPoint(43, 27))}, {just(BUTTON_Y)},
     [](const Outcome &) { EXPECT_TRUE(table.holding); }},
    {"theWasteEndsWithTheDeckPanel", A, {}, {click(onPoint(86, 27)), click(onPoint(85, 27))}, {just(BUTTON_Y)},
     [](const Outcome &) {
         // The click at 86 comes first, while nothing is carried. Had it taken the card, the click
         // at 85 would have met a carried hand and the play would no longer equal a single Y.
         EXPECT_TRUE(table.holding) << "the click beside the deck panel took nothing";
         EXPECT_EQ(cursor.moveArea, AREA_WASTE);
     }},
    {"theFoundationsBeginWithTheirPanel", A, {}, {click(onPoint(136, 27)), click(onPoint(137, 27))},
     {foundationThen(0, BUTTON_B), redraw()},
     [](const Outcome &) {
         EXPECT_TRUE(table.holding);
         EXPECT_EQ(cursor.moveArea, AREA_FOUNDATIONS);
     }},
    {"theTopRowEndsWhereTheColumnsBegin", A, {}, {click(onPoint(22, 54)), click(onPoint(22, 55))},
     {just(BUTTON_L), cardThen(0, 0, BUTTON_B)},
     [](const Outcome &) {
         // Pixel row 54 still belongs to the stock and row 55 to column 0, so the two clicks, at
         // the same x, turn a card and then lift the king.
         EXPECT_EQ(table.deckPos, 1);
         EXPECT_TRUE(table.holding);
         EXPECT_EQ(table.holdColumn, 0);
     }},
    // drags
    {"aReleaseSixPixelsFromThePressIsNoDrag", A, {}, {pressAt(onPoint(86, 73)), releaseAt(onPoint(92, 73))},
     {cardThen(1, 1, BUTTON_B)}, [](const Outcome &) { expectRunCarried(1); }},
    {"aReleaseSevenPixelsFromThePressIsADrag", A, {}, {pressAt(onPoint(86, 73)), releaseAt(onPoint(93, 73))},
     {cardThen(1, 1, BUTTON_B), overThen(2, BUTTON_B)}, [](const Outcome &) { expectRunDroppedOnTheTen(); }},
    {"aMoveSixPixelsFromThePressLeavesTheCursor", A, {}, {pressAt(onPoint(86, 73)), moveTo(onPoint(92, 73))},
     {cardThen(1, 1, BUTTON_B)}, [](const Outcome &) { expectRunCarried(1); }},
    {"aMoveSevenPixelsFromThePressTakesTheCursorAlong", A, {},
     {pressAt(onPoint(86, 73)), moveTo(onPoint(93, 73))}, {cardThen(1, 1, BUTTON_B), hover(2)},
     [](const Outcome &) { expectRunCarried(2); }},
    {"aDragDropsTheRunOnTheColumnItIsLetGoOver", A, {},
     {pressAt(onCard(1, 1)), moveTo(onCard(2, 1)), releaseAt(onCard(2, 1))},
     {cardThen(1, 1, BUTTON_B), hover(2), overThen(2, BUTTON_B)},
     [](const Outcome &) { expectRunDroppedOnTheTen(); }},
    {"aDragLetGoOverItsOwnColumnKeepsTheHand", A, {},
     {pressAt(onCard(1, 1)), moveTo(onCard(2, 1)), moveTo(onCard(1, 2)), releaseAt(onCard(1, 2))},
     {cardThen(1, 1, BUTTON_B), hover(2), hover(1)}, [](const Outcome &) { expectRunCarried(1); }},
    {"aDragLetGoOverNothingKeepsTheHand", A, {},
     {pressAt(onCard(1, 1)), moveTo(onCard(2, 1)), releaseAt(onTable())},
     {cardThen(1, 1, BUTTON_B), hover(2)},
     [](const Outcome &) {
         expectRunCarried(2);
         SDL_Surface *expected = expectedFromBackBuffer();
         // The arrow is white where the column would take the hand and black where it would refuse
         // it. Column 2 holds two cards, so it stands at (109, 118).
         blitSprite(SPRITE_ARROW_WHITE, expected, 46 * 2 + 17, 11 * 2 + 96);
         EXPECT_TRUE(areaMatches(expected, 46 * 2 + 17, 11 * 2 + 96, 10, 14))
             << "the white arrow under the ten that takes the run";
         SDL_FreeSurface(expected);
     }},
    {"aDragLetGoOverAFoundationSendsItsCardUp", A, {},
     {pressAt(onTop(3)), moveTo(onFoundation(1)), releaseAt(onFoundation(1))},
     {cardThen(3, 1, BUTTON_B), just(BUTTON_X), topThen(3, BUTTON_R)},
     [](const Outcome &) { expectAceOfHeartsUp(); }},
    {"aDragWhoseMovesWereLostIsToldByItsRelease", A, {}, {pressAt(onCard(1, 1)), releaseAt(onCard(2, 1))},
     {cardThen(1, 1, BUTTON_B), overThen(2, BUTTON_B)}, [](const Outcome &) { expectRunDroppedOnTheTen(); }},
    {"aWobbleIsNoDrag", A, {},
     {pressAt(onPoint(46 + 44, 11 * 2 + 70)), moveTo(onPoint(46 * 2 + 1, 11 * 2 + 70)),
      releaseAt(onPoint(46 * 2 + 2, 11 * 2 + 72))},
     {cardThen(1, 2, BUTTON_B)},
     [](const Outcome &) {
         // Pressed at (90, 92), moved to x 93 and let go at (94, 94). Column 2 begins at x 92, so
         // by position the hand would move there, but 4 pixels across and 2 down stay under the 7
         // that begin a drag.
         EXPECT_TRUE(table.holding);
         EXPECT_EQ(cursor.cursorColumn, 1) << "the pointer ended over column 2, within the wobble";
     }},
    {"aWobbleAfterADragIsNoDrag", A, {},
     {pressAt(onCard(1, 1)), releaseAt(onCard(2, 1)), pressAt(onPoint(46 * 2 + 44, 95)),
      releaseAt(onPoint(46 * 3 + 1, 95))},
     {cardThen(1, 1, BUTTON_B), overThen(2, BUTTON_B), cardThen(2, 3, BUTTON_B)},
     [](const Outcome &) {
         // Pressed at x 136 and let go at 139, just inside column 3, which begins at 138. The
         // first gesture was a real drag, so this fails if its dragging state outlives the
         // release.
         EXPECT_TRUE(table.holding);
         EXPECT_EQ(cursor.cursorColumn, 2) << "let go within the wobble, over column 3";
     }},
    {"aDragFromTheWasteDropsItsCard", A_QUEEN_ON_WASTE, {},
     {pressAt(onWaste()), moveTo(onTop(0)), releaseAt(onTop(0))}, {just(BUTTON_Y), overThen(0, BUTTON_B)},
     [](const Outcome &) {
         EXPECT_FALSE(table.holding);
         ASSERT_EQ(table.columnCount[0], 2);
         EXPECT_TRUE(is(topOf(0), "QD"));
     }},
    // a foundation's card carried
    {"aCarriedFoundationCardGoesOntoAColumn", A, {foundationThen(0, BUTTON_B)}, {click(onTop(4))},
     {overThen(4, BUTTON_B)},
     [](const Outcome &) {
         // The two of spades goes onto the red three on top of column 4, and only the drop takes
         // it off the foundation, leaving the ace.
         EXPECT_FALSE(table.holding);
         EXPECT_EQ(table.foundationCount[0], 1);
         EXPECT_TRUE(is(topOf(4), "2S"));
     }},
    {"aCarriedFoundationCardIsPutBackOverAFoundation", A, {foundationThen(0, BUTTON_B)},
     {click(onFoundation(1)), click(onFoundation(0))}, {just(BUTTON_X), foundationThen(0, BUTTON_B), redraw()},
     [](const Outcome &) {
         EXPECT_TRUE(table.holding) << "put back, then lifted again by the second click";
         EXPECT_EQ(table.foundationCount[0], 2);
     }},
    {"aCarriedFoundationCardIsPutBackByTheStock", A, {foundationThen(0, BUTTON_B)}, {click(onStock())},
     {just(BUTTON_X), just(BUTTON_L)},
     [](const Outcome &) {
         EXPECT_FALSE(table.holding);
         EXPECT_EQ(table.deckPos, 1);
     }},
    {"rightClickWhileAFoundationCardIsCarried", A, {foundationThen(0, BUTTON_B)}, {rightClick(onTop(3))},
     {just(BUTTON_X), topThen(3, BUTTON_R)}, [](const Outcome &) { expectAceOfHeartsUp(); }},
    {"aFoundationCardDraggedToAColumn", A, {}, {pressAt(onFoundation(0)), moveTo(onTop(4)), releaseAt(onTop(4))},
     {foundationThen(0, BUTTON_B), redraw(), hover(4), overThen(4, BUTTON_B)},
     [](const Outcome &) {
         EXPECT_FALSE(table.holding);
         EXPECT_TRUE(is(topOf(4), "2S"));
     }},
};

// A copy of the screen as it is now.
SDL_Surface *screenCopy()
{
    // Made in the screen's own pixel format, so that comparing the pixels later needs no
    // conversion. The caller frees it.
    SDL_Surface *copy = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, screen->format->BitsPerPixel,
                                             screen->format->Rmask, screen->format->Gmask,
                                             screen->format->Bmask, screen->format->Amask);
    SDL_BlitSurface(screen, nullptr, copy, nullptr);
    return copy;
}

// Turns the updates into text such as "(17,107 10x14)", so that one comparison covers their
// number, order and sizes, and a failure prints both lists.
std::string describe(const std::vector<UpdateRect> &updates)
{
    std::string text;
    for (const UpdateRect &r : updates)
        text += "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
                std::to_string(r.h) + ")";
    return text;
}

class Pointer : public ::testing::TestWithParam<PointerCase> {
protected:
    void SetUp() override { startGame(); }
    // The held flags, queued ticks and the pointer's own state are global. Left as they are after
    // a failed case, they would make the next one start in the middle of a press.
    void TearDown() override
    {
        std::memset(&buttons, 0, sizeof buttons);
        fixedTicks.clear();
        resetPointer();
    }

    // Plays a case once from a freshly laid table, with the gestures or with the buttons. All that
    // differs between the two calls is the middle part, so differing outcomes come from the
    // pointer's handling.
    static Outcome run(const PointerCase &c, bool byPointer)
    {
        Outcome o;
        lay(layoutFor(c.layout));
        // Forgets the last press and any drag. Without it the first click of this play could be
        // taken as the second tap of the play before.
        resetPointer();
        // The before steps are made by buttons in both plays and their output is thrown away. The
        // update list is emptied after them as well, so that only the gestures or the buttons that
        // replace them are compared.
        printedBy([&] {
            for (const Press &p : c.before)
                play(p);
        });
        updateRects.clear();
        o.start = GameState::now();
        o.printed = printedBy([&] {
            if (byPointer) {
                for (const Gesture &g : c.gestures)
                    play(g);
            } else {
                for (const Press &p : c.buttons)
                    play(p);
            }
        });
        o.end = GameState::now();
        o.updates = updateRects;
        o.screen = screenCopy();
        o.invariants = checkInvariants();
        fixedTicks.clear();
        return o;
    }
};

TEST_P(Pointer, doesWhatTheButtonsDoWhereItPutsTheCursor)
{
    const PointerCase &c = GetParam();
    // The mouse's play comes first, and its check has to run before the reference play lays the
    // table anew, since most checks read the live globals.
    Outcome pointer = run(c, true);
    EXPECT_EQ("", pointer.invariants);
    {
        SCOPED_TRACE("what the player gets");
        c.check(pointer);
    }
    Outcome reference = run(c, false);
    EXPECT_TRUE(pointer.end.sameTable(reference.end)) << "the table differs from the buttons'";
    EXPECT_TRUE(pointer.end.sameCursor(reference.end)) << "the cursor differs from the buttons'";
    EXPECT_EQ(0, std::memcmp(&pointer.end.b, &reference.end.b, sizeof pointer.end.b))
        << "the held buttons differ";
    // Reads the live flags, which are those of the reference play by now. Together with the
    // comparison above, it shows that the mouse's play left none of the six held either.
    EXPECT_EQ(0, buttons.heldA + buttons.heldB + buttons.heldX + buttons.heldY + buttons.heldL + buttons.heldR)
        << "every press is released";
    EXPECT_EQ(pointer.printed, reference.printed);
    EXPECT_EQ(describe(pointer.updates), describe(reference.updates));
    // Compares the copy kept from the mouse's play with the live screen, which now shows the end
    // of the buttons' play.
    EXPECT_TRUE(screenMatches(pointer.screen));
    SDL_FreeSurface(pointer.screen);
    SDL_FreeSurface(reference.screen);
}

INSTANTIATE_TEST_SUITE_P(Cases, Pointer, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<PointerCase> &info) {
                             // The name becomes part of the test's name, so googletest needs it to
                             // be unique in the table and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

class PointerPlay : public DispatchTest {
protected:
    void TearDown() override
    {
        DispatchTest::TearDown();
        fixedTicks.clear();
        resetPointer();
    }
    // The tick is queued when the events are built, not when they are handled. Build clicks in the
    // order in which they will be pushed, or the presses would be paired with the wrong times.
    static std::vector<SDL_Event> clickEvents(TablePoint at)
    {
        pointerClock += 1000;
        fixedTicks.push_back(pointerClock);
        return {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at),
                mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at)};
    }
};

// A click while a card slides waits in SDL's queue, as a button would, and
// then acts on the table the slide has left.
TEST_F(PointerPlay, aClickDuringASlideActsOnTheTableTheSlideLeaves)
{
    struct Run {
        GameState end;
        std::string printed;
        std::string updates;
    };
    auto runOnce = [](bool byPointer) {
        lay(layoutA());
        resetPointer();
        // Statics, so that the hook's lambda can use them without a capture. They outlive the
        // call, so each run has to set them again.
        static bool pushed;
        static bool pointer;
        pushed = false;
        pointer = byPointer;
        // the stock clicked (or L pressed) as the first slide step is shown
        updateRectHook = [](const UpdateRect &r) {
            // A full-screen update is an ordinary frame; the first smaller one is taken as a step
            // of the slide. The flag keeps the later steps from pushing the click again.
            if (pushed || (r.w == 320 && r.h == 240))
                return;
            pushed = true;
            for (SDL_Event e : pointer ? clickEvents(stockPoint())
                                       : std::vector<SDL_Event>{buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_L),
                                                                buttonEvent(SDL_JOYBUTTONUP, BUTTON_L)})
                SDL_PushEvent(&e);
        };
        updateRects.clear();
        Run run;
        run.printed = printedBy([&] {
            if (byPointer)
                play(rightClick(onTop(3)));
            else
                play(topThen(3, BUTTON_R));
        });
        updateRectHook = nullptr;
        run.end = GameState::now();
        run.updates = describe(updateRects);
        // Without a slide the hook would not fire, and both runs would agree without having tested
        // anything.
        EXPECT_TRUE(pushed);
        return run;
    };
    const Run pointer = runOnce(true);
    expectAceOfHeartsUp();
    EXPECT_EQ(table.isDeck, 1) << "the stock's card turned after the three of spades went up";
    // Auto-play removed the three of spades from position 0, so the next card moved into that
    // place and the turn shows it there. Had the stock acted before the slides were over, the
    // position would be different.
    EXPECT_EQ(table.deckPos, 0);
    SDL_Surface *pointerScreen = screenCopy();
    const Run buttonsRun = runOnce(false);
    EXPECT_TRUE(pointer.end.sameTable(buttonsRun.end));
    EXPECT_TRUE(pointer.end.sameCursor(buttonsRun.end));
    EXPECT_EQ(pointer.printed, buttonsRun.printed);
    EXPECT_EQ(pointer.updates, buttonsRun.updates);
    EXPECT_TRUE(screenMatches(pointerScreen));
    SDL_FreeSurface(pointerScreen);
}

// The presses a click stands for never enter SDL's queue: with the queue as
// full as it gets, an action of six presses and sixty-two clicks behind it
// are all handled, in order.
TEST_F(PointerPlay, anActionsPressesNeverWaitInSDLsQueue)
{
    // Lays the table, takes the waste's card in hand and fills the queue without draining it.
    // Returns how many events SDL accepted, which is how the test sees when the queue is full.
    auto fill = [](bool byPointer) {
        lay(layoutA());
        resetPointer();
        printedBy([] { play(just(BUTTON_Y)); }); // the waste's three carried
        std::vector<SDL_Event> events;
        if (byPointer) {
            events = clickEvents(foundationPoint(1)); // X, Y, R: the three goes up
            for (int i = 0; i < 62; ++i) {
                const std::vector<SDL_Event> click = clickEvents(stockPoint());
                events.insert(events.end(), click.begin(), click.end());
            }
        } else {
            for (int b : {BUTTON_X, BUTTON_Y, BUTTON_R})
                events.insert(events.end(), {buttonEvent(SDL_JOYBUTTONDOWN, b), buttonEvent(SDL_JOYBUTTONUP, b)});
            for (int i = 0; i < 62; ++i)
                events.insert(events.end(), {buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_L),
                                             buttonEvent(SDL_JOYBUTTONUP, BUTTON_L)});
        }
        int queued = 0;
        for (SDL_Event e : events)
            queued += SDL_PushEvent(&e) == 0;
        return queued;
    };
    // One click on the foundation and 62 on the stock are 63 * 2 = 126 events. One more makes 127,
    // and the next is refused, so there is no room for the six button events of X, Y and R.
    ASSERT_EQ(fill(true), 126);
    SDL_Event one = buttonEvent(SDL_JOYBUTTONUP, BUTTON_VOL_UP);
    ASSERT_EQ(SDL_PushEvent(&one), 0);
    ASSERT_EQ(SDL_PushEvent(&one), -1) << "SDL's queue is full";
    printedBy([] { drainEvents(); });
    EXPECT_EQ("", checkInvariants());
    const GameState pointer = GameState::now();
    EXPECT_TRUE(is(foundationTop(0), "3S"));
    EXPECT_EQ(table.deckCount, 23);
    // With the three of spades gone no card shows, so the first turn gives position 0 and turn n
    // gives (n - 1) % 24, the 24th being the empty one. Turn 62 gives 61 % 24 = 13.
    EXPECT_EQ(table.deckPos, 61 % 24) << "62 cards turned over a deck of 23 and its empty turn";

    // Six events and 62 * 2 make 130, three more than fit. Lost are the release of the 61st L and
    // the whole 62nd, so the deck ends a turn short of the mouse's play.
    ASSERT_EQ(fill(false), 127) << "the same 130 presses by the buttons do not fit";
    printedBy([] { drainEvents(); });
    EXPECT_FALSE(pointer.sameTable(GameState::now())) << "presses lost to the full queue";
}

// The pointer shows while the mouse is used; a key or a gamepad button hides
// it. Moves that are of no use (the pointer shown, no button held) are
// dropped as they arrive, so that they cannot fill SDL's queue.
// A press that lifted nothing is no drag of what a key lifts meanwhile: the
// run lifted by B while the button is held on the empty table stays carried
// when the pointer is then moved and let go over another column. So with
// the button held where an empty column's first card would lie.
TEST_F(PointerPlay, aPressThatLiftedNothingDragsNoHandAKeyLifts)
{
    for (const Aim &pressed : {onTable(), onCard(5, 0)}) {
        SCOPED_TRACE("pressed at " + std::to_string(pressed.point().x) + "," + std::to_string(pressed.point().y));
        lay(layoutA());
        resetPointer();
        // Places the cursor on the run without pressing anything, so that the B below is what
        // lifts it, after the mouse button has gone down.
        printedBy([] { play(cardThen(1, 1, -1)); });
        pointerClock += 1000;
        fixedTicks.push_back(pointerClock);
        printedBy([&] {
            pushAndDrain({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, pressed.point())});
            play(just(BUTTON_B));
            // The pointer goes to the ten, which would take the run. The run staying in hand, with
            // the cursor still in column 1, shows that neither the move nor the release was
            // treated as part of a drag.
            pushAndDrain(
                {mouseMotion(cardPoint(2, 1)), mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, cardPoint(2, 1))});
        });
        expectRunCarried(1);
        EXPECT_EQ("", checkInvariants());
    }
}

TEST_F(PointerPlay, showsWhileTheMouseIsUsed)
{
    auto key = [](SDLKey k) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        return e;
    };
    auto hat = [] {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_JOYHATMOTION;
        e.jhat.value = SDL_HAT_CENTERED;
        return e;
    };
    SDL_Event keyUp = key(SDLK_F5);
    keyUp.type = SDL_KEYUP;
    const GameState start = GameState::now();
    printedBy([&] {
        pushAndDrain({key(SDLK_F5), keyUp});
        EXPECT_FALSE(pointerVisible()) << "a key hides it";
        pushAndDrain({mouseMotion({5, 5}), mouseMotion({6, 6})});
        EXPECT_TRUE(pointerVisible()) << "a move shows it";
        // Repeats (6, 6), the last place reported. Visibility depends on a change of place, and
        // the next step shows that one pixel is enough.
        pushAndDrain({key(SDLK_F5), keyUp, mouseMotion({6, 6})});
        EXPECT_FALSE(pointerVisible()) << "news of where it still is does not";
        pushAndDrain({mouseMotion({7, 6})});
        EXPECT_TRUE(pointerVisible());
        pushAndDrain({buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_VOL_UP), buttonEvent(SDL_JOYBUTTONUP, BUTTON_VOL_UP)});
        EXPECT_FALSE(pointerVisible()) << "a gamepad's button hides it";
        pushAndDrain(clickEvents({110, 27}));
        EXPECT_TRUE(pointerVisible()) << "a click shows it";
        pushAndDrain({hat()});
        EXPECT_FALSE(pointerVisible()) << "the gamepad's d-pad hides it";
    });
    EXPECT_TRUE(start.sameTable(GameState::now()));

    // Called directly, without going through the queue, to see the answer for a single event: 1
    // keeps it and 0 drops it.
    auto keep = keepPointerEvent;
    SDL_Event move = mouseMotion({50, 50});
    pushAndDrain({key(SDLK_F5), keyUp});
    EXPECT_EQ(keep(&move), 1) << "the pointer is hidden: a move would show it";
    printedBy([&] { pushAndDrain({mouseMotion({51, 50})}); });
    ASSERT_TRUE(pointerVisible());
    EXPECT_EQ(keep(&move), 0) << "shown, no button held: moves are of no use";
    SDL_Event other = key(SDLK_l);
    EXPECT_EQ(keep(&other), 1);
    // Pressed on bare table, so nothing is lifted. That the moves are kept all the same shows that
    // the held button decides, not a carried hand.
    printedBy([&] { pushAndDrain({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, {110, 27})}); });
    EXPECT_EQ(keep(&move), 1) << "a drag needs them";
    printedBy([&] { pushAndDrain({mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, {110, 27})}); });
    EXPECT_EQ(keep(&move), 0);
}

} // namespace
