#include "controls.h"
#include "input.h"

enum { DIRECTION_COUNT = 8 };

struct Direction {
    uint8_t held;      /* the key (or the gamepad's direction) is down */
    uint8_t down;      /* the console's button is down in the game */
    uint8_t moved;   /* a pass has run since the button went down */
    uint8_t letGo;     /* let go before that pass: the button goes up after it */
    uint8_t repeating; /* held past the first delay */
    uint32_t heldSince;
};

static Direction directions[DIRECTION_COUNT];

/* Queued behind what is queued already; a full queue keeps the change for
   the next pass. */
static uint8_t pushButton(int type, uint8_t button)
{
    SDL_Event event;
    makeButtonEvent(&event, type, button, PACED_JOYSTICK);
    return SDL_PushEvent(&event) == 0;
}

void paceDirectionEvent(SDL_Event *event)
{
    if (event->type != SDL_JOYBUTTONDOWN && event->type != SDL_JOYBUTTONUP)
        return;
    const uint8_t button = event->jbutton.button;
    const uint8_t down = event->type == SDL_JOYBUTTONDOWN;
    /* a diagonal alone gives no move: it is never paced, so that its
       release never waits for a move that will not come */
    if (button >= DIRECTION_COUNT || button % 2 != 0)
        return;
    Direction &d = directions[button];
    d.held = down;
    if (down) {
        d.heldSince = SDL_GetTicks();
        d.repeating = 0;
        d.letGo = 0;
        if (d.down) {
            /* pressed again before the move of a press let go at once: that
               move is this press's */
            event->type = SDL_NOEVENT;
            return;
        }
        d.down = 1;
        d.moved = 0;
        return;
    }
    if (d.down && !d.moved) {
        d.letGo = 1;
        event->type = SDL_NOEVENT;
    } else if (d.down) {
        d.down = 0;
    } else {
        event->type = SDL_NOEVENT;
    }
}

/* Whether any direction is held or down: only then is the clock read. */
static uint8_t anyDirection()
{
    for (uint8_t b = 0; b < DIRECTION_COUNT; ++b)
        if (directions[b].held || directions[b].down)
            return 1;
    return 0;
}

static uint8_t firstDelayOver(const Direction &d, uint32_t now)
{
    return now - d.heldSince >= (uint32_t)REPEAT_DELAY_MS;
}

void paceAfterPass()
{
    if (!anyDirection())
        return;
    const uint32_t now = SDL_GetTicks();
    for (uint8_t b = 0; b < DIRECTION_COUNT; ++b) {
        Direction &d = directions[b];
        if (d.down) {
            d.moved = 1;
            /* let go, or moved once and waiting out the first delay */
            if ((d.letGo || !d.held || !d.repeating) && pushButton(SDL_JOYBUTTONUP, b)) {
                d.down = 0;
                d.letGo = 0;
            }
        }
        if (d.held && !d.down && firstDelayOver(d, now) && pushButton(SDL_JOYBUTTONDOWN, b)) {
            d.down = 1;
            d.moved = 0;
            d.repeating = 1;
        }
    }
}

uint8_t paceDuePress(SDL_Event *event, int32_t *waitMs)
{
    *waitMs = -1;
    if (!anyDirection())
        return 0;
    const uint32_t now = SDL_GetTicks();
    int32_t wait = -1;
    for (uint8_t b = 0; b < DIRECTION_COUNT; ++b) {
        Direction &d = directions[b];
        if (!d.held || d.down)
            continue;
        if (firstDelayOver(d, now)) {
            d.down = 1;
            d.moved = 0;
            d.repeating = 1;
            makeButtonEvent(event, SDL_JOYBUTTONDOWN, b, PACED_JOYSTICK);
            return 1;
        }
        const int32_t left = (int32_t)(d.heldSince + REPEAT_DELAY_MS - now);
        if (wait < 0 || left < wait)
            wait = left;
    }
    *waitMs = wait;
    return 0;
}

void resetDirections()
{
    for (uint8_t b = 0; b < DIRECTION_COUNT; ++b) {
        Direction none = { 0, 0, 0, 0, 0, 0 };
        directions[b] = none;
    }
}
