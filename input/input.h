/* The held state of the console's 19 buttons and the step they give. */
#ifndef INPUT_H
#define INPUT_H

#include <stdint.h>
#include <SDL.h>

/* Button numbers as joystick 0 reports them. */
enum {
    /* These values index buttonFlags in buttons.cpp, so the order here and the order there must
       change together. */
    BUTTON_UP = 0,
    BUTTON_UP_LEFT = 1,
    BUTTON_LEFT = 2,
    BUTTON_DOWN_LEFT = 3,
    BUTTON_DOWN = 4,
    BUTTON_DOWN_RIGHT = 5,
    BUTTON_RIGHT = 6,
    BUTTON_UP_RIGHT = 7,
    BUTTON_START = 8,
    BUTTON_SELECT = 9,
    BUTTON_L = 10,
    BUTTON_R = 11,
    BUTTON_A = 12,
    BUTTON_B = 13,
    BUTTON_X = 14,
    BUTTON_Y = 15,
    BUTTON_VOL_UP = 16,
    BUTTON_VOL_DOWN = 17,
    BUTTON_CLICK = 18,
    BUTTON_COUNT = 19
};

/* The fields are not in button number order; reach them by number through buttonFlags only. */
struct ButtonState {
    /* -1 is left, 1 right, 0 no step. stepCursor also sets it to 1 briefly to search the
       foundations from the left. */
    int8_t dx;
    /* -1 is up, 1 down, 0 no step. */
    int8_t dy;
    uint8_t heldA;
    uint8_t heldB;
    uint8_t heldX;
    uint8_t heldY;
    uint8_t heldL;
    uint8_t heldR;
    uint8_t heldStart;
    uint8_t heldSelect;
    uint8_t heldVolUp;
    uint8_t heldVolDown;
    uint8_t heldUpLeft;
    uint8_t heldUp;
    uint8_t heldUpRight;
    uint8_t heldLeft;
    uint8_t heldRight;
    uint8_t heldDownLeft;
    uint8_t heldDown;
    uint8_t heldDownRight;
    uint8_t heldClick;
};

extern ButtonState buttons;

void onButtonDown(SDL_Event event);
void onButtonUp(SDL_Event event);
void decodeDirection();

#endif
