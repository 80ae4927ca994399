// A direction held on the keyboard or a gamepad steps once as it goes down,
// however short the press, and repeats at the game's 50 ms rhythm only once
// it has been held for the first delay; the console's own stick keeps the
// game's timing, a step at every pass from the first.
//
// The presses are played through the real main loop and its real idle wait
// on a clock of the test's own (monotonicClock.h): a pass that steps takes
// the game's 50 ms pause, the wait sleeps on that clock, and the release
// comes when its time is reached, during a pause, a sleep, or while the
// loop waits with no end.
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cursor.h"
#include "input.h"
#include "controls.h"
#include "monotonicClock.h"
#include "rules.h"
#include "shell.h"
#include "testSupport.h"

namespace {

// How a source presses and lets go of the right direction.
struct Source {
    const char *name;
    uint8_t layout;
    SDL_Event down, up;
};

const Source KEY = {"the right arrow", GAMEPAD_NONE, keyEvent(SDL_KEYDOWN, SDLK_RIGHT),
                    keyEvent(SDL_KEYUP, SDLK_RIGHT)};
const Source KEYPAD = {"keypad 6", GAMEPAD_NONE, keyEvent(SDL_KEYDOWN, SDLK_KP6), keyEvent(SDL_KEYUP, SDLK_KP6)};
const Source HAT = {"a classic pad's hat", GAMEPAD_CLASSIC, padHat(SDL_HAT_RIGHT), padHat(SDL_HAT_CENTERED)};
// the game-controller numbering's d-pad right
const Source DPAD = {"a controller's d-pad", GAMEPAD_CONTROLLER, buttonEvent(SDL_JOYBUTTONDOWN, 14),
                     buttonEvent(SDL_JOYBUTTONUP, 14)};
const Source STICK = {"a pad's left stick", GAMEPAD_CONTROLLER, padAxis(0, 30000), padAxis(0, 0)};

// The release, queued once the clock reaches its time.
SDL_Event pendingUp;
Uint32 upAt = 0;
bool upSent = true;

void sendUpIfDue()
{
    if (!upSent && fakeTicks >= upAt) {
        upSent = true;
        SDL_PushEvent(&pendingUp);
    }
}

class DirectionRepeat : public ::testing::Test {
protected:
    void SetUp() override
    {
        startGame();
        std::memset(&buttons, 0, sizeof buttons);
        resetKeyboard();
        resetDirections();
        fakeClock = true;
        fakeTicks = 100000;
        delayHook = sendUpIfDue;
        upSent = true;
        // the player lets go while the game waits; once let go, all is still
        waitHook = [] {
            if (upSent)
                return false;
            fakeTicks = std::max(fakeTicks, upAt);
            sendUpIfDue();
            return true;
        };
        waitedForever = false;
    }
    void TearDown() override
    {
        SDL_Event left;
        while (SDL_PollEvent(&left)) {
        }
        fakeClock = false;
        delayHook = nullptr;
        waitHook = nullptr;
        resetKeyboard();
        resetDirections();
        setGamepadLayout(GAMEPAD_NONE);
        std::memset(&buttons, 0, sizeof buttons);
    }

    // Presses the source's direction, lets it go after holdMs and runs the
    // loop until all is still; returns the steps taken (the passes that
    // paused for a step), and checks that the cursor moved as many columns.
    int stepsOfPress(const Source &source, Uint32 holdMs)
    {
        setGamepadLayout(source.layout);
        const int column = cursor.cursorColumn;
        delayCalls.clear();
        pendingUp = source.up;
        upAt = fakeTicks + holdMs;
        upSent = false;
        SDL_Event down = source.down;
        SDL_PushEvent(&down);
        sendUpIfDue();
        StdoutCapture quiet;
        drainEvents();
        waitedForever = false;
        for (int i = 0; i < 1000 && !waitedForever; ++i)
            loopPass();
        quiet.end();
        const int steps = (int)std::count(delayCalls.begin(), delayCalls.end(), 50u);
        EXPECT_EQ(steps, (int)delayCalls.size()) << "every pause is a step's";
        EXPECT_EQ(cursor.cursorColumn, (column + steps) % 7) << "the cursor took every step";
        EXPECT_TRUE(waitedForever) << "the loop never came to rest";
        EXPECT_EQ(buttons.heldRight, 0);
        EXPECT_EQ(buttons.dx, 0);
        return steps;
    }
};

// The steps of a press held from 0 (let go at the same instant) to 600 ms: one
// up to the first delay, then one more for each 50 ms begun.
TEST_F(DirectionRepeat, aPressStepsOnceUntilItIsHeldPastTheFirstDelay)
{
    const struct {
        Uint32 holdMs;
        int steps;
    } presses[] = {{0, 1},   {5, 1},   {10, 1},  {49, 1},  {50, 1},  {90, 1},  {110, 1},
                   {200, 1}, {240, 1}, {250, 1}, {260, 2}, {300, 2}, {310, 3}, {400, 4},
                   {600, 8}};
    for (const Source &source : {KEY, KEYPAD, HAT, DPAD, STICK}) {
        for (const auto &press : presses) {
            SCOPED_TRACE(std::string(source.name) + " held " + std::to_string(press.holdMs) + " ms");
            EXPECT_EQ(stepsOfPress(source, press.holdMs), press.steps);
        }
    }
}

// While a direction waits out its first delay the console's button is up:
// another button meanwhile acts as it would between two taps, and the held
// direction then repeats.
TEST_F(DirectionRepeat, theButtonIsUpWhileTheFirstDelayRuns)
{
    SDL_Event down = KEY.down;
    StdoutCapture quiet;
    pushAndDrain({down});
    EXPECT_EQ(buttons.heldRight, 1);
    EXPECT_EQ(buttons.dx, 1);
    loopPass(); // the step, after which the button goes up
    EXPECT_EQ(buttons.heldRight, 0);
    EXPECT_EQ(buttons.dx, 0);
    SDL_Event due;
    int32_t waitMs = 0;
    EXPECT_EQ(paceDuePress(&due, &waitMs), 0);
    EXPECT_EQ(waitMs, REPEAT_DELAY_MS - 50);
    fakeTicks += (Uint32)waitMs;
    ASSERT_EQ(paceDuePress(&due, &waitMs), 1);
    EXPECT_EQ(due.type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(due.jbutton.button, BUTTON_RIGHT);
    handleEvent(&due);
    EXPECT_EQ(buttons.heldRight, 1);
    // repeating: the button stays down pass after pass
    for (int pass = 0; pass < 3; ++pass)
        loopPass();
    EXPECT_EQ(buttons.heldRight, 1);
    pushAndDrain({KEY.up});
    quiet.end();
    EXPECT_EQ(buttons.heldRight, 0);
    EXPECT_EQ(paceDuePress(&due, &waitMs), 0);
    EXPECT_EQ(waitMs, -1);
}

// The console's stick, as joystick 0 reports it with no gamepad in use, is
// never paced: a step at every pass from the first, and nothing queued.
TEST_F(DirectionRepeat, theConsolesOwnStickKeepsTheGamesTiming)
{
    selectColumn(0);
    StdoutCapture quiet;
    pushAndDrain({buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_RIGHT)});
    delayCalls.clear();
    for (int pass = 1; pass <= 6; ++pass) {
        loopPass();
        EXPECT_EQ(cursor.cursorColumn, pass);
        EXPECT_EQ(buttons.heldRight, 1);
    }
    EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_ALLEVENTS), 0);
    pushAndDrain({buttonEvent(SDL_JOYBUTTONUP, BUTTON_RIGHT)});
    quiet.end();
    EXPECT_EQ(delayCalls, std::vector<Uint32>(6, 50));
    EXPECT_EQ(buttons.dx, 0);
}

} // namespace
