/*
 * Picks cards up, drops them and cancels a carry. The hand holds copies: the source pile stays
 * whole until dropHand succeeds, so a refused drop leaves the carry as it was. While holding is
 * set, cursor.moveArea tells which pile the hand came from, and liftOrDrop chooses its action from
 * these two values.
 */
#include "rules.h"
#include "cursor.h"
#include "render.h"

void takeWasteCard()
{
    // Set before drawDeck, which highlights the waste card by this value. The caller must have
    // checked that a waste card is showing.
    cursor.moveArea = AREA_WASTE;
    table.holding = 1;
    table.handCount = 1;
    table.hand[0] = table.deck[table.deckPos];
    drawDeck();
    drawColumn((uint8_t)cursor.cursorColumn, 0);
    drawCursor();
    presentFrame();
}

/* The cursor names a live card of its column: a run can start there. */
static uint8_t cursorOnLiveCard()
{
    return cursor.cursorRow >= 0 && cursor.cursorRow < table.columnCount[cursor.cursorColumn];
}

static void liftRun()
{
    // The row check must come first: with 5 cards and row 100, the loop in isStraight would not
    // run and it would answer yes.
    if (!cursorOnLiveCard() || !isStraight())
        return;
    table.holding = 1;
    table.holdColumn = cursor.cursorColumn;
    table.holdRow = cursor.cursorRow;
    table.handCount = (uint8_t)(table.columnCount[table.holdColumn] - table.holdRow);
    for (int i = 0; i < table.handCount; ++i)
        table.hand[i] = table.columns[table.holdColumn][table.holdRow + i];
    // The lifted look is not saved, so backBuffer keeps the plain column for cancelHand to
    // restore.
    blit(backBuffer, screen, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    drawColumn((uint8_t)table.holdColumn, 0);
    drawCursor();
    presentFrame();
}

static void liftFoundationCard()
{
    const int f = cursor.foundationCursor;
    if (table.foundationCount[f] == 0)
        return;
    table.holding = 1;
    table.handCount = 1;
    table.hand[0] = table.foundations[f][table.foundationCount[f] - 1];
}

static void dropRun()
{
    if (!dropHand((uint8_t)cursor.cursorColumn, 1))
        return;
    table.holding = 0;
    redrawTable();
    cursor.cursorRow = 100;
    selectColumn((int8_t)cursor.cursorColumn);
    drawCursor();
    presentFrame();
}

static void dropSingleCard()
{
    if (!dropHand((uint8_t)cursor.cursorColumn, 1))
        return;
    table.holding = 0;
    // Reset only after dropHand, which finds the source pile by moveArea, and before redrawTable,
    // which would otherwise still highlight the waste card.
    cursor.moveArea = AREA_COLUMNS;
    redrawTable();
    cursor.cursorRow = 100;
    selectColumn((int8_t)cursor.cursorColumn);
    redrawTable();
    drawCursor();
    presentFrame();
}

void liftOrDrop()
{
    if (cursor.moveArea == AREA_COLUMNS && !table.holding)
        liftRun();
    else if (cursor.moveArea == AREA_COLUMNS)
        dropRun();
    else if (cursor.moveArea == AREA_FOUNDATIONS && !table.holding)
        liftFoundationCard();
    else if (table.holding)
        dropSingleCard();
}

/* The source never gave up its cards, so putting the hand back changes only
   the screen. */
void cancelHand()
{
    // Read before moveArea is reset below, as the origin is lost after that.
    const uint8_t fromWaste = cursor.moveArea == AREA_WASTE;
    table.holding = 0;
    cursor.moveArea = AREA_COLUMNS;
    blit(backBuffer, screen, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    /* the waste card was saved highlighted when it was lifted: save it plain */
    if (fromWaste)
        drawDeck();
    selectColumn((int8_t)table.holdColumn);
    drawCursor();
    presentFrame();
}
