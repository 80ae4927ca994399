/* The pointer as the console's buttons: the mouse on the desktop, the mouse
   and the finger in the browser (where a touch arrives as the left button).

   The pointer never changes the table itself. A click puts the cursor where
   the stick could put it, through the cursor's own functions (and draws it
   there as a move of the stick is drawn), then presses and releases the
   button that acts there, through the same dispatch as a joystick event:

     the stock                        L (with a hand carried: X, then L)
     the waste                        Y (with a hand carried: X)
     a face-up card of a column       the cursor on it, B: the run is lifted
     a column, a hand carried         the cursor over it, B: the hand is dropped
     a foundation holding cards       the cursor on it, B: its top card is lifted
     a foundation, a hand carried     X; a single card that R sends up (the
                                      waste card or a column's top card) is
                                      then sent up as by a right-click
     anywhere else, a hand carried    X

   A right-click, or a second tap or click soon after the first and close to
   it, on a column's top card or on the waste sends that card up: X when a
   hand is carried, then the cursor on the column and R, or Y and R.

   A drag: the press lifts as a click does; while the pointer moves, the
   cursor follows it over the columns; released over another column the hand
   is dropped there, over a foundation it is as a click there, and anywhere
   else (its own column included) the hand stays carried as after a click.

   The presses an action needs are planned here and handed over one by one by
   nextPointerEvent, so that each is handled after the one before and before
   any later event. */
#include <stdlib.h>

#include "cursor.h"
#include "input.h"
#include "controls.h"
#include "render.h"
#include "rules.h"

/* A second press within this time and this distance of the first is a
   double tap (or a double click). */
static const uint32_t DOUBLE_TAP_MS = 400;
static const int DOUBLE_TAP_DISTANCE = 8;
/* A pointer that moves further than this from its press is dragged; less is
   a finger's or a hand's wobble. */
static const int DRAG_DISTANCE = 6;

enum { PLACE_NONE, PLACE_STOCK, PLACE_WASTE, PLACE_FOUNDATION, PLACE_COLUMN };

/* What lies under a point of the table. For a column, row is the card under
   the point or -1 (its empty place, the space down to its drop arrow). */
struct Place {
    uint8_t kind;
    int8_t index;
    int8_t row;
};

/* The top row: the stock and the waste share the deck panel, the four
   foundations the foundation panel, each up to half way to its neighbour.
   The columns: each strip, from its top down to the bottom of the drop
   arrow under its last card. */
static Place placeAt(int x, int y)
{
    Place place = { PLACE_NONE, 0, -1 };
    if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT)
        return place;
    if (y < COLUMN_TOP) {
        if (x < DECK_AREA_WIDTH) {
            place.kind = x < (STOCK_X + CARD_WIDTH + WASTE_X) / 2 ? PLACE_STOCK : PLACE_WASTE;
        } else if (x >= FOUNDATION_AREA_X) {
            const int f = (x - FOUNDATION_AREA_X) / COLUMN_STEP;
            place.kind = PLACE_FOUNDATION;
            place.index = (int8_t)(f < 3 ? f : 3);
        }
        return place;
    }
    int c = 0;
    while (c < NUM_COLUMNS - 1 && x >= columnStripX(c + 1))
        ++c;
    const int n = table.columnCount[c];
    if (y >= arrowY(n) + SPRITE_ARROW_WHITE.height)
        return place;
    place.kind = PLACE_COLUMN;
    place.index = (int8_t)c;
    if (n > 0 && y < columnCardY(n - 1) + CARD_HEIGHT) {
        place.row = 0;
        for (int i = n - 1; i > 0; --i) {
            if (y >= columnCardY(i)) {
                place.row = (int8_t)i;
                break;
            }
        }
    }
    return place;
}

/* How a press of the plan puts the cursor before its button. */
enum {
    MOVE_NONE,
    MOVE_TO_CARD,       /* a card of a column, no hand carried */
    MOVE_OVER_COLUMN,   /* a column, a hand carried */
    MOVE_TO_TOP,        /* the last card of a column, no hand carried */
    MOVE_TO_FOUNDATION, /* a foundation holding cards, no hand carried */
    MOVE_DRAW           /* no move: the frame drawn again */
};

enum { NO_BUTTON = -1 };

struct Press {
    uint8_t move;
    int8_t index;
    int8_t row;
    int8_t button;
};

enum { MAX_PRESSES = 8 };
static Press plan[MAX_PRESSES];
static uint8_t planned = 0;
static uint8_t pressAt = 0;
static uint8_t pressDown = 0; /* the button of plan[pressAt] is down */

/* The gesture of the left button (or the finger). */
static uint8_t held = 0;
static uint8_t lifting = 0; /* its press lifted, so that its release may drop */
static uint8_t dragged = 0;
static int pressX = 0;
static int pressY = 0;
/* Where the pointer is, and where on the card it lifted it took hold. */
static int pointerX = 0;
static int pointerY = 0;
static int holdX = 0;
static int holdY = 0;
/* The last press that may begin a double tap. */
static uint8_t tapped = 0;
static uint32_t tapTime = 0;
static int tapX = 0;
static int tapY = 0;

static void planPress(uint8_t move, int index, int row, int button)
{
    if (planned >= MAX_PRESSES)
        return;
    Press press;
    press.move = move;
    press.index = (int8_t)index;
    press.row = (int8_t)row;
    press.button = (int8_t)button;
    plan[planned++] = press;
}

static void planButton(int button)
{
    planPress(MOVE_NONE, 0, 0, button);
}

/* Puts the cursor as the press says. Returns 0 when the table no longer
   allows it (the rest of the action is then dropped): no dead slot is ever
   looked at, no empty foundation lifted from. */
static uint8_t moveCursor(const Press &press)
{
    const int c = press.index;
    switch (press.move) {
    case MOVE_TO_CARD:
        if (table.holding || press.row < 0 || press.row >= table.columnCount[c])
            return 0;
        cursor.moveArea = AREA_COLUMNS;
        cursor.cursorRow = press.row;
        selectColumn((int8_t)c);
        return 1;
    case MOVE_OVER_COLUMN:
        if (!table.holding)
            return 0;
        selectColumn((int8_t)c);
        return 1;
    case MOVE_TO_TOP:
        if (table.holding || table.columnCount[c] == 0)
            return 0;
        cursor.moveArea = AREA_COLUMNS;
        cursor.cursorRow = (int16_t)(table.columnCount[c] - 1);
        selectColumn((int8_t)c);
        return 1;
    case MOVE_TO_FOUNDATION:
        if (table.holding || table.foundationCount[c] == 0)
            return 0;
        /* as the stick enters the foundation row */
        cursor.moveArea = AREA_FOUNDATIONS;
        cursor.cursorRow = -1;
        selectFoundation((int8_t)c);
        return 1;
    default:
        return 1;
    }
}

/* The cursor drawn where it now is, as a pass of the main loop draws it;
   while a press is held the loop's next pass does that anyway. */
static void drawMovedCursor(const Cursor &before, uint8_t always)
{
    const uint8_t moved = before.cursorColumn != cursor.cursorColumn ||
                          before.cursorRow != cursor.cursorRow || before.moveArea != cursor.moveArea ||
                          before.foundationCursor != cursor.foundationCursor;
    if ((moved || always) && buttons.dx == 0 && buttons.dy == 0)
        updateFrame();
}

static void dropPlan()
{
    planned = 0;
    pressAt = 0;
    pressDown = 0;
}

uint8_t nextPointerEvent(SDL_Event *event)
{
    /* after the quit event the art is gone: nothing may draw */
    if (!cardSheet)
        dropPlan();
    while (pressAt < planned) {
        const Press &press = plan[pressAt];
        if (pressDown) {
            makeButtonEvent(event, SDL_JOYBUTTONUP, (uint8_t)press.button, TRANSLATED_JOYSTICK);
            pressDown = 0;
            ++pressAt;
            return 1;
        }
        const Cursor before = cursor;
        if (!moveCursor(press)) {
            dropPlan();
            break;
        }
        drawMovedCursor(before, press.move == MOVE_DRAW);
        if (press.button == NO_BUTTON) {
            ++pressAt;
            continue;
        }
        makeButtonEvent(event, SDL_JOYBUTTONDOWN, (uint8_t)press.button, TRANSLATED_JOYSTICK);
        pressDown = 1;
        return 1;
    }
    dropPlan();
    return 0;
}

/* A single card that R can send up: the waste card, or the top card of the
   column it was lifted from. */
static uint8_t handGoesUp()
{
    if (!table.holding || table.handCount != 1)
        return 0;
    if (cursor.moveArea == AREA_WASTE)
        return 1;
    return cursor.moveArea == AREA_COLUMNS && table.holdRow == table.columnCount[table.holdColumn] - 1;
}

static uint8_t goesUpFrom(const Place &place)
{
    if (place.kind == PLACE_WASTE)
        return table.isDeck;
    return place.kind == PLACE_COLUMN && place.row >= 0 && place.row == table.columnCount[place.index] - 1;
}

/* R on the card of a place that goesUpFrom, a carried hand put back first. */
static void planSendUp(const Place &place)
{
    if (table.holding)
        planButton(BUTTON_X);
    if (place.kind == PLACE_WASTE) {
        planButton(BUTTON_Y);
        planButton(BUTTON_R);
    } else {
        planPress(MOVE_TO_TOP, place.index, 0, BUTTON_R);
    }
}

/* A carried hand brought to a foundation: a card that R sends up is sent
   up from where it came; anything else is put back. */
static void planFoundationWithHand()
{
    if (!handGoesUp()) {
        planButton(BUTTON_X);
        return;
    }
    Place source = { PLACE_WASTE, 0, 0 };
    if (cursor.moveArea == AREA_COLUMNS) {
        source.kind = PLACE_COLUMN;
        source.index = (int8_t)table.holdColumn;
        source.row = (int8_t)table.holdRow;
    }
    planSendUp(source);
}

/* A click (or a tap) at a place; returns 1 when it lifts something. */
static uint8_t planClick(const Place &place)
{
    if (table.holding) {
        switch (place.kind) {
        case PLACE_COLUMN:
            planPress(MOVE_OVER_COLUMN, place.index, 0, BUTTON_B);
            break;
        case PLACE_FOUNDATION:
            planFoundationWithHand();
            break;
        case PLACE_STOCK:
            planButton(BUTTON_X);
            planButton(BUTTON_L);
            break;
        default:
            planButton(BUTTON_X);
            break;
        }
        return 0;
    }
    switch (place.kind) {
    case PLACE_STOCK:
        planButton(BUTTON_L);
        return 0;
    case PLACE_WASTE:
        planButton(BUTTON_Y);
        return 1;
    case PLACE_FOUNDATION:
        if (table.foundationCount[place.index] == 0)
            return 0;
        /* the lift draws nothing: the card is shown carried at once */
        planPress(MOVE_TO_FOUNDATION, place.index, 0, BUTTON_B);
        planPress(MOVE_DRAW, 0, 0, NO_BUTTON);
        return 1;
    case PLACE_COLUMN:
        if (place.row < 0 || table.columns[place.index][place.row].num >= FACE_DOWN)
            return 0;
        planPress(MOVE_TO_CARD, place.index, place.row, BUTTON_B);
        return 1;
    default:
        return 0;
    }
}

/* Where the carried hand came from. */
static uint8_t isHandsOwnPlace(const Place &place)
{
    switch (cursor.moveArea) {
    case AREA_COLUMNS:
        return place.kind == PLACE_COLUMN && place.index == table.holdColumn;
    case AREA_WASTE:
        return place.kind == PLACE_WASTE;
    default:
        return place.kind == PLACE_FOUNDATION && place.index == cursor.foundationCursor;
    }
}

static int distance(int ax, int ay, int bx, int by)
{
    const int dx = abs(ax - bx);
    const int dy = abs(ay - by);
    return dx > dy ? dx : dy;
}

/* The top left of the card under a place that a click lifts from. */
static void noteHold(const Place &place, int x, int y)
{
    int cardX = 0;
    int cardY = TOP_ROW_Y;
    if (place.kind == PLACE_COLUMN) {
        cardX = columnCardX(place.index);
        cardY = columnCardY(place.row);
    } else if (place.kind == PLACE_WASTE) {
        cardX = WASTE_X;
    } else if (place.kind == PLACE_FOUNDATION) {
        cardX = foundationCardX(place.index);
    }
    holdX = x - cardX;
    holdY = y - cardY;
}

static void pressLeft(int x, int y)
{
    const uint32_t now = SDL_GetTicks();
    const Place place = placeAt(x, y);
    const uint8_t doubleTap = tapped && now - tapTime <= DOUBLE_TAP_MS &&
                              distance(x, y, tapX, tapY) <= DOUBLE_TAP_DISTANCE;
    held = 1;
    dragged = 0;
    pressX = x;
    pressY = y;
    if (doubleTap && goesUpFrom(place)) {
        planSendUp(place);
        lifting = 0;
        tapped = 0;
        return;
    }
    lifting = planClick(place);
    noteHold(place, x, y);
    tapped = 1;
    tapTime = now;
    tapX = x;
    tapY = y;
}

static void releaseLeft(int x, int y)
{
    if (!held)
        return;
    held = 0;
    /* (moves that came while the queue was full or motion was not watched
       may be missing: where it was let go tells as well) */
    if (distance(x, y, pressX, pressY) > DRAG_DISTANCE)
        dragged = 1;
    if (!lifting || !dragged || !table.holding)
        return;
    const Place place = placeAt(x, y);
    if (isHandsOwnPlace(place))
        return;
    if (place.kind == PLACE_COLUMN)
        planPress(MOVE_OVER_COLUMN, place.index, 0, BUTTON_B);
    else if (place.kind == PLACE_FOUNDATION)
        planFoundationWithHand();
}

/* While a lifted hand is dragged the cursor follows the pointer over the
   columns, showing where the hand would be dropped. */
static void movePointer(int x, int y)
{
    pointerX = x;
    pointerY = y;
    if (!held)
        return;
    if (distance(x, y, pressX, pressY) > DRAG_DISTANCE)
        dragged = 1;
    if (!dragged || !lifting || !table.holding)
        return;
    const Place place = placeAt(x, y);
    if (place.kind == PLACE_COLUMN && place.index != cursor.cursorColumn)
        planPress(MOVE_OVER_COLUMN, place.index, 0, NO_BUTTON);
}

uint8_t translatePointerEvent(SDL_Event *event)
{
    switch (event->type) {
    case SDL_MOUSEBUTTONDOWN:
        dropPlan();
        pointerX = event->button.x;
        pointerY = event->button.y;
        if (event->button.button == SDL_BUTTON_LEFT) {
            pressLeft(event->button.x, event->button.y);
        } else if (event->button.button == SDL_BUTTON_RIGHT) {
            const Place place = placeAt(event->button.x, event->button.y);
            tapped = 0;
            if (goesUpFrom(place))
                planSendUp(place);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        dropPlan();
        pointerX = event->button.x;
        pointerY = event->button.y;
        if (event->button.button == SDL_BUTTON_LEFT)
            releaseLeft(event->button.x, event->button.y);
        break;
    case SDL_MOUSEMOTION:
        dropPlan();
        movePointer(event->motion.x, event->motion.y);
        break;
    default:
        return 0;
    }
    event->type = SDL_NOEVENT;
    return 1;
}

uint8_t pointerHeld()
{
    return held;
}

void drawCarriedCards(SDL_Surface *target)
{
    int16_t x = 0;
    int16_t y = 0;
    /* after the quit event the art is gone */
    if (!cardSheet || !carriedCardsAt(&x, &y))
        return;
    for (uint8_t i = 0; i < table.handCount; ++i)
        drawCard(target, x, (int16_t)(y + ROW_STEP * i), table.hand[i].kind, table.hand[i].num, 0);
}

uint8_t carriedCardsAt(int16_t *x, int16_t *y)
{
    if (!held || !lifting || !dragged || !table.holding || table.handCount == 0)
        return 0;
    *x = (int16_t)(pointerX - holdX);
    *y = (int16_t)(pointerY - holdY);
    return 1;
}

void resetPointer()
{
    dropPlan();
    held = 0;
    lifting = 0;
    dragged = 0;
    tapped = 0;
}
