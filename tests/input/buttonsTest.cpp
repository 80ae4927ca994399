// The held flags of the 19 buttons and the step that the stick gives, driven
// by joystick events through the game's own dispatch.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input.h"
#include "shell.h"
#include "tableFixtures.h"
#include "testSupport.h"

namespace {

// A pointer to member pairs each held flag with its name, so the tests can read the flags of the
// shared buttons state by button number and report them as text. The table below must stay in
// button-number order, since the tests index it with the number they put in the event.
struct FlagName {
    uint8_t ButtonState::*flag;
    const char *name;
};

// Button number n reports the flag at index n.
const FlagName flagOfButton[BUTTON_COUNT] = {
    {&ButtonState::heldUp, "heldUp"},           {&ButtonState::heldUpLeft, "heldUpLeft"},
    {&ButtonState::heldLeft, "heldLeft"},       {&ButtonState::heldDownLeft, "heldDownLeft"},
    {&ButtonState::heldDown, "heldDown"},       {&ButtonState::heldDownRight, "heldDownRight"},
    {&ButtonState::heldRight, "heldRight"},     {&ButtonState::heldUpRight, "heldUpRight"},
    {&ButtonState::heldStart, "heldStart"},     {&ButtonState::heldSelect, "heldSelect"},
    {&ButtonState::heldL, "heldL"},             {&ButtonState::heldR, "heldR"},
    {&ButtonState::heldA, "heldA"},             {&ButtonState::heldB, "heldB"},
    {&ButtonState::heldX, "heldX"},             {&ButtonState::heldY, "heldY"},
    {&ButtonState::heldVolUp, "heldVolUp"},     {&ButtonState::heldVolDown, "heldVolDown"},
    {&ButtonState::heldClick, "heldClick"},
};

// Lists the names of all flags now set, in table order and parted by single spaces, or gives an
// empty string when nothing is held. Comparing the whole string checks every flag at once: with
// right and A held it is "heldRight heldA", so a stray extra flag fails a comparison as surely as
// a missing one.
std::string heldNames()
{
    std::string names;
    // The member access binds tighter than the pointer-to-member operator, so the condition below
    // reads the flag of buttons that f.flag points to.
    for (const FlagName &f : flagOfButton)
        if (buttons.*f.flag)
            names += std::string(names.empty() ? "" : " ") + f.name;
    return names;
}

class ButtonsTest : public GameTest {};

TEST_F(ButtonsTest, EachButtonNumberSetsAndClearsOnlyItsOwnFlag)
{
    for (int n = 0; n < BUTTON_COUNT; ++n) {
        // Each number starts from a fresh state, so a flag left set by one button cannot blur the
        // result of the next.
        resetButtons();
        onButtonDown(buttonEvent(SDL_JOYBUTTONDOWN, n));
        EXPECT_EQ(heldNames(), flagOfButton[n].name) << "button " << n;
        // everything but the flag is as a press of this button alone leaves it
        EXPECT_EQ(buttons.dx, n == BUTTON_RIGHT ? 1 : n == BUTTON_LEFT ? -1 : 0) << n;
        // Rows count downwards, so down is +1 and up is -1; the diagonals expect 0 on both axes.
        EXPECT_EQ(buttons.dy, n == BUTTON_DOWN ? 1 : n == BUTTON_UP ? -1 : 0) << n;
        onButtonUp(buttonEvent(SDL_JOYBUTTONUP, n));
        EXPECT_EQ(heldNames(), "") << "button " << n;
        EXPECT_EQ(buttons.dx, 0);
        EXPECT_EQ(buttons.dy, 0);
    }
}

TEST_F(ButtonsTest, OnlyTheButtonNumberOfTheEventIsRead)
{
    SDL_Event event = buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_RIGHT);
    // The joystick number and the state field are made to disagree with the call: a press marked
    // as released must still set the flag, and further down a release marked as pressed must still
    // clear it.
    event.jbutton.which = 3;
    event.jbutton.state = SDL_RELEASED;
    onButtonDown(event);
    EXPECT_EQ(buttons.heldRight, 1);
    EXPECT_EQ(buttons.dx, 1);
    event.jbutton.state = SDL_PRESSED;
    onButtonUp(event);
    EXPECT_EQ(buttons.heldRight, 0);
    EXPECT_EQ(buttons.dx, 0);
}

// The release table: from a step of +1 on both axes and nothing held (as
// only a forced step can leave it), releasing each button clears exactly the
// axes it names, and the decoder sets nothing back.
TEST_F(ButtonsTest, ReleaseClearsTheAxesOfItsButtonOnly)
{
    // Runs two numbers past the last button, 18, to show that releasing 19 or 20 leaves the step
    // at +1, +1.
    for (int n = 0; n <= 20; ++n) {
        resetButtons();
        buttons.dx = 1;
        buttons.dy = 1;
        onButtonUp(buttonEvent(SDL_JOYBUTTONUP, n));
        const bool horizontal = n == BUTTON_LEFT || n == BUTTON_RIGHT;
        const bool vertical = n == BUTTON_UP || n == BUTTON_DOWN;
        const bool diagonal = n == BUTTON_UP_LEFT || n == BUTTON_UP_RIGHT ||
                              n == BUTTON_DOWN_LEFT || n == BUTTON_DOWN_RIGHT;
        EXPECT_EQ(buttons.dx, horizontal || diagonal ? 0 : 1) << "button " << n;
        EXPECT_EQ(buttons.dy, vertical || diagonal ? 0 : 1) << "button " << n;
    }
}

TEST_F(ButtonsTest, NumbersAbove18SetNoFlagButStillDecodeTheStep)
{
    // The button field is one unsigned byte: 255 is its largest value, and 127 and 128 lie on
    // either side of the point where a signed reading would turn negative.
    for (int n : {19, 20, 127, 128, 255}) {
        resetButtons();
        pressQuietly(BUTTON_RIGHT);
        buttons.dx = 0;  // as the frame update leaves it on entering the foundations
        // The snapshot has heldRight set but dx at 0, a pair that the next event decodes back to
        // 1.
        ButtonState before = buttons;
        pressQuietly(n);
        EXPECT_EQ(buttons.dx, 1) << "button " << n;
        // The press has just restored dx, so it is zeroed again to match the snapshot; any other
        // byte that differs was changed by the unknown button. It also means that the 1 expected
        // after the release comes from the release itself.
        buttons.dx = 0;
        EXPECT_EQ(std::memcmp(&before, &buttons, sizeof buttons), 0) << "button " << n;
        releaseQuietly(n);
        EXPECT_EQ(buttons.dx, 1) << "release of button " << n;
        EXPECT_EQ(heldNames(), "heldRight");
        releaseQuietly(BUTTON_RIGHT);
    }
}

// One event of a sequence, with the step expected once it has been handled.
struct Action {
    bool down;
    int button;
    int dx, dy;  // the step right after this event
};

struct DirectionCase {
    const char *name;
    std::vector<Action> actions;
};

// GameTest already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class DirectionTest : public GameTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(DirectionTest, StepAfterEveryEvent)
{
    // Flags build up from one action to the next, so each expected step depends on everything
    // still held. DiagonalsAloneGiveNoStep ends with two diagonals down, so no sequence may count
    // on an earlier one having let go of everything.
    for (const Action &a : GetParam().actions) {
        if (a.down)
            pressQuietly(a.button);
        else
            releaseQuietly(a.button);
        EXPECT_EQ(buttons.dx, a.dx) << (a.down ? "down " : "up ") << a.button;
        EXPECT_EQ(buttons.dy, a.dy) << (a.down ? "down " : "up ") << a.button;
    }
}

const bool D = true, U = false;

// Left beats right and down beats up, whichever was pressed first. In the first case right gives 1
// and left turns it to -1; releasing left clears dx, then heldRight, still set, decodes it to 1
// again. The case names become part of the test names, so they must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DirectionTest,
    ::testing::Values(
        DirectionCase{"LeftWinsAndReleasingLeftGivesRightBack",
                      {{D, BUTTON_RIGHT, 1, 0}, {D, BUTTON_LEFT, -1, 0},
                       {U, BUTTON_LEFT, 1, 0}, {U, BUTTON_RIGHT, 0, 0}}},
        DirectionCase{"ReleasingRightKeepsLeft",
                      {{D, BUTTON_LEFT, -1, 0}, {D, BUTTON_RIGHT, -1, 0},
                       {U, BUTTON_RIGHT, -1, 0}, {U, BUTTON_LEFT, 0, 0}}},
        DirectionCase{"DownWinsOverUp",
                      {{D, BUTTON_DOWN, 0, 1}, {D, BUTTON_UP, 0, 1}, {U, BUTTON_DOWN, 0, -1},
                       {D, BUTTON_DOWN, 0, 1}, {U, BUTTON_UP, 0, 1}, {U, BUTTON_DOWN, 0, 0}}},
        DirectionCase{"DiagonalsAloneGiveNoStep",
                      {{D, BUTTON_UP_RIGHT, 0, 0}, {D, BUTTON_DOWN_LEFT, 0, 0},
                       {D, BUTTON_UP_LEFT, 0, 0}, {D, BUTTON_DOWN_RIGHT, 0, 0},
                       {U, BUTTON_UP_RIGHT, 0, 0}, {U, BUTTON_DOWN_LEFT, 0, 0}}},
        DirectionCase{"ReleasingUpRightWhileUpIsHeld",
                      {{D, BUTTON_UP, 0, -1}, {D, BUTTON_UP_RIGHT, 0, -1},
                       {U, BUTTON_UP_RIGHT, 0, -1}, {U, BUTTON_UP, 0, 0}}},
        DirectionCase{"ADiagonalReleaseDecodesBothAxesAgain",
                      {{D, BUTTON_RIGHT, 1, 0}, {D, BUTTON_DOWN, 1, 1},
                       {D, BUTTON_DOWN_LEFT, 1, 1}, {U, BUTTON_DOWN_LEFT, 1, 1},
                       {U, BUTTON_DOWN, 1, 0}, {U, BUTTON_RIGHT, 0, 0}}},
        DirectionCase{"AStraightReleaseClearsOnlyItsAxis",
                      {{D, BUTTON_UP, 0, -1}, {D, BUTTON_LEFT, -1, -1}, {U, BUTTON_LEFT, 0, -1},
                       {D, BUTTON_RIGHT, 1, -1}, {U, BUTTON_UP, 1, 0}, {U, BUTTON_RIGHT, 0, 0}}},
        DirectionCase{"OtherButtonsLeaveTheStep",
                      {{D, BUTTON_LEFT, -1, 0}, {D, BUTTON_DOWN, -1, 1}, {D, BUTTON_A, -1, 1},
                       {U, BUTTON_A, -1, 1}, {D, BUTTON_CLICK, -1, 1}, {U, BUTTON_CLICK, -1, 1},
                       {D, BUTTON_VOL_UP, -1, 1}, {U, BUTTON_VOL_UP, -1, 1},
                       {U, BUTTON_LEFT, 0, 1}, {U, BUTTON_DOWN, 0, 0}}}),
    [](const ::testing::TestParamInfo<DirectionCase> &info) { return info.param.name; });

// The frame update clears dx on entering the foundation row; the next event
// of any kind, down or up, decodes it again from the held flags.
TEST_F(ButtonsTest, AnyEventRestoresAClearedStep)
{
    pressQuietly(BUTTON_RIGHT);
    // Up-left is the telling one here: its release clears both axes, yet dx must come back as 1
    // because right is still held.
    for (int n : {BUTTON_A, BUTTON_CLICK, BUTTON_UP_LEFT}) {
        buttons.dx = 0;
        pressQuietly(n);
        EXPECT_EQ(buttons.dx, 1) << "down " << n;
        buttons.dx = 0;
        releaseQuietly(n);
        EXPECT_EQ(buttons.dx, 1) << "up " << n;
    }
    releaseQuietly(BUTTON_RIGHT);
    EXPECT_EQ(buttons.dx, 0);
}

}  // namespace
