/*
 * Decides which runs may be lifted and where a hand may land, and carries out the drop. dropHand
 * checks the target, copies the hand onto it and only then has takeFromSource shorten the pile
 * named by cursor.moveArea, which must still name the source.
 */
#include <stdio.h>

#include "rules.h"

static int colourOf(Card card)
{
    return card.kind / 3;
}

/* Whether the cards from the cursor row to the top of its column alternate in
   colour and fall by one rank, checked from the top card upwards. */
uint8_t isStraight()
{
    const int c = cursor.cursorColumn;
    const int n = table.columnCount[c];
    const int r = cursor.cursorRow;
    // With 5 cards and cursor row 2, slots 4 and 3 are compared, then 3 and 2. A single card
    // passes unchecked, and a face-down card fails as its num is 100 or more.
    for (uint8_t i = 1; i < n - r; ++i) {
        Card lower = table.columns[c][n - i];
        Card upper = table.columns[c][n - i - 1];
        printf("Kind=%d/Num=%d\n", lower.kind, lower.num);
        if (upper.num - 1 != lower.num || colourOf(upper) == colourOf(lower)) {
            printf("Straight no!\n");
            return 0;
        }
    }
    printf("Straight OK!\n");
    return 1;
}

/* Takes the dropped cards from where they were carried from. */
static void takeFromSource()
{
    if (cursor.moveArea == AREA_COLUMNS) {
        const int from = table.holdColumn;
        // Cutting the count to holdRow drops the whole run; the card now on top is turned up, 107
        // becoming 7.
        table.columnCount[from] = (uint8_t)table.holdRow;
        if (table.columnCount[from] > 0) {
            Card *top = &table.columns[from][table.columnCount[from] - 1];
            if (top->num > 99)
                top->num -= FACE_DOWN;
        }
    } else if (cursor.moveArea == AREA_WASTE) {
        removeDeckCard();
    } else {
        table.foundationCount[cursor.foundationCursor] -= 1;
    }
}

uint8_t dropHand(uint8_t targetColumn, uint8_t perform)
{
    if (cursor.moveArea == AREA_COLUMNS && targetColumn == table.holdColumn)
        return 0;
    const int count = table.columnCount[targetColumn];
    if (count == 0) {
        if (table.hand[0].num != 12)
            return 0;
    } else {
        // A column has 15 slots, so 10 cards plus a hand of 6 is refused.
        if (count + table.handCount > 15)
            return 0;
        Card top = table.columns[targetColumn][count - 1];
        if (top.num - 1 != table.hand[0].num || colourOf(top) == colourOf(table.hand[0]))
            return 0;
    }
    if (!perform)
        return 1;
    for (int i = 0; i < table.handCount; ++i)
        table.columns[targetColumn][count + i] = table.hand[i];
    table.columnCount[targetColumn] += table.handCount;
    takeFromSource();
    return 1;
}
