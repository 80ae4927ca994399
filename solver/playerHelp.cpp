/* What the player gets from the solver, between two events as the
   session's commands are: a hint (the cursor on the card to move, the move
   told), undo back to a game that can be won, the finish (the console's own
   presses, each with the game's slide), and "can it still be won?" after
   every step. */
#include <stdio.h>
#include <string.h>

#include "cursor.h"
#include "input.h"
#include "render.h"
#include "rules.h"
#include "session.h"
#include "shell.h"
#include "solver.h"

namespace {

uint8_t winnabilityShown = 0;
uint8_t finishAlone = 0;

/* The finish under way: the button whose release is due, or NONE. */
const uint8_t NONE = 0xFF;
uint8_t finishing = 0;
uint8_t releaseDue = NONE;
uint16_t turnsWithoutProgress = 0;

/* What settleSolverHelp last looked at. */
Table seen;
uint8_t seenAny = 0;
uint8_t finishOffered = 0;

SolverBudget budgetOf(uint32_t milliseconds)
{
    SolverBudget b;
    b.milliseconds = milliseconds;
    b.bytes = 64u << 20;
    b.positions = 0;
    return b;
}

/* A hint's search, and each search back through the steps. */
const uint32_t HINT_MS = 1000;
const uint32_t BACK_MS = 500;
/* "can it still be won?" after a step: short enough not to be felt */
const uint32_t SHOWN_MS = 150;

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

void drawMoment()
{
    redrawTable();
    drawCursor();
    presentFrame();
}

void putHandBack()
{
    if (table.holding)
        cancelHand();
}

void tellLost(const char *prefix)
{
    const uint16_t back = stepsBackToWinnable(budgetOf(BACK_MS));
    char line[160];
    if (back == 0)
        snprintf(line, sizeof line, "%sThis game can no longer be won, nor could any step kept", prefix);
    else
        snprintf(line, sizeof line, "%sThis game can no longer be won: undo %u step%s to get back to one that can",
                 prefix, (unsigned)back, back == 1 ? "" : "s");
    sessionTell(line);
}

void hint()
{
    putHandBack();
    if (allUp()) {
        sessionTell("This game is won");
        return;
    }
    SolverHint h;
    solverHint(&table, &cursor, budgetOf(HINT_MS), &h);
    if (h.verdict == SOLVER_LOST) {
        tellLost("");
        return;
    }
    if (h.verdict == SOLVER_UNKNOWN) {
        sessionTell("No hint: the solver ran out of time before it could tell whether this game can still be won");
        return;
    }
    cursor = h.cursor;
    drawMoment();
    char line[128];
    snprintf(line, sizeof line, "Hint: %s", h.words);
    sessionTell(line);
}

void undoToWinnable()
{
    SolverHint h;
    putHandBack();
    solverHint(&table, &cursor, budgetOf(HINT_MS), &h);
    if (h.verdict == SOLVER_WON) {
        sessionTell("This game can still be won: nothing to undo");
        return;
    }
    const uint16_t back = stepsBackToWinnable(budgetOf(BACK_MS));
    if (back == 0) {
        sessionTell("No step kept leads back to a game that can be won");
        return;
    }
    runCommand(COMMAND_UNDO_STEPS, back);
}

void startFinish()
{
    putHandBack();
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

void tellWinnability()
{
    if (allUp())
        return;
    SolverHint h;
    solverHint(&table, &cursor, budgetOf(SHOWN_MS), &h);
    if (h.verdict == SOLVER_WON)
        sessionTell("Can it still be won? Yes");
    else if (h.verdict == SOLVER_LOST)
        sessionTell("Can it still be won? No: this game can no longer be won");
    else
        sessionTell("Can it still be won? Not known: the solver ran out of time");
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

void showWinnability(uint8_t shown)
{
    winnabilityShown = shown;
}

void finishByItself(uint8_t on)
{
    finishAlone = on;
}

uint16_t stepsBackToWinnable(SolverBudget budget)
{
    /* a step back from a game that can be won can be won too: the steps
       that can be undone are the lost ones, then those won, and the first
       won one is found by halves */
    uint16_t low = 1, high = undoableSteps(), found = 0;
    SolverHint h;
    while (low <= high) {
        const uint16_t middle = (uint16_t)(low + (high - low) / 2);
        const HistoryStep *step = undoableStep((uint16_t)(middle - 1));
        solverHint(&step->before.table, &step->before.cursor, budget, &h);
        if (h.verdict == SOLVER_WON) {
            found = middle;
            high = (uint16_t)(middle - 1);
        } else {
            low = (uint16_t)(middle + 1);
        }
    }
    return found;
}

void runSolverCommand(uint8_t command, uint32_t argument)
{
    (void)argument;
    switch (command) {
    case COMMAND_HINT:
        hint();
        break;
    case COMMAND_UNDO_STEPS:
        undoToWinnable();
        break;
    case COMMAND_FINISH:
        startFinish();
        break;
    case COMMAND_WINNABILITY:
        winnabilityShown = !winnabilityShown;
        if (winnabilityShown)
            tellWinnability();
        else
            sessionTell("Can it still be won? No longer shown");
        break;
    default:
        break;
    }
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

uint8_t settleSolverHelp()
{
    if (!cardSheet || table.holding || finishing)
        return 0;
    if (seenAny && sameLayout(seen, table))
        return 0;
    seen = table;
    seenAny = 1;
    if (allUp())
        return 0;
    if (winnabilityShown)
        tellWinnability();
    if (faceDownLeft()) {
        finishOffered = 0;
        return 0;
    }
    if (finishAlone) {
        startFinish();
        return finishing;
    }
    if (!finishOffered)
        sessionTell("Every card is face up: F finishes");
    finishOffered = 1;
    return 0;
}
