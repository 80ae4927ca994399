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

/* Checks made apart, on the host's own thread: the game changed since the
   last one was taken. */
uint8_t checkApart = 0;
uint8_t checkDue = 0;

/* What settleSolverHelp last looked at. */
Table seen;
uint8_t seenAny = 0;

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

uint8_t allUp()
{
    for (int f = 0; f < 4; ++f)
        if (table.foundationCount[f] != 13)
            return 0;
    return 1;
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

void tellVerdict(uint8_t verdict)
{
    if (verdict == SOLVER_WON)
        sessionTell("Can it still be won? Yes");
    else if (verdict == SOLVER_LOST)
        sessionTell("Can it still be won? No: this game can no longer be won");
    else
        sessionTell("Can it still be won? Not known: the solver ran out of time");
}

/* Told now, or left to the host's thread when it has one. */
void tellWinnability()
{
    if (allUp())
        return;
    if (checkApart) {
        checkDue = 1;
        return;
    }
    WinnabilityCheck check;
    check.table = table;
    runWinnabilityCheck(&check);
    tellVerdict(check.verdict);
}

} // namespace

void showWinnability(uint8_t shown)
{
    winnabilityShown = shown;
}

void checkWinnabilityApart(uint8_t apart)
{
    checkApart = apart;
    checkDue = 0;
}

uint8_t takeWinnabilityCheck(WinnabilityCheck *check)
{
    if (!checkDue || !winnabilityShown)
        return 0;
    checkDue = 0;
    check->table = table;
    check->verdict = SOLVER_UNKNOWN;
    return 1;
}

void runWinnabilityCheck(WinnabilityCheck *check)
{
    /* a line of its own: the hint's is the game thread's */
    SolverMove first[1];
    SolverResult result;
    check->table.holding = 0;
    solveGame(&check->table, budgetOf(SHOWN_MS), first, 1, &result);
    check->verdict = result.verdict;
}

void tellWinnabilityCheck(const WinnabilityCheck *check)
{
    /* a verdict on a game no longer there is dropped: the step that
       changed it made the next check due */
    if (winnabilityShown && !allUp() && sameLayout(check->table, table))
        tellVerdict(check->verdict);
}

/* The table before the step undo would take back `back` steps from now. */
static const Table *tableBefore(uint16_t back)
{
    return &undoableStep(back)->before.table;
}

/* Only the game under way's own steps: undo past its deal would give back
   another game. */
uint16_t stepsBackToWinnable(SolverBudget budget)
{
    return stepsBackAmong(tableBefore, undoableMoves(), budget);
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
        finishGame();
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

uint8_t settleSolverHelp()
{
    if (!cardSheet || table.holding || finishUnderWay())
        return 0;
    if (seenAny && sameLayout(seen, table))
        return 0;
    seen = table;
    seenAny = 1;
    if (winnabilityShown && !allUp())
        tellWinnability();
    return settleFinish();
}
