// A desktop game controller as the console's controls, fed with synthesized
// joystick events in both numberings a runtime may report.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input.h"
#include "controls.h"
#include "shell.h"
#include "testSupport.h"

namespace {

SDL_Event padButton(Uint8 type, int number)
{
    SDL_Event event = buttonEvent(type, number);
    return event;
}

// One console event as text: "down 6", "up 2", or "none".
std::string describe(const SDL_Event &event)
{
    if (event.type == SDL_JOYBUTTONDOWN)
        return "down " + std::to_string(event.jbutton.button);
    if (event.type == SDL_JOYBUTTONUP)
        return "up " + std::to_string(event.jbutton.button);
    if (event.type == SDL_NOEVENT)
        return "none";
    return "type " + std::to_string(event.type);
}

// Translates the pad's events one by one as the main loop would, the press
// that a change of direction hands over after its release included, and
// lists what came out.
std::vector<std::string> translateAll(const std::vector<SDL_Event> &events)
{
    std::vector<std::string> out;
    for (SDL_Event event : events) {
        EXPECT_EQ(1, translateGamepadEvent(&event)) << "the pad's event is taken";
        out.push_back(describe(event));
        SDL_Event next;
        while (nextGamepadEvent(&next)) {
            EXPECT_EQ(next.jbutton.which, TRANSLATED_JOYSTICK);
            EXPECT_EQ(translateGamepadEvent(&next), 0) << "a handed-over press is translated once";
            out.push_back("then " + describe(next));
        }
        SDL_Event queued;
        EXPECT_EQ(SDL_PollEvent(&queued), 0) << "nothing of the pad's goes through SDL's queue";
    }
    return out;
}

using Lines = std::vector<std::string>;

class Gamepad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startSystem());
        SDL_Event stale;
        while (SDL_PollEvent(&stale)) {
        }
    }
    void TearDown() override { setGamepadLayout(GAMEPAD_NONE); }
};

// Under the dummy driver no gamepad is looked for, so the console's own
// button numbers that every other test sends keep their meaning.
TEST_F(Gamepad, isOffUnderTheDummyDriverAndLeavesConsoleEventsAlone)
{
    EXPECT_EQ(detectGamepad(), GAMEPAD_NONE);
    SDL_Event event = buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_UP);
    EXPECT_EQ(translateGamepadEvent(&event), 0);
    EXPECT_EQ(describe(event), "down 0");
    SDL_Event axis = padAxis(0, 30000);
    EXPECT_EQ(translateGamepadEvent(&axis), 0);
    EXPECT_EQ(axis.type, SDL_JOYAXISMOTION);
}

struct ButtonCase {
    int pad;
    int console; // -1: stands for nothing
};

void expectButtons(const std::vector<ButtonCase> &cases)
{
    for (const ButtonCase &c : cases) {
        SCOPED_TRACE("pad button " + std::to_string(c.pad));
        const std::string down = c.console < 0 ? "none" : "down " + std::to_string(c.console);
        const std::string up = c.console < 0 ? "none" : "up " + std::to_string(c.console);
        EXPECT_EQ(translateAll({padButton(SDL_JOYBUTTONDOWN, c.pad), padButton(SDL_JOYBUTTONUP, c.pad)}),
                  (Lines{down, up}));
    }
}

TEST_F(Gamepad, classicNumberingGivesFaceShoulderAndMenuButtons)
{
    setGamepadLayout(GAMEPAD_CLASSIC);
    expectButtons({{0, BUTTON_A}, {1, BUTTON_B}, {2, BUTTON_X}, {3, BUTTON_Y}, {4, BUTTON_L},
                   {5, BUTTON_R}, {6, BUTTON_SELECT}, {7, BUTTON_START}, {8, -1},
                   {9, BUTTON_CLICK}, {10, -1}, {11, -1}, {18, -1}, {40, -1}});
}

TEST_F(Gamepad, controllerNumberingGivesFaceShoulderAndMenuButtons)
{
    setGamepadLayout(GAMEPAD_CONTROLLER);
    expectButtons({{0, BUTTON_A}, {1, BUTTON_B}, {2, BUTTON_X}, {3, BUTTON_Y}, {4, BUTTON_SELECT},
                   {5, -1}, {6, BUTTON_START}, {7, BUTTON_CLICK}, {8, -1}, {9, BUTTON_L},
                   {10, BUTTON_R}, {15, -1}, {20, -1}});
}

TEST_F(Gamepad, controllerDpadButtonsAreTheStickWithItsDiagonals)
{
    setGamepadLayout(GAMEPAD_CONTROLLER);
    // right, then up as well (up-right), then right let go, then up
    EXPECT_EQ(translateAll({padButton(SDL_JOYBUTTONDOWN, 14), padButton(SDL_JOYBUTTONDOWN, 11),
                            padButton(SDL_JOYBUTTONUP, 14), padButton(SDL_JOYBUTTONUP, 11)}),
              (Lines{"down 6", "up 6", "then down 7", "up 7", "then down 0", "up 0"}));
    EXPECT_EQ(translateAll({padButton(SDL_JOYBUTTONDOWN, 12), padButton(SDL_JOYBUTTONDOWN, 13),
                            padButton(SDL_JOYBUTTONUP, 12), padButton(SDL_JOYBUTTONUP, 13)}),
              (Lines{"down 4", "up 4", "then down 3", "up 3", "then down 2", "up 2"}));
}

// The browser's standard mapping: shoulders after the face buttons, then
// the triggers (nothing), back and start, the sticks' clicks, the d-pad.
TEST_F(Gamepad, browserMappingGivesFaceShoulderMenuButtonsAndTheDpad)
{
    setGamepadLayout(GAMEPAD_BROWSER);
    expectButtons({{0, BUTTON_A}, {1, BUTTON_B}, {2, BUTTON_X}, {3, BUTTON_Y}, {4, BUTTON_L},
                   {5, BUTTON_R}, {6, -1}, {7, -1}, {8, BUTTON_SELECT}, {9, BUTTON_START},
                   {10, BUTTON_CLICK}, {11, -1}, {16, -1}, {20, -1}});
    // right, then up as well (up-right), then right let go, then up
    EXPECT_EQ(translateAll({padButton(SDL_JOYBUTTONDOWN, 15), padButton(SDL_JOYBUTTONDOWN, 12),
                            padButton(SDL_JOYBUTTONUP, 15), padButton(SDL_JOYBUTTONUP, 12)}),
              (Lines{"down 6", "up 6", "then down 7", "up 7", "then down 0", "up 0"}));
    EXPECT_EQ(translateAll({padButton(SDL_JOYBUTTONDOWN, 13), padButton(SDL_JOYBUTTONDOWN, 14),
                            padButton(SDL_JOYBUTTONUP, 13), padButton(SDL_JOYBUTTONUP, 14)}),
              (Lines{"down 4", "up 4", "then down 3", "up 3", "then down 2", "up 2"}));
}

TEST_F(Gamepad, hatGivesOneOfEightDirections)
{
    for (uint8_t layout : {GAMEPAD_CLASSIC, GAMEPAD_CONTROLLER}) {
        setGamepadLayout(layout);
        SCOPED_TRACE("layout " + std::to_string(layout));
        EXPECT_EQ(translateAll({padHat(SDL_HAT_UP), padHat(SDL_HAT_RIGHTUP), padHat(SDL_HAT_RIGHT),
                                padHat(SDL_HAT_RIGHTDOWN), padHat(SDL_HAT_DOWN), padHat(SDL_HAT_LEFTDOWN),
                                padHat(SDL_HAT_LEFT), padHat(SDL_HAT_LEFTUP), padHat(SDL_HAT_CENTERED)}),
                  (Lines{"down 0", "up 0", "then down 7", "up 7", "then down 6", "up 6",
                         "then down 5", "up 5", "then down 4", "up 4", "then down 3", "up 3",
                         "then down 2", "up 2", "then down 1", "up 1"}));
        // the same position again is no event; a second hat stands for nothing
        SDL_Event other = padHat(SDL_HAT_UP);
        other.jhat.hat = 1;
        EXPECT_EQ(translateAll({padHat(SDL_HAT_LEFT), padHat(SDL_HAT_LEFT), other, padHat(SDL_HAT_CENTERED)}),
                  (Lines{"down 2", "none", "none", "up 2"}));
    }
}

TEST_F(Gamepad, stickCrossesItsDeadZoneOnceEachWay)
{
    setGamepadLayout(GAMEPAD_CLASSIC);
    EXPECT_EQ(translateAll({padAxis(0, 8000), padAxis(0, 16383), padAxis(0, 16384), padAxis(0, 32767),
                            padAxis(0, 13000), padAxis(0, 12287), padAxis(0, 3000)}),
              (Lines{"none", "none", "down 6", "none", "none", "up 6", "none"}));
    EXPECT_EQ(translateAll({padAxis(1, -32768), padAxis(1, 0)}), (Lines{"down 0", "up 0"}));
    EXPECT_EQ(translateAll({padAxis(1, 20000), padAxis(1, -20000), padAxis(1, 0)}),
              (Lines{"down 4", "up 4", "then down 0", "up 0"}));
    // other axes (the triggers, the right stick) stand for nothing
    EXPECT_EQ(translateAll({padAxis(2, 32767), padAxis(4, -32768)}), (Lines{"none", "none"}));
}

TEST_F(Gamepad, stickNearADiagonalIsThatDiagonal)
{
    setGamepadLayout(GAMEPAD_CONTROLLER);
    // pushed left, then swung up past 22.5 degrees from the axis, then back
    EXPECT_EQ(translateAll({padAxis(0, -30000), padAxis(1, -12000), padAxis(1, -13000),
                            padAxis(1, -4000), padAxis(0, 0), padAxis(1, 0)}),
              (Lines{"down 2", "none", "up 2", "then down 1", "up 1", "then down 2",
                     "up 2", "none"}));
    EXPECT_EQ(translateAll({padAxis(0, 25000), padAxis(1, 25000), padAxis(0, 0), padAxis(1, 0)}),
              (Lines{"down 6", "up 6", "then down 5", "up 5", "then down 4", "up 4"}));
}

TEST_F(Gamepad, eventsOfAnotherJoystickPassUnchanged)
{
    setGamepadLayout(GAMEPAD_CLASSIC);
    SDL_Event event = padButton(SDL_JOYBUTTONDOWN, 0);
    event.jbutton.which = 1;
    EXPECT_EQ(translateGamepadEvent(&event), 0);
    EXPECT_EQ(event.jbutton.button, 0);
}

// Through the main loop's dispatch: a pad press is the console's button.
TEST_F(Gamepad, padEventsReachTheHeldFlagsThroughTheDispatch)
{
    startGame();
    std::memset(&buttons, 0, sizeof buttons);
    setGamepadLayout(GAMEPAD_CLASSIC);
    pushAndDrain({padHat(SDL_HAT_RIGHT)});
    EXPECT_EQ(buttons.heldRight, 1);
    EXPECT_EQ(buttons.dx, 1);
    // (a direction's release waits for the step of its press: a pass)
    StdoutCapture quiet;
    loopPass();
    pushAndDrain({padHat(SDL_HAT_LEFT)}); // right let go, the press of left queued and drained
    EXPECT_EQ(buttons.heldRight, 0);
    EXPECT_EQ(buttons.heldLeft, 1);
    EXPECT_EQ(buttons.dx, -1);
    loopPass();
    quiet.end();
    pushAndDrain({padHat(SDL_HAT_CENTERED), padButton(SDL_JOYBUTTONDOWN, 0)});
    EXPECT_EQ(buttons.heldLeft, 0);
    EXPECT_EQ(buttons.dx, 0);
    EXPECT_EQ(buttons.heldA, 1);
    EXPECT_EQ(buttons.heldUp, 0) << "pad button 0 is A, not the stick's up";
    pushAndDrain({padButton(SDL_JOYBUTTONUP, 0)});
    EXPECT_EQ(buttons.heldA, 0);
    std::memset(&buttons, 0, sizeof buttons);
}

// A stick let go from a diagonal moves both axes at once: the press of the
// straight direction it passes through comes before its own release, so no
// direction stays held and the cursor does not run on by itself.
TEST_F(Gamepad, aStickLetGoFromADiagonalLeavesNoDirectionHeld)
{
    startGame();
    std::memset(&buttons, 0, sizeof buttons);
    setGamepadLayout(GAMEPAD_CONTROLLER);
    StdoutCapture quiet;
    pushAndDrain({padAxis(0, 30000), padAxis(1, -30000)});
    loopPass();
    EXPECT_EQ(buttons.heldUpRight, 1);
    pushAndDrain({padAxis(0, 0), padAxis(1, 0)});
    // a release waits for its press's move, a pass; with nothing held a
    // pass would wait for an event
    for (int pass = 0; pass < 3 && buttons.heldUp + buttons.heldRight + buttons.heldUpRight; ++pass)
        loopPass();
    quiet.end();
    EXPECT_EQ(buttons.heldUp + buttons.heldRight + buttons.heldUpRight, 0);
    EXPECT_EQ(buttons.dx, 0);
    EXPECT_EQ(buttons.dy, 0);
    // nor is one held for the pacing, which would press it again once the
    // first delay is over
    SDL_Event due;
    int32_t waitMs = 0;
    EXPECT_EQ(paceDuePress(&due, &waitMs), 0);
    EXPECT_EQ(waitMs, -1) << "a direction is still held, due again in " << waitMs << " ms";
    std::memset(&buttons, 0, sizeof buttons);
}

} // namespace
