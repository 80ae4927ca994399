/*
 * Corrects a wanted cursor place against the pile counts in table and stores the result in the
 * shared cursor state. When the wanted pile is empty, selectColumn and selectFoundation search on
 * in the direction of buttons.dx, so that must be set before the call. With no direction, or no
 * pile found, the cursor stays where it was.
 */
#include "cursor.h"
#include "input.h"
#include "rules.h"

/* Puts the cursor on a column that holds cards, keeping its row where the
   column is deep enough and on the last card where it is not. */
static void takeColumn(int8_t column)
{
    const int count = table.columnCount[column];
    cursor.cursorColumn = column;
    if (cursor.cursorRow > count - 1)
        cursor.cursorRow = (int16_t)(count - 1);
    // The row is -1 when the cursor comes back from the foundations; this puts it on row 0.
    if (cursor.cursorRow < 0)
        cursor.cursorRow = 0;
}

void selectColumn(int8_t column)
{
    if (column < 0)
        column = (int8_t)(NUM_COLUMNS - 1);
    if (column > NUM_COLUMNS - 1)
        column = 0;
    // A held run may be dropped on an empty column, so none is skipped here.
    if (table.holding) {
        cursor.cursorColumn = column;
        return;
    }
    if (table.columnCount[column] > 0) {
        takeColumn(column);
        return;
    }
    /* an empty column: look further in the direction of travel */
    if (buttons.dx != -1 && buttons.dx != 1)
        return;
    // Bounded by the column count, so the search ends even when every column is empty.
    for (int16_t k = 0; k < NUM_COLUMNS; ++k) {
        if (buttons.dx == -1)
            column = column == 0 ? (int8_t)(NUM_COLUMNS - 1) : (int8_t)(column - 1);
        else
            column = column == NUM_COLUMNS - 1 ? (int8_t)0 : (int8_t)(column + 1);
        if (table.columnCount[column] > 0) {
            takeColumn(column);
            return;
        }
    }
}

void relocateCursor(int8_t column)
{
    // Deeper than a column gets, so takeColumn cuts it to the last card: five cards give row 4.
    cursor.cursorRow = 100;
    if (table.columnCount[column] > 0) {
        selectColumn(column);
        return;
    }
    /* the nearest column with cards, the left one first, without wrapping */
    for (int d = 1; d <= 6; ++d) {
        if (column - d >= 0 && table.columnCount[column - d] > 0) {
            selectColumn((int8_t)(column - d));
            return;
        }
        if (column + d <= 6 && table.columnCount[column + d] > 0) {
            selectColumn((int8_t)(column + d));
            return;
        }
    }
}

void selectFoundation(int8_t foundation)
{
    const uint8_t *count = table.foundationCount;
    if (!count[0] && !count[1] && !count[2] && !count[3]) {
        cursor.cursorRow = 0;
        cursor.moveArea = AREA_COLUMNS;
        return;
    }
    if (foundation < 0)
        foundation = 0;
    // The foundations stop at their ends, where the columns wrap.
    if (foundation > 3)
        foundation = 3;
    if (count[foundation] > 0) {
        cursor.foundationCursor = foundation;
        return;
    }
    if (buttons.dx == -1 && foundation > 0) {
        for (int f = foundation; f >= 0; --f)
            if (count[f] > 0) {
                cursor.foundationCursor = (int16_t)f;
                return;
            }
    } else if (buttons.dx == 1 && foundation < 3) {
        // With counts 3, 0, 0, 2, a step right from 0 asks for 1 and lands on 3.
        for (int f = foundation; f <= 3; ++f)
            if (count[f] > 0) {
                cursor.foundationCursor = (int16_t)f;
                return;
            }
    }
}
