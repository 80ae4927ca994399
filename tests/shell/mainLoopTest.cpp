// The main loop and the button dispatch: joystick events pushed through SDL's
// queue and handled by loop passes and the real dispatch, the nine handlers
// in their order with their guards, the mixer volume, the new game and the
// two ways the loop ends.
#include <SDL_mixer.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cursor.h"
#include "input.h"
#include "render.h"
#include "rules.h"
#include "shell.h"
#include "tableFixtures.h"
#include "testSupport.h"

namespace {

const char *const banner = "\n---------<< START!! >>-----------\n";

int count(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

void push(const std::vector<SDL_Event> &events)
{
    for (SDL_Event e : events)
        ASSERT_EQ(SDL_PushEvent(&e), 0);
}

SDL_Event down(int button) { return buttonEvent(SDL_JOYBUTTONDOWN, button); }
SDL_Event up(int button) { return buttonEvent(SDL_JOYBUTTONUP, button); }
SDL_Event ofType(Uint8 type)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

int mixerVolume() { return Mix_Volume(-1, -1); }

class MainLoopTest : public GameTest {
protected:
    // A small table on which no button does anything by accident: a deck of
    // three, a few columns, the cursor on the last card of column 2.
    void smallTable()
    {
        clearTable();
        setDeck({card(KIND_HEART, 3), card(KIND_SPADE, 8), card(KIND_CLUB, 1)});
        fillColumn(1, 2);
        fillColumn(2, 3);
        fillColumn(5, 4);
        saveTable();
        cursor.cursorColumn = 2;
        cursor.cursorRow = 2;
    }
};

TEST_F(MainLoopTest, SelectDealsANewGameAndEndsWithTheBanner)
{
    smallTable();
    tapQuietly(BUTTON_L);
    tapQuietly(BUTTON_Y);
    ASSERT_EQ(table.holding, 1);
    cursor.cursorColumn = 0;
    const std::string out = pressQuietly(BUTTON_SELECT);
    std::string expected;
    char line[64];
    for (int i = 1; i <= 24; ++i) {
        std::snprintf(line, sizeof line, "Deck[%02d] Setting...\n", i);
        expected += line;
    }
    std::snprintf(line, sizeof line, "isDeck=FALSE / MOVE=CENTER\ndeck kin=%d / num=%d\n",
                  table.deck[0].kind, table.deck[0].num);
    expected += line;
    EXPECT_EQ(out, expected + banner);
    EXPECT_EQ(table.holding, 0);
    EXPECT_EQ(table.deckCount, 24);
    EXPECT_EQ(cursor.moveArea, AREA_COLUMNS);
    EXPECT_EQ(cursor.cursorColumn, 3);
    EXPECT_EQ(cursor.cursorRow, 3);
    SDL_Surface *e = expectedFromBackBuffer();
    blitSprite(SPRITE_FRAME, e, 141, 89);
    drawLogoOnto(e);
    EXPECT_TRUE(screenMatches(e));
    SDL_FreeSurface(e);
    releaseQuietly(BUTTON_SELECT);
}

TEST_F(MainLoopTest, AHeldSelectUpdatesEveryPassAndDealsAgainOnEveryButtonDown)
{
    EXPECT_EQ(count(pressQuietly(BUTTON_SELECT), banner), 1);
    updateRects.clear();
    ASSERT_EQ(buttons.heldSelect, 1);  // else the pass below would wait for an event
    const std::string pass = passQuietly();  // nothing queued: the pass updates, unpaused
    EXPECT_EQ(count(pass, "isDeck="), 1);
    EXPECT_EQ(updateRects.size(), 1u);
    EXPECT_TRUE(delayCalls.empty());
    EXPECT_EQ(count(pressQuietly(BUTTON_CLICK), banner), 1);
    EXPECT_EQ(count(releaseQuietly(BUTTON_CLICK), banner), 0);
    EXPECT_EQ(count(pressQuietly(19), banner), 1);
    releaseQuietly(BUTTON_SELECT);
    EXPECT_EQ(count(pressQuietly(BUTTON_CLICK), banner), 0);
    releaseQuietly(BUTTON_CLICK);
}

TEST_F(MainLoopTest, AHeldLTurnsACardOnEveryLaterButtonDown)
{
    smallTable();
    pressQuietly(BUTTON_L);
    EXPECT_EQ(table.isDeck, 1);
    EXPECT_EQ(table.deckPos, 0);
    pressQuietly(19);
    EXPECT_EQ(table.deckPos, 1);
    pressQuietly(BUTTON_RIGHT);
    EXPECT_EQ(table.deckPos, 2);
    releaseQuietly(BUTTON_RIGHT);
    EXPECT_EQ(table.deckPos, 2);  // button-up events turn nothing
    pressQuietly(BUTTON_VOL_UP);
    EXPECT_EQ(table.isDeck, 0);  // past the last card: the waste is cleared
    releaseQuietly(BUTTON_L);
    pressQuietly(19);
    EXPECT_EQ(table.isDeck, 0);
    releaseQuietly(BUTTON_VOL_UP);
}

// A held A keeps L and Y from acting; released, the redraw takes the peek
// away, and the next button-down of any kind lets both act in their order.
TEST_F(MainLoopTest, AHeldADisablesLAndYUntilTheNextButtonDownAfterItsRelease)
{
    smallTable();
    tapQuietly(BUTTON_L);
    ASSERT_EQ(table.isDeck, 1);
    pressQuietly(BUTTON_A);
    EXPECT_EQ(pressQuietly(BUTTON_L), "");
    EXPECT_EQ(pressQuietly(BUTTON_Y), "");
    EXPECT_EQ(table.deckPos, 0);
    EXPECT_EQ(table.holding, 0);
    passQuietly();  // the peek of the last card of column 2
    SDL_Rect junk = {92, 120, 46, 20};
    SDL_FillRect(screen, &junk, SDL_MapRGB(screen->format, 255, 0, 255));
    EXPECT_EQ(releaseQuietly(BUTTON_A), "");
    SDL_Surface *e = expectedFromBackBuffer();
    blitSprite(SPRITE_FRAME, e, 95, 78);
    drawLogoOnto(e);
    EXPECT_TRUE(screenMatches(e));
    SDL_FreeSurface(e);
    EXPECT_EQ(table.deckPos, 0);
    pressQuietly(19);
    EXPECT_EQ(table.deckPos, 1);  // L turned the next card ...
    EXPECT_EQ(table.holding, 1);  // ... and Y, after it, took that one
    EXPECT_EQ(cursor.moveArea, AREA_WASTE);
    EXPECT_EQ(table.hand[0].kind, KIND_SPADE);
    EXPECT_EQ(table.hand[0].num, 8);
}

TEST_F(MainLoopTest, ReleasingAOnTheFoundationRowRedrawsTheColumnUnderTheCursor)
{
    smallTable();
    setFoundation(3, KIND_DIAMOND, 2);
    saveTable();
    cursor.cursorRow = 0;
    step(BUTTON_UP);
    ASSERT_EQ(cursor.moveArea, AREA_FOUNDATIONS);
    pressQuietly(BUTTON_A);
    passQuietly();
    const Uint32 magenta = SDL_MapRGB(screen->format, 255, 0, 255);
    SDL_Rect mine = {92, 60, 46, 20}, other = {230, 60, 46, 20};
    SDL_FillRect(screen, &mine, magenta);
    SDL_FillRect(screen, &other, magenta);
    releaseQuietly(BUTTON_A);
    SDL_Surface *e = expectedFromBackBuffer();
    blitSprite(SPRITE_FRAME, e, 279, 2);
    drawLogoOnto(e);
    EXPECT_TRUE(areaMatches(e, 92, 0, 46, 240));
    EXPECT_TRUE(areaMatches(e, 270, 0, 50, 54));
    SDL_FreeSurface(e);
    EXPECT_EQ(pixelAt(screen, 240, 70), onScreen(255, 0, 255));  // only that column
}

struct VolumeCase {
    std::vector<int> buttons;  // pressed in turn and held to the end
    int from;                  // the volume just before the last press
    int to;
};

TEST_F(MainLoopTest, TheVolumeStepsByTenWithinZeroTo127AndReachesTheMixer)
{
    const VolumeCase cases[] = {
        {{BUTTON_VOL_UP}, 127, 127},
        {{BUTTON_VOL_UP}, 120, 127},
        {{BUTTON_VOL_UP}, 0, 10},
        {{BUTTON_VOL_DOWN}, 127, 117},
        {{BUTTON_VOL_DOWN}, 5, 0},
        {{BUTTON_VOL_DOWN}, 0, 0},
        // volume up held, volume down pressed: up, then down, in one event
        {{BUTTON_VOL_UP, BUTTON_VOL_DOWN}, 127, 117},
        {{BUTTON_VOL_UP, BUTTON_VOL_DOWN}, 120, 117},
        {{BUTTON_VOL_UP, BUTTON_VOL_DOWN}, 60, 60},
        // a held volume button steps again when another button is pressed
        {{BUTTON_VOL_DOWN, BUTTON_CLICK}, 100, 90},
        {{BUTTON_VOL_UP, BUTTON_RIGHT}, 100, 110},
        {{BUTTON_VOL_DOWN, BUTTON_VOL_UP}, 50, 50},
    };
    for (const VolumeCase &c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + ", " + std::to_string(c.buttons.size()) +
                     " buttons");
        for (size_t i = 0; i + 1 < c.buttons.size(); ++i)
            pressQuietly(c.buttons[i]);
        volume = (int8_t)c.from;
        pressQuietly(c.buttons.back());
        EXPECT_EQ(volume, c.to);
        EXPECT_EQ(mixerVolume(), c.to);
        for (int b : c.buttons)
            releaseQuietly(b);
    }
}

TEST_F(MainLoopTest, TheVolumeWalksTheWholeRangeInSteps)
{
    std::vector<int> downs, ups;
    for (int i = 0; i < 14; ++i) {
        tapQuietly(BUTTON_VOL_DOWN);
        downs.push_back(volume);
    }
    for (int i = 0; i < 14; ++i) {
        tapQuietly(BUTTON_VOL_UP);
        ups.push_back(volume);
    }
    EXPECT_EQ(downs, (std::vector<int>{117, 107, 97, 87, 77, 67, 57, 47, 37, 27, 17, 7, 0, 0}));
    EXPECT_EQ(ups, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 127, 127}));
}

TEST_F(MainLoopTest, EveryButtonDownAndNoButtonUpSendsTheVolumeToTheMixer)
{
    volume = 42;
    for (int b : {(int)BUTTON_RIGHT, (int)BUTTON_CLICK, (int)BUTTON_UP_LEFT, 19}) {
        Mix_Volume(-1, 99);
        pressQuietly(b);
        EXPECT_EQ(mixerVolume(), 42) << "down " << b;
        Mix_Volume(-1, 99);
        releaseQuietly(b);
        EXPECT_EQ(mixerVolume(), 99) << "up " << b;
    }
}

TEST_F(MainLoopTest, StartRequestsTheQuitOncePerPressAndKeepsTheArt)
{
    pressQuietly(BUTTON_START);
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(buttons.heldStart, 0);  // cleared by its handler
    EXPECT_NE(cardSheet, nullptr);
    EXPECT_NE(background, nullptr);
    releaseQuietly(BUTTON_START);
}

// START ends the loop at its next test, after the rest of the queue has been
// handled.
TEST_F(MainLoopTest, EventsQueuedAfterStartAreStillHandled)
{
    smallTable();
    push({down(BUTTON_START), down(BUTTON_L), up(BUTTON_L), down(BUTTON_VOL_DOWN)});
    printed([] { runMainLoop(); });
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(table.isDeck, 1);
    EXPECT_EQ(volume, 117);
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0);
}

TEST_F(MainLoopTest, StartAndSelectTogetherDealAgainAndThenEndTheLoop)
{
    pressQuietly(BUTTON_SELECT);
    push({down(BUTTON_START)});
    const std::string out = printed([] { runMainLoop(); });
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(count(out, banner), 1);
    EXPECT_EQ(count(out, "Deck[24] Setting...\n"), 1);
    // the pass updated the frame before the queue was taken
    EXPECT_LT(out.find("isDeck="), out.find("Deck[01]"));
}

// The quit event frees the two images; the button events behind it are
// taken from the queue but not handled, and nothing more is drawn.
TEST_F(MainLoopTest, AfterTheQuitEventNothingIsHandledOrDrawn)
{
    smallTable();
    push({down(BUTTON_L), ofType(SDL_QUIT), up(BUTTON_L), down(BUTTON_SELECT), down(BUTTON_B),
          down(BUTTON_A), ofType(SDL_QUIT)});
    updateRects.clear();
    const std::string out = printed([] { runMainLoop(); });
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(cardSheet, nullptr);
    EXPECT_EQ(background, nullptr);
    EXPECT_EQ(table.isDeck, 1);           // the L before the quit was handled
    EXPECT_EQ(updateRects.size(), 1u);    // and presented; nothing after it
    EXPECT_EQ(out, "isDeck=TRUE / MOVE=CENTER\ndeck kin=1 / num=3\n");
    EXPECT_EQ(buttons.heldL, 1);
    EXPECT_EQ(buttons.heldSelect, 0);
    EXPECT_EQ(buttons.heldA, 0);
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0);
}

TEST_F(MainLoopTest, OtherEventTypesAreIgnoredAndAnIdlePassDrawsNothing)
{
    smallTable();
    const Table before = table;
    const Cursor where = cursor;
    updateRects.clear();
    for (Uint8 type : {(Uint8)SDL_USEREVENT, (Uint8)SDL_ACTIVEEVENT, (Uint8)SDL_JOYAXISMOTION}) {
        push({ofType(type)});
        EXPECT_EQ(passQuietly(), "");
    }
    push({up(BUTTON_B)});
    EXPECT_EQ(passQuietly(), "");
    EXPECT_TRUE(updateRects.empty());
    EXPECT_EQ(std::memcmp(&before, &table, sizeof table), 0);
    EXPECT_EQ(std::memcmp(&where, &cursor, sizeof cursor), 0);
}

// Only A, the stick click, SELECT or a step make a pass update the frame;
// every other held flag leaves the pass waiting for its event.
TEST_F(MainLoopTest, APassUpdatesTheFrameOnlyForAClickSelectOrAStep)
{
    smallTable();
    struct { uint8_t ButtonState::*flag; bool updates; } flags[] = {
        {&ButtonState::heldA, true},        {&ButtonState::heldClick, true},
        {&ButtonState::heldSelect, true},   {&ButtonState::heldB, false},
        {&ButtonState::heldX, false},       {&ButtonState::heldY, false},
        {&ButtonState::heldL, false},       {&ButtonState::heldR, false},
        {&ButtonState::heldStart, false},   {&ButtonState::heldVolUp, false},
        {&ButtonState::heldVolDown, false}, {&ButtonState::heldUp, false},
        {&ButtonState::heldUpLeft, false},  {&ButtonState::heldDownRight, false},
    };
    int i = 0;
    for (const auto &f : flags) {
        resetButtons();
        buttons.*f.flag = 1;
        updateRects.clear();
        push({ofType(SDL_USEREVENT)});  // so that a waiting pass returns
        const std::string out = passQuietly();
        EXPECT_EQ(updateRects.size(), f.updates ? 1u : 0u) << "flag " << i;
        EXPECT_EQ(count(out, "isDeck="), f.updates ? 1 : 0) << "flag " << i;
        ++i;
    }
    for (int axis = 0; axis < 2; ++axis) {
        resetButtons();
        (axis ? buttons.dy : buttons.dx) = -1;
        updateRects.clear();
        delayCalls.clear();
        passQuietly();
        EXPECT_EQ(updateRects.size(), 1u);
        EXPECT_EQ(delayCalls, std::vector<Uint32>{50});
    }
    resetButtons();
}

// The pass moves the cursor before it takes the queued events.
TEST_F(MainLoopTest, APassUpdatesTheFrameBeforeItDrainsTheQueue)
{
    smallTable();
    pressQuietly(BUTTON_RIGHT);
    push({up(BUTTON_RIGHT)});
    passQuietly();
    EXPECT_EQ(cursor.cursorColumn, 5);
    EXPECT_EQ(buttons.dx, 0);
    EXPECT_EQ(delayCalls, std::vector<Uint32>{50});
}

// Each guard reads the flags as the handlers before it have left them.
TEST_F(MainLoopTest, TheHandlersRunInTheirOrderWithTheirGuards)
{
    smallTable();
    // Y held over an empty waste does nothing; L then turns a card and Y,
    // after it in the same event, takes it.
    pressQuietly(BUTTON_Y);
    EXPECT_EQ(table.holding, 0);
    pressQuietly(BUTTON_L);
    EXPECT_EQ(table.isDeck, 1);
    EXPECT_EQ(table.holding, 1);
    EXPECT_EQ(cursor.moveArea, AREA_WASTE);
    // while the card is carried the held L does not turn the deck
    pressQuietly(19);
    EXPECT_EQ(table.deckPos, 0);
    releaseQuietly(BUTTON_L);
    releaseQuietly(BUTTON_Y);
    tapQuietly(BUTTON_X);
    ASSERT_EQ(table.holding, 0);

    // X pressed with nothing carried stays armed; B lifts after X's turn in
    // the same event; the next button-down puts the hand back.
    cursor.cursorColumn = 2;
    cursor.cursorRow = 2;
    pressQuietly(BUTTON_X);
    EXPECT_EQ(buttons.heldX, 1);
    EXPECT_EQ(pressQuietly(BUTTON_B), "Straight OK!\n");
    EXPECT_EQ(table.holding, 1);
    EXPECT_EQ(buttons.heldB, 0);  // cleared by its handler, held or not
    pressQuietly(19);
    EXPECT_EQ(table.holding, 0);
    EXPECT_EQ(buttons.heldX, 0);
    // B acts once per press
    EXPECT_EQ(pressQuietly(19), "");
    EXPECT_EQ(table.holding, 0);
    releaseQuietly(BUTTON_B);
    releaseQuietly(BUTTON_X);
}

}  // namespace
