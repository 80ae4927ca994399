/* The finish: once every card is face up, every card sent up through the
   console's own presses (R on a column's card, Y and R for the waste's, L
   to turn the deck), each with the game's slide and each a step of its
   own. The presses are decided one by one on the records as they stand. */
#include <stdio.h>
#include <string.h>

#include "input.h"
#include "render.h"
#include "rules.h"
#include "session.h"
#include "shell.h"
#include "solver.h"

namespace {

uint8_t finishAlone = 0;
uint8_t finishOffered = 0;

/* The finish under way: the button whose release is due, or NONE. */
const uint8_t NONE = 0xFF;
uint8_t finishing = 0;
uint8_t releaseDue = NONE;
uint16_t turnsWithoutProgress = 0;

uint8_t faceDownLeft()
{
    uint8_t count = 0;
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < table.columnCount[c]; ++r)
            count += table.columns[c][r].num >= FACE_DOWN;
    return count;
}

uint8_t allUp()
{
    for (int f = 0; f < 4; ++f)
        if (table.foundationCount[f] != 13)
            return 0;
    return 1;
}

/* Whether a card goes onto a foundation as the records stand. */
uint8_t goesUp(Card card)
{
    if (card.num >= FACE_DOWN)
        return 0;
    for (int f = 0; f < 4; ++f) {
        const int n = table.foundationCount[f];
        if (n == 0 ? card.num == 0 : table.foundations[f][n - 1].kind == card.kind &&
                                         table.foundations[f][n - 1].num + 1 == card.num)
            return 1;
    }
    return 0;
}

/* The next button of the finish, decided on the records as they are now:
   a column's card that goes up, else the waste card lifted and sent up,
   else the deck turned. */
uint8_t finishButton()
{
    if (table.holding)
        return BUTTON_R;
    for (int c = 0; c < 7; ++c) {
        const int n = table.columnCount[c];
        if (n > 0 && goesUp(table.columns[c][n - 1])) {
            cursor.moveArea = AREA_COLUMNS;
            cursor.cursorColumn = (int16_t)c;
            cursor.cursorRow = (int16_t)(n - 1);
            turnsWithoutProgress = 0;
            return BUTTON_R;
        }
    }
    if (table.isDeck && goesUp(table.deck[table.deckPos])) {
        turnsWithoutProgress = 0;
        return BUTTON_Y;
    }
    /* the whole deck turned twice over with nothing going up: no finish */
    if (table.deckCount == 0 || ++turnsWithoutProgress > 2 * table.deckCount + 2)
        return NONE;
    return BUTTON_L;
}

void makeButton(SDL_Event *event, int type, uint8_t button)
{
    memset(event, 0, sizeof *event);
    event->type = (uint8_t)type;
    event->jbutton.type = (uint8_t)type;
    event->jbutton.which = 0;
    event->jbutton.button = button;
    event->jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
}

} // namespace

void finishGame()
{
    if (table.holding)
        cancelHand();
    if (allUp())
        return;
    const uint8_t down = faceDownLeft();
    if (down) {
        char line[96];
        snprintf(line, sizeof line, "Finish: %u card%s still face down", (unsigned)down, down == 1 ? " is" : "s are");
        sessionTell(line);
        return;
    }
    finishing = 1;
    releaseDue = NONE;
    turnsWithoutProgress = 0;
}

void finishByItself(uint8_t on)
{
    finishAlone = on;
}

uint8_t finishUnderWay()
{
    return finishing;
}

uint8_t nextFinishEvent(SDL_Event *event)
{
    if (!finishing)
        return 0;
    if (releaseDue != NONE) {
        makeButton(event, SDL_JOYBUTTONUP, releaseDue);
        releaseDue = NONE;
        beforeDispatch();
        return 1;
    }
    const uint8_t button = !cardSheet || quitRequested || allUp() ? NONE : finishButton();
    if (button == NONE) {
        finishing = 0;
        return 0;
    }
    makeButton(event, SDL_JOYBUTTONDOWN, button);
    releaseDue = button;
    beforeDispatch();
    return 1;
}

uint8_t settleFinish()
{
    if (!cardSheet || table.holding || finishing || allUp())
        return 0;
    if (faceDownLeft()) {
        finishOffered = 0;
        return 0;
    }
    if (finishAlone) {
        finishGame();
        return finishing;
    }
    if (!finishOffered)
        sessionTell("Every card is face up: F finishes");
    finishOffered = 1;
    return 0;
}
