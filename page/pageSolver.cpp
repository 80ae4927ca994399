/* The page's side of the solver's help. The solver runs in a worker of its
   own (solver/solverWorker.cpp), and the help around it in
   page/solverClient.js, both fetched the first time the player asks, so
   that the page's first visit carries none of it: the game only hands the
   commands on, and takes back a hint's cursor (a command, between events
   as any other) and the next deal's number. */
#include <emscripten.h>

#include "cursor.h"
#include "page.h"
#include "render.h"
#include "rules.h"
#include "session.h"

EM_JS(void, askPageSolver, (int command), {
    if (typeof window !== 'undefined' && typeof window.klondikeSolverCommand === 'function')
        window.klondikeSolverCommand(command);
})

/* A hint's cursor as the page hands it back: 1 above bit 16, the column in
   bits 0 to 3, the row + 2 in bits 4 to 11, the area in 12 and 13, the
   foundation in 14 and 15 (solverClient.js packs it). */
static void placeHintCursor(uint32_t packed)
{
    if (table.holding)
        cancelHand();
    cursor.cursorColumn = (int16_t)(packed & 0xF);
    cursor.cursorRow = (int16_t)(((packed >> 4) & 0xFF) - 2);
    cursor.moveArea = (int8_t)((packed >> 12) & 3);
    cursor.foundationCursor = (int16_t)((packed >> 14) & 3);
    redrawTable();
    drawCursor();
    presentFrame();
}

static void runPageSolverCommand(uint8_t command, uint32_t argument)
{
    if (command == COMMAND_HINT && argument)
        placeHintCursor(argument);
    else if (command >= COMMAND_HINT && command <= COMMAND_WINNABILITY)
        askPageSolver(command);
}

void pageAttachSolver()
{
    sessionAttachCommands(runPageSolverCommand);
}

/* The number the page's solver found for the next deal the clock would
   pick (winnable deals only), once. */
static uint8_t dealFound = 0;
static uint32_t foundNumber = 0;

extern "C" EMSCRIPTEN_KEEPALIVE void webNextDeal(unsigned int number)
{
    dealFound = 1;
    foundNumber = number;
}

/* (a number found before the setting was switched off is not used: that
   deal would count in the statistics' winnable set) */
uint32_t pageDealSeed(uint32_t clockSeed)
{
    if (!dealFound || dealAskedFor() || !winnableDeals())
        return sessionDealSeed(clockSeed);
    dealFound = 0;
    askForWinnableDeal(foundNumber);
    return sessionDealSeed(clockSeed);
}

/* The page's setting switched (Winnable deals, Shift+W). */
extern "C" EMSCRIPTEN_KEEPALIVE void webWinnableDeals(int on)
{
    setWinnableDeals(on != 0);
}

/* What the worker is handed beside the records: the table before each step
   that can be undone, the latest first; 0 past the last. */
extern "C" EMSCRIPTEN_KEEPALIVE const Table *webTableBefore(int back)
{
    const HistoryStep *step = undoableStep((uint16_t)back);
    return step ? &step->before.table : 0;
}
