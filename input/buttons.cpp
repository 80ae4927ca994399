/*
 * Turns button events into held flags and a step in the global buttons, which the cursor code
 * reads on each pass. A press or release first updates its flag, then decodeDirection works the
 * step out again from the flags.
 */
#include "input.h"

ButtonState buttons;

/* The held flag of each button number. */
static uint8_t ButtonState::*const buttonFlags[BUTTON_COUNT] = {
    &ButtonState::heldUp,        &ButtonState::heldUpLeft,   &ButtonState::heldLeft,
    &ButtonState::heldDownLeft,  &ButtonState::heldDown,     &ButtonState::heldDownRight,
    &ButtonState::heldRight,     &ButtonState::heldUpRight,  &ButtonState::heldStart,
    &ButtonState::heldSelect,    &ButtonState::heldL,        &ButtonState::heldR,
    &ButtonState::heldA,         &ButtonState::heldB,        &ButtonState::heldX,
    &ButtonState::heldY,         &ButtonState::heldVolUp,    &ButtonState::heldVolDown,
    &ButtonState::heldClick
};

static void setFlag(uint8_t button, uint8_t value)
{
    // A joystick may report numbers past the table; those are ignored.
    if (button < BUTTON_COUNT)
        buttons.*buttonFlags[button] = value;
}

void onButtonDown(SDL_Event event)
{
    setFlag(event.jbutton.button, 1);
    decodeDirection();
}

void onButtonUp(SDL_Event event)
{
    const uint8_t button = event.jbutton.button;
    setFlag(button, 0);
    switch (button) {
    case BUTTON_LEFT:
    case BUTTON_RIGHT:
        buttons.dx = 0;
        break;
    case BUTTON_UP:
    case BUTTON_DOWN:
        buttons.dy = 0;
        break;
    case BUTTON_UP_LEFT:
    case BUTTON_UP_RIGHT:
    case BUTTON_DOWN_LEFT:
    case BUTTON_DOWN_RIGHT:
        buttons.dx = 0;
        buttons.dy = 0;
        break;
    default:
        break;
    }
    // Another direction may still be held. With left and right both down dx is -1; letting go of
    // left zeroes it, and this call makes it 1. Without the zeroing above, a released direction
    // would go on stepping.
    decodeDirection();
}

/* Never sets a step to 0: only releases do. Left wins over right and down
   over up; the diagonals give no step of their own. */
void decodeDirection()
{
    if (buttons.heldRight)
        buttons.dx = 1;
    if (buttons.heldLeft)
        buttons.dx = -1;
    if (buttons.heldUp)
        buttons.dy = -1;
    if (buttons.heldDown)
        buttons.dy = 1;
}
