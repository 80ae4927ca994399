#include <SDL.h>

#include "cursor.h"
#include "input.h"
#include "render.h"
#include "rules.h"

/* One step of cursor movement, the horizontal part first. */
static void stepCursor()
{
    if (buttons.dx != 0 && (cursor.moveArea == AREA_COLUMNS || table.holding))
        selectColumn((int8_t)(cursor.cursorColumn + buttons.dx));
    if (buttons.dx != 0 && cursor.moveArea == AREA_FOUNDATIONS && !table.holding)
        selectFoundation((int8_t)(cursor.foundationCursor + buttons.dx));
    if (buttons.dy == 0 || table.holding)
        return;
    if (cursor.moveArea == AREA_COLUMNS) {
        cursor.cursorRow = (int16_t)(cursor.cursorRow + buttons.dy);
        if (cursor.cursorRow >= 0)
            selectColumn((int8_t)cursor.cursorColumn);
    }
    if (cursor.moveArea == AREA_FOUNDATIONS && buttons.dy == 1) {
        cursor.moveArea = AREA_COLUMNS;
        selectColumn((int8_t)cursor.cursorColumn);
    }
    if (cursor.cursorRow < 0 && cursor.moveArea == AREA_COLUMNS) {
        /* up past row 0: onto the leftmost foundation that holds cards. The
           row is -1 there, also when the step came from row -1 (left by L on
           the foundation row), so that a step down always lands on row 0. */
        cursor.cursorRow = -1;
        cursor.moveArea = AREA_FOUNDATIONS;
        cursor.foundationCursor = 0;
        buttons.dx = 1;
        selectFoundation(0);
        buttons.dx = 0;
    }
}

/* A covered card shown whole while A is held; only a live card of the
   column is ever read. */
static void drawPeek()
{
    const int c = cursor.cursorColumn;
    const int r = cursor.cursorRow;
    if (cursor.moveArea != AREA_COLUMNS || r < 0 || r >= table.columnCount[c])
        return;
    const Card card = table.columns[c][r];
    const int16_t x = columnCardX(c);
    const int16_t y = columnCardY(r);
    drawCard(screen, x, y, card.kind, card.num, 1);
    blitSprite(SPRITE_FRAME, screen, frameX(x), frameY(y));
}

void updateFrame()
{
    blit(backBuffer, screen, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (buttons.dx != 0 || buttons.dy != 0)
        SDL_Delay(50);
    stepCursor();
    if (buttons.heldA && !table.holding)
        drawPeek();
    if (table.holding)
        drawColumn((uint8_t)table.holdColumn, 0);
    drawDeck();
    drawFoundations();
    drawCursor();
    presentFrame();
}

void drawCursor()
{
    const int c = cursor.cursorColumn;
    if (table.holding) {
        const SpriteRect arrow = dropHand((uint8_t)c, 0) ? SPRITE_ARROW_WHITE : SPRITE_ARROW_BLACK;
        blitSprite(arrow, screen, arrowX(c), arrowY(table.columnCount[c]));
        return;
    }
    if (cursor.moveArea == AREA_FOUNDATIONS) {
        blitSprite(SPRITE_FRAME, screen, frameX(foundationCardX(cursor.foundationCursor)), frameY(TOP_ROW_Y));
        return;
    }
    const int16_t x = frameX(columnCardX(c));
    const int16_t y = frameY(columnCardY(cursor.cursorRow));
    if (cursor.cursorRow < table.columnCount[c] - 1)
        blitSprite(SPRITE_FRAME_HEAD, screen, x, y);
    else
        blitSprite(SPRITE_FRAME, screen, x, y);
}
