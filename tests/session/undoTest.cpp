// Undo and redo through the keys, around the real button dispatch: each kind
// of step is undone and redone, and the table record, the cursor record and
// the screen's pixels must be those of before and after the step; a hand
// carried is only put back; nothing to undo does nothing; a new step drops
// what could be redone; a new deal starts with nothing of its own to undo or
// redo; the history holds more than a
// thousand steps and forgets the oldest beyond its size.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cursor.h"
#include "dispatchFixture.h"
#include "session.h"

namespace {

// A key pressed and released, with the modifiers held.
void typeKey(SDLKey sym, int mod = 0)
{
    printedBy([&] { pushAndDrain({keyEvent(SDL_KEYDOWN, sym, mod), keyEvent(SDL_KEYUP, sym, mod)}); });
}

std::vector<uint16_t> screenPixels()
{
    std::vector<uint16_t> pixels(SCREEN_WIDTH * SCREEN_HEIGHT);
    SDL_LockSurface(screen);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        std::memcpy(&pixels[y * SCREEN_WIDTH], (const uint8_t *)screen->pixels + y * screen->pitch,
                    SCREEN_WIDTH * 2);
    SDL_UnlockSurface(screen);
    return pixels;
}

int differingPixels(const std::vector<uint16_t> &a, const std::vector<uint16_t> &b)
{
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i];
    return count;
}

struct Snapshot {
    Table t;
    Cursor c;
    std::vector<uint16_t> pixels;
    static Snapshot now()
    {
        Snapshot s;
        s.t = table;
        s.c = cursor;
        s.pixels = screenPixels();
        return s;
    }
};

// What the table and screen are against a snapshot: "" when both records
// and every pixel agree.
std::string against(const Snapshot &s)
{
    std::string problems;
    if (std::memcmp(&s.t, &table, sizeof table) != 0)
        problems += "the table record differs; ";
    if (std::memcmp(&s.c, &cursor, sizeof cursor) != 0)
        problems += "the cursor record differs; ";
    const int pixels = differingPixels(s.pixels, screenPixels());
    if (pixels)
        problems += std::to_string(pixels) + " pixels differ";
    return problems;
}

class Undo : public DispatchTest {
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        settleSession();
    }
    // Lays the table as a deal would leave it: no step to undo or redo.
    void layFresh(Layout layout)
    {
        lay(layout);
        clearHistory();
    }
};

// The cursor is put in place first (no step); the step begins with its
// first press.
struct StepCase {
    const char *name;
    std::function<Layout()> layout;
    std::function<void()> place;
    std::function<void()> step;
};

void noPlace() {}

void steps(std::initializer_list<int> buttons)
{
    for (int button : buttons) {
        if (button >= 100) {
            printedBy([&] { ASSERT_TRUE(walkToColumn(button - 100)); });
            continue;
        }
        printedBy([&] {
            press(button);
            release(button);
        });
    }
}
enum { TO_COLUMN = 100 };

const StepCase STEP_CASES[] = {
    {"aCardTurnedFromTheStock", [] { return Layout(); }, noPlace, [] { steps({BUTTON_L}); }},
    {"theStockStartedOver",
     [] {
         Layout l;
         l.deckPos = 23;
         return l;
     },
     noPlace, [] { steps({BUTTON_L}); }},
    {"aRunDroppedOntoAColumnTurningUpTheCardUnderIt",
     [] {
         Layout l;
         l.columns[0] = {"#2C", "9S", "8H"};
         l.columns[1] = {"TH"};
         return l;
     },
     [] { printedBy([] { ASSERT_TRUE(walkToRow(1)); }); },
     [] { steps({BUTTON_B, TO_COLUMN + 1, BUTTON_B}); }},
    {"theWasteCardDroppedOntoAColumn",
     [] {
         Layout l;
         l.deck = {"8H"};
         l.deckPos = 0;
         l.columns[2] = {"9S"};
         return l;
     },
     noPlace, [] { steps({BUTTON_Y, TO_COLUMN + 2, BUTTON_B}); }},
    {"aCardSentUpWithTheChainThatFollowsItUp",
     [] {
         Layout l;
         l.foundations[0] = {"AH"};
         l.columns[0] = {"2H"};
         l.columns[1] = {"KS", "3H"};
         l.columns[2] = {"4H"};
         return l;
     },
     noPlace, [] { steps({BUTTON_R}); }},
    {"aFoundationCardBroughtBackDown",
     [] {
         Layout l;
         l.foundations[0] = {"AS", "2S"};
         l.columns[3] = {"3H"};
         return l;
     },
     [] {
         // as the stick leaves row 0 upwards
         cursor.moveArea = AREA_FOUNDATIONS;
         cursor.cursorRow = -1;
         cursor.foundationCursor = 0;
         printedBy(updateFrame);
     },
     [] { steps({BUTTON_B, TO_COLUMN + 3, BUTTON_B}); }},
};

TEST_F(Undo, eachKindOfStepIsUndoneAndRedoneToItsTableCursorAndScreen)
{
    for (const StepCase &c : STEP_CASES) {
        SCOPED_TRACE(c.name);
        layFresh(c.layout());
        c.place();
        const uint32_t movesBefore = movesMade();
        const Snapshot before = Snapshot::now();
        c.step();
        ASSERT_EQ(0, table.holding);
        const Snapshot after = Snapshot::now();
        ASSERT_NE(std::memcmp(&before.t, &after.t, sizeof before.t), 0) << "the step changed nothing";
        EXPECT_EQ(movesBefore + 1, movesMade());
        EXPECT_EQ(1, undoableSteps());

        // every key of undo and of redo, in turn
        const struct {
            SDLKey sym;
            int mod;
            bool undoes;
        } keys[] = {{SDLK_u, 0, true},          {SDLK_u, KMOD_LSHIFT, false},
                    {SDLK_BACKSPACE, 0, true},  {SDLK_y, KMOD_LCTRL, false},
                    {SDLK_z, KMOD_RCTRL, true}, {SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, false}};
        for (const auto &k : keys) {
            typeKey(k.sym, k.mod);
            EXPECT_EQ("", against(k.undoes ? before : after)) << "after key " << k.sym << " mod " << k.mod;
            EXPECT_EQ(movesBefore + (k.undoes ? 0 : 1), movesMade());
            EXPECT_EQ("", checkInvariants());
        }
        EXPECT_EQ(0, buttons.heldR + buttons.heldY + buttons.heldB + buttons.heldL);
    }
}

TEST_F(Undo, withAHandCarriedOnlyPutsTheHandBackAsXDoes)
{
    Layout l;
    l.columns[0] = {"9S", "8H"};
    l.columns[1] = {"TH"};
    layFresh(l);
    steps({BUTTON_L});
    printedBy([] { ASSERT_TRUE(walkToRow(0)); });
    const Snapshot turned = Snapshot::now();
    steps({BUTTON_B, TO_COLUMN + 1});
    ASSERT_EQ(1, table.holding);

    // the same lift put back by X, for the screen to compare with
    steps({BUTTON_X});
    const Snapshot putBack = Snapshot::now();
    steps({TO_COLUMN + 0, BUTTON_B, TO_COLUMN + 1});
    ASSERT_EQ(1, table.holding);

    typeKey(SDLK_u);
    EXPECT_EQ(0, table.holding);
    EXPECT_EQ("", against(putBack));
    EXPECT_TRUE(sameLayout(turned.t, table)) << "the turn of the stock was undone too";
    EXPECT_EQ(1, undoableSteps());
    EXPECT_EQ(0, redoableSteps());
    EXPECT_EQ("", checkInvariants());
}

TEST_F(Undo, aRedoWithNothingToRedoLeavesTheStepUnderWayWhole)
{
    Layout l;
    l.columns[0] = {"8H"};
    l.columns[1] = {"9S"};
    layFresh(l);
    const Snapshot before = Snapshot::now();
    steps({BUTTON_B});
    ASSERT_EQ(1, table.holding);
    typeKey(SDLK_u, KMOD_LSHIFT);
    typeKey(SDLK_y, KMOD_LCTRL);
    ASSERT_EQ(1, table.holding);
    steps({TO_COLUMN + 1, BUTTON_B});
    ASSERT_EQ(0, table.holding);
    ASSERT_EQ(1, undoableSteps());
    typeKey(SDLK_u);
    EXPECT_EQ("", against(before));
}

// U pressed while a card slides up waits in the queue: the slide ends, the
// chain goes up, and only then is the whole step undone.
TEST_F(Undo, aKeyPressedDuringASlideUndoesTheStepOnceItHasEnded)
{
    Layout l;
    l.foundations[0] = {"AH"};
    l.columns[0] = {"2H"};
    l.columns[1] = {"KS", "3H"};
    layFresh(l);
    const Snapshot before = Snapshot::now();
    static int pushed;
    static int foundationAtPush;
    pushed = 0;
    updateRectHook = [](const UpdateRect &rect) {
        // the first partial update is a step of the slide
        if (pushed || rect.w == SCREEN_WIDTH)
            return;
        pushed = 1;
        foundationAtPush = table.foundationCount[0];
        SDL_Event down = keyEvent(SDL_KEYDOWN, SDLK_u, 0), up = keyEvent(SDL_KEYUP, SDLK_u, 0);
        SDL_PushEvent(&down);
        SDL_PushEvent(&up);
    };
    steps({BUTTON_R});
    updateRectHook = nullptr;
    ASSERT_EQ(1, pushed);
    EXPECT_EQ(2, foundationAtPush) << "the key was not pressed during the first slide";
    EXPECT_EQ("", against(before));
    EXPECT_EQ(0, undoableSteps());
    EXPECT_EQ(1, redoableSteps());
    EXPECT_EQ("", checkInvariants());
}

TEST_F(Undo, withNothingToUndoOrRedoNothingChangesOrIsDrawn)
{
    layFresh(Layout());
    const Snapshot start = Snapshot::now();
    clearRecords();
    typeKey(SDLK_u);
    typeKey(SDLK_BACKSPACE);
    typeKey(SDLK_u, KMOD_LSHIFT);
    EXPECT_EQ("", against(start));
    EXPECT_TRUE(updateRects.empty());
    EXPECT_EQ(0u, movesMade());
}

TEST_F(Undo, aNewStepDropsWhatCouldBeRedoneAndANewDealStartsAfresh)
{
    layFresh(Layout());
    steps({BUTTON_L, BUTTON_L});
    typeKey(SDLK_u);
    ASSERT_EQ(1, redoableSteps());
    steps({BUTTON_L});
    EXPECT_EQ(0, redoableSteps());
    EXPECT_EQ(nullptr, redoableStep(0)) << "no step past the last is offered";
    EXPECT_EQ(2, undoableSteps());
    const Snapshot now = Snapshot::now();
    typeKey(SDLK_u, KMOD_LSHIFT);
    EXPECT_EQ("", against(now)) << "redo did something after a new step";
    EXPECT_EQ(2, undoableSteps());
    // nor while the button of the step is still down
    printedBy([] { press(BUTTON_L); });
    typeKey(SDLK_u, KMOD_LSHIFT);
    printedBy([] { release(BUTTON_L); });
    EXPECT_EQ(3, undoableSteps()) << "the redo with nothing to redo kept a step";
    EXPECT_EQ(3u, movesMade());

    typeKey(SDLK_u);
    ASSERT_EQ(1, redoableSteps());
    steps({BUTTON_SELECT});
    EXPECT_EQ(0, undoableMoves()) << "the new game has no moves of its own";
    EXPECT_EQ(0, redoableSteps());
    EXPECT_EQ(0u, movesMade());
}

// A deal keeps the steps its game could redo just before it, and its
// undo makes them redoable again; once the oldest of them has to make room
// in a full history, they all go and the deal gives back its game as it
// stood. (Moments told apart by deckPos alone: the history never looks.)
TEST(History, theStepsADealLeftUndoneComeBackAndGoTogetherWhenTheHistoryIsFull)
{
    Moment m = currentMoment();
    auto moment = [&](int n) {
        m.table.deckPos = (int16_t)n;
        return m;
    };
    const GameMark game = {1, 0, 0, 0}, dealt = {2, 0, 0, 0};
    clearHistory();
    for (int i = 0; i < 10; ++i)
        recordStep(moment(i), moment(i + 1));
    for (int i = 0; i < 4; ++i)
        stepBack();
    recordDeal(moment(6), game, moment(100), dealt);
    EXPECT_EQ(11, undoableSteps());
    EXPECT_EQ(0, undoableMoves());
    const HistoryStep *deal = stepBack();
    ASSERT_TRUE(deal && deal->newDeal);
    EXPECT_EQ(6, deal->before.table.deckPos);
    EXPECT_EQ(6, undoableSteps());
    EXPECT_EQ(5, redoableSteps()) << "the four left undone, then the deal";
    EXPECT_EQ(6, stepAhead()->before.table.deckPos);

    // all ten undone, the deal, then the history filled
    clearHistory();
    for (int i = 0; i < 10; ++i)
        recordStep(moment(i), moment(i + 1));
    for (int i = 0; i < 10; ++i)
        stepBack();
    recordDeal(moment(0), game, moment(100), dealt);
    for (int i = 0; i < HISTORY_STEPS - 11; ++i)
        recordStep(moment(100 + i), moment(101 + i));
    ASSERT_EQ(HISTORY_STEPS, undoableSteps());
    recordStep(moment(5000), moment(5001));
    EXPECT_EQ(HISTORY_STEPS - 9, undoableSteps()) << "the ten left undone went together";
    while (undoableSteps() > 1)
        stepBack();
    deal = stepBack();
    ASSERT_TRUE(deal && deal->newDeal);
    EXPECT_EQ(0, deal->undone);
    EXPECT_EQ(0, undoableSteps());
    EXPECT_EQ(nullptr, stepBack());
    clearHistory();
}

// Every turn of the stock is a step: 2100 of them are more than the history
// holds, which then undoes its last 2000, back to the table after the 100th.
TEST_F(Undo, holdsTwoThousandStepsAndForgetsTheOldestBeyond)
{
    Layout l;
    l.deck = {"2C", "3C", "4C"};
    l.exactDeck = true;
    l.fillColumns = {6, 5, 4, 3};
    printedBy([&] { layTable(l); });
    clearHistory();
    std::vector<Table> tables;
    printedBy([&] {
        for (int i = 0; i < 2100; ++i) {
            tables.push_back(table);
            press(BUTTON_L);
            release(BUTTON_L);
        }
    });
    EXPECT_EQ(HISTORY_STEPS, undoableSteps());
    EXPECT_EQ(2100u, movesMade());
    printedBy([] {
        for (int i = 0; i < 1000; ++i)
            typeKey(SDLK_u);
    });
    EXPECT_TRUE(sameLayout(tables[1100], table));
    printedBy([] {
        for (int i = 0; i < 1500; ++i)
            typeKey(SDLK_u);
    });
    EXPECT_EQ(0, undoableSteps());
    EXPECT_EQ(HISTORY_STEPS, redoableSteps());
    EXPECT_EQ(100u, movesMade());
    EXPECT_EQ(0, std::memcmp(&tables[100], &table, sizeof table));
    EXPECT_EQ("", checkInvariants());
}

TEST_F(Undo, aCommandKeyIsNeverAConsoleButton)
{
    // Ctrl+R is not R, nor Ctrl+Y Y: no button is held or let go, and no card
    // moves beyond the command's own doing (R would send the two of hearts up)
    const struct {
        SDLKey sym;
        int mod;
    } keys[] = {{SDLK_y, KMOD_LCTRL}, {SDLK_r, KMOD_LCTRL}, {SDLK_r, KMOD_RCTRL | KMOD_LSHIFT}};
    ButtonState none;
    std::memset(&none, 0, sizeof none);
    for (const auto &k : keys) {
        Layout l;
        l.foundations[0] = {"AH"};
        l.columns[0] = {"2H"};
        layFresh(l);
        const Snapshot before = Snapshot::now();
        printedBy([&] { pushAndDrain({keyEvent(SDL_KEYDOWN, k.sym, k.mod)}); });
        EXPECT_EQ(0, std::memcmp(&none, &buttons, sizeof buttons)) << "key " << k.sym << " held a button";
        // the key let go after Ctrl
        printedBy([&] { pushAndDrain({keyEvent(SDL_KEYUP, k.sym, 0)}); });
        EXPECT_EQ(0, std::memcmp(&none, &buttons, sizeof buttons)) << "key " << k.sym << " let a button go";
        if (k.sym == SDLK_y) {
            EXPECT_EQ("", against(before)) << "Ctrl+Y with nothing to redo";
        } else {
            EXPECT_EQ(0, table.foundationCount[0]) << "Ctrl+R deals again, it sends nothing up";
            EXPECT_EQ(0, undoableMoves());
        }
    }
    layFresh(Layout());
    // a plain y is still Y
    pushAndDrain({keyEvent(SDL_KEYDOWN, SDLK_y, 0)});
    EXPECT_EQ(1, buttons.heldY);
    printedBy([] { pushAndDrain({keyEvent(SDL_KEYUP, SDLK_y, 0)}); });
}

} // namespace
