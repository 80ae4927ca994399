// The keyboard as the console's buttons: the key table, what a press and a
// release become, held keys against key repeat, and the window's close.
#include <cstdlib>
#include <unistd.h>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cursor.h"
#include "input.h"
#include "controls.h"
#include "render.h"
#include "rules.h"
#include "shell.h"
#include "testSupport.h"

namespace {

struct KeyCase {
    SDLKey key;
    int button;
    const char *name;
};

// The controls as the README shows them to a player.
const KeyCase controls[] = {
    {SDLK_UP, BUTTON_UP, "Up"},
    {SDLK_KP8, BUTTON_UP, "keypad 8"},
    {SDLK_LEFT, BUTTON_LEFT, "Left"},
    {SDLK_KP4, BUTTON_LEFT, "keypad 4"},
    {SDLK_RIGHT, BUTTON_RIGHT, "Right"},
    {SDLK_KP6, BUTTON_RIGHT, "keypad 6"},
    {SDLK_DOWN, BUTTON_DOWN, "Down"},
    {SDLK_KP2, BUTTON_DOWN, "keypad 2"},
    {SDLK_KP7, BUTTON_UP_LEFT, "keypad 7"},
    {SDLK_KP9, BUTTON_UP_RIGHT, "keypad 9"},
    {SDLK_KP1, BUTTON_DOWN_LEFT, "keypad 1"},
    {SDLK_KP3, BUTTON_DOWN_RIGHT, "keypad 3"},
    {SDLK_KP5, BUTTON_CLICK, "keypad 5"},
    {SDLK_a, BUTTON_A, "A"},
    {SDLK_b, BUTTON_B, "B"},
    {SDLK_x, BUTTON_X, "X"},
    {SDLK_y, BUTTON_Y, "Y"},
    {SDLK_l, BUTTON_L, "L"},
    {SDLK_r, BUTTON_R, "R"},
    {SDLK_RETURN, BUTTON_START, "Return"},
    {SDLK_ESCAPE, BUTTON_START, "Escape"},
    {SDLK_TAB, BUTTON_SELECT, "Tab"},
    {SDLK_PLUS, BUTTON_VOL_UP, "+"},
    {SDLK_EQUALS, BUTTON_VOL_UP, "="},
    {SDLK_KP_PLUS, BUTTON_VOL_UP, "keypad +"},
    {SDLK_MINUS, BUTTON_VOL_DOWN, "-"},
    {SDLK_KP_MINUS, BUTTON_VOL_DOWN, "keypad -"},
};

SDL_Event keyEvent(Uint8 type, SDLKey key)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    return event;
}

// What the translation makes of one key event.
SDL_Event translated(Uint8 type, SDLKey key)
{
    SDL_Event event = keyEvent(type, key);
    translateKeyEvent(&event);
    return event;
}

void pushKey(Uint8 type, SDLKey key) { pushAndDrain({keyEvent(type, key)}); }

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetKeyboard();
        startGame();
        std::memset(&buttons, 0, sizeof buttons);
    }
    void TearDown() override
    {
        resetKeyboard();
        std::memset(&buttons, 0, sizeof buttons);
        quitRequested = 0;
    }
};

TEST_F(Keyboard, everyKeyOfTheControlsGivesItsButtonsDownAndUp)
{
    for (const KeyCase &c : controls) {
        SCOPED_TRACE(c.name);
        const SDL_Event down = translated(SDL_KEYDOWN, c.key);
        EXPECT_EQ(down.type, SDL_JOYBUTTONDOWN);
        EXPECT_EQ(down.jbutton.button, c.button);
        EXPECT_EQ(down.jbutton.state, SDL_PRESSED);
        EXPECT_EQ(down.jbutton.which, 0);
        EXPECT_EQ(buttonForKey(c.key), c.button);
        const SDL_Event up = translated(SDL_KEYUP, c.key);
        EXPECT_EQ(up.type, SDL_JOYBUTTONUP);
        EXPECT_EQ(up.jbutton.button, c.button);
        EXPECT_EQ(up.jbutton.state, SDL_RELEASED);
    }
    // and no key beyond them
    EXPECT_EQ(keyMappingCount, sizeof controls / sizeof controls[0]);
}

TEST_F(Keyboard, otherKeysAndOtherEventsPassUnchanged)
{
    for (SDLKey key : {SDLK_SPACE, SDLK_q, SDLK_F1, SDLK_LSHIFT, SDLK_KP0}) {
        SDL_Event event = keyEvent(SDL_KEYDOWN, key);
        EXPECT_EQ(translateKeyEvent(&event), 0);
        EXPECT_EQ(event.type, SDL_KEYDOWN);
        EXPECT_EQ(event.key.keysym.sym, key);
        EXPECT_EQ(buttonForKey(key), -1);
    }
    SDL_Event console = buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_B);
    EXPECT_EQ(translateKeyEvent(&console), 0);
    EXPECT_EQ(console.type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(console.jbutton.button, BUTTON_B);
}

TEST_F(Keyboard, aRepeatedPressOfAHeldKeyIsNoEvent)
{
    EXPECT_EQ(translated(SDL_KEYDOWN, SDLK_l).type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(translated(SDL_KEYDOWN, SDLK_l).type, SDL_NOEVENT);
    EXPECT_EQ(translated(SDL_KEYUP, SDLK_l).type, SDL_JOYBUTTONUP);
    EXPECT_EQ(translated(SDL_KEYDOWN, SDLK_l).type, SDL_JOYBUTTONDOWN);
}

TEST_F(Keyboard, twoKeysOfOneButtonHoldItFromTheFirstPressToTheLastRelease)
{
    EXPECT_EQ(translated(SDL_KEYDOWN, SDLK_RETURN).type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(translated(SDL_KEYDOWN, SDLK_ESCAPE).type, SDL_NOEVENT);
    EXPECT_EQ(translated(SDL_KEYUP, SDLK_RETURN).type, SDL_NOEVENT);
    const SDL_Event last = translated(SDL_KEYUP, SDLK_ESCAPE);
    EXPECT_EQ(last.type, SDL_JOYBUTTONUP);
    EXPECT_EQ(last.jbutton.button, BUTTON_START);
    // a release whose press was never seen (the key went down elsewhere)
    // still lets the button go
    EXPECT_EQ(translated(SDL_KEYUP, SDLK_UP).type, SDL_JOYBUTTONUP);
}

TEST_F(Keyboard, pressAndReleaseSetAndClearTheHeldFlagThroughTheDispatch)
{
    pushKey(SDL_KEYDOWN, SDLK_a);
    EXPECT_EQ(buttons.heldA, 1);
    pushKey(SDL_KEYDOWN, SDLK_KP3);
    EXPECT_EQ(buttons.heldDownRight, 1);
    pushKey(SDL_KEYUP, SDLK_a);
    EXPECT_EQ(buttons.heldA, 0);
    EXPECT_EQ(buttons.heldDownRight, 1);
    pushKey(SDL_KEYUP, SDLK_KP3);
    EXPECT_EQ(buttons.heldDownRight, 0);

    pushKey(SDL_KEYDOWN, SDLK_LEFT);
    EXPECT_EQ(buttons.heldLeft, 1);
    EXPECT_EQ(buttons.dx, -1);
    // a direction's release waits for the step of its press: a pass
    StdoutCapture quiet;
    loopPass();
    quiet.end();
    pushKey(SDL_KEYUP, SDLK_LEFT);
    EXPECT_EQ(buttons.heldLeft, 0);
    EXPECT_EQ(buttons.dx, 0);
}

TEST_F(Keyboard, keysReachTheHandlers)
{
    const int8_t before = volume;
    pushKey(SDL_KEYDOWN, SDLK_MINUS);
    pushKey(SDL_KEYUP, SDLK_MINUS);
    EXPECT_EQ(volume, before > 10 ? before - 10 : 0);
    pushKey(SDL_KEYDOWN, SDLK_KP_PLUS);
    pushKey(SDL_KEYUP, SDLK_KP_PLUS);
    EXPECT_EQ(volume, before);

    ASSERT_EQ(table.isDeck, 0);
    StdoutCapture quiet;
    pushKey(SDL_KEYDOWN, SDLK_l);
    pushKey(SDL_KEYUP, SDLK_l);
    quiet.end();
    EXPECT_EQ(table.isDeck, 1);

    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(buttons.heldStart, 0); // START acts once per press
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
}

// Key repeat stays off: a held key sends one press, which steps the cursor
// once; the repeat is the controls' own, after the first delay
// (tests/controls/directionRepeatTest.cpp).
TEST_F(Keyboard, aHeldKeySendsOnePressAndStepsOnce)
{
    int delay = -1, interval = -1;
    SDL_GetKeyRepeat(&delay, &interval);
    EXPECT_EQ(delay, 0) << "key repeat must be off";

    selectColumn(0);
    ASSERT_EQ(cursor.cursorColumn, 0);
    pushKey(SDL_KEYDOWN, SDLK_RIGHT);
    EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_ALLEVENTS), 0);
    delayCalls.clear();
    StdoutCapture quiet;
    loopPass(); // the step of the press, after the game's pause
    quiet.end();
    EXPECT_EQ(cursor.cursorColumn, 1);
    EXPECT_EQ(delayCalls, std::vector<Uint32>(1, 50));
    EXPECT_EQ(buttons.dx, 0) << "no further step until the first delay is over";

    pushKey(SDL_KEYUP, SDLK_RIGHT);
    EXPECT_EQ(buttons.heldRight, 0);
    EXPECT_EQ(buttons.dx, 0);
    EXPECT_EQ(cursor.cursorColumn, 1);
}

// Closing the window is SDL's quit event; it goes past the translation to
// the quit branch: the images are released, the loop ends, and the keys
// still queued behind it draw nothing. Run in a copy of this process, which
// the release would otherwise leave without its art.
TEST(WindowClose, endsTheLoopThroughTheQuitBranch)
{
    EXPECT_EXIT(
        {
            startGame();
            std::memset(&buttons, 0, sizeof buttons);
            SDL_Event quit;
            std::memset(&quit, 0, sizeof quit);
            quit.type = SDL_QUIT;
            pushAndDrain({quit, keyEvent(SDL_KEYDOWN, SDLK_b), keyEvent(SDL_KEYDOWN, SDLK_RIGHT)});
            runMainLoop(); // returns at once: the quit is requested
            const bool released = cardSheet == nullptr && background == nullptr;
            _exit(quitRequested == 1 && released && !buttons.heldB ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
