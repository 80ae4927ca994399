#include <stdio.h>

#include "rules.h"
#include "cursor.h"
#include "render.h"

/* The first foundation that takes hand[0], or -1: an ace goes to the lowest
   empty one, any other card onto its own suit one rank below. */
static int acceptingFoundation()
{
    const Card card = table.hand[0];
    for (int f = 0; f < 4; ++f) {
        const int count = table.foundationCount[f];
        if (count == 0) {
            if (card.num == 0)
                return f;
        } else {
            const Card top = table.foundations[f][count - 1];
            if (top.kind == card.kind && top.num + 1 == card.num)
                return f;
        }
    }
    return -1;
}

uint8_t moveToFoundation()
{
    const int c = cursor.cursorColumn;
    if (cursor.moveArea == AREA_COLUMNS && table.columnCount[c] == 0)
        return 0;
    const int f = acceptingFoundation();
    if (f < 0)
        return 0;

    /* Take the card off its place and save that place, since the slide
       restores the screen from backBuffer as it goes. */
    const uint8_t fromColumn = cursor.moveArea == AREA_COLUMNS;
    int16_t fromX, fromY;
    if (fromColumn) {
        table.columnCount[c] -= 1;
        table.columns[c][table.columnCount[c]].kind = 0;
        table.columns[c][table.columnCount[c]].num = 0;
        drawColumn((uint8_t)c, 1);
        fromX = columnCardX(c);
        fromY = columnCardY(table.columnCount[c]);
    } else {
        cursor.moveArea = AREA_COLUMNS;
        removeDeckCard();
        drawDeck();
        cursor.moveArea = AREA_WASTE;
        fromX = WASTE_X;
        fromY = TOP_ROW_Y;
    }
    table.foundationCount[f] += 1;
    table.foundations[f][table.foundationCount[f] - 1] = table.hand[0];
    slideCard(fromX, fromY, foundationCardX(f), TOP_ROW_Y, table.hand[0].kind, table.hand[0].num);

    if (fromColumn && table.columnCount[c] > 0) {
        Card *top = &table.columns[c][table.columnCount[c] - 1];
        if (top->num > 99)
            top->num -= FACE_DOWN;
    }
    cursor.moveArea = AREA_COLUMNS;
    redrawTable();
    presentFrame();
    return 1;
}

void sendToFoundation()
{
    if (cursor.moveArea == AREA_FOUNDATIONS)
        return;
    const Card setAside = table.hand[0];
    if (cursor.moveArea == AREA_COLUMNS) {
        const int c = cursor.cursorColumn;
        if (table.columnCount[c] == 0)
            return;
        table.hand[0] = table.columns[c][table.columnCount[c] - 1];
    } else {
        table.hand[0] = table.deck[table.deckPos];
    }
    if (!moveToFoundation()) {
        table.hand[0] = setAside;
        return;
    }
    table.holding = 0;
    cursor.moveArea = AREA_COLUMNS;
    redrawTable();
    presentFrame();
    autoPlay();
    relocateCursor((int8_t)cursor.cursorColumn);
    drawCursor();
    presentFrame();
}

/* Sends up every card that fits, from the waste and the column tops, in
   cycles of two passes until a cycle moves nothing. */
void autoPlay()
{
    const int16_t rememberedColumn = cursor.cursorColumn;
    uint8_t moved = 1;
    while (moved) {
        moved = 0;
        for (int pass = 0; pass < 2; ++pass) {
            cursor.moveArea = AREA_WASTE;
            if (table.isDeck) {
                table.hand[0] = table.deck[table.deckPos];
                moved |= moveToFoundation();
            }
            cursor.moveArea = AREA_COLUMNS;
            for (int16_t c = 0; c < NUM_COLUMNS; ++c) {
                if (table.columnCount[c] > 0) {
                    cursor.cursorColumn = c;
                    table.hand[0] = table.columns[c][table.columnCount[c] - 1];
                    moved |= moveToFoundation();
                }
            }
            printf("Loop.....\n");
        }
    }
    cursor.cursorColumn = rememberedColumn;
    cursor.moveArea = AREA_COLUMNS;
}
