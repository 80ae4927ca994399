/*
 * Paints the global table and cursor onto screen over the background, then shows the frame through
 * SDL. Each area wipes itself first, so it can be redrawn alone after a move. backBuffer is the
 * copy a slide restores from: drawDeck and redrawTable fill it, drawColumn does so when save is
 * set, and drawFoundations leaves it to its caller. The drawing shows once presentFrame runs, so
 * callers draw first and present last.
 */
#include <stdio.h>

#include "assets.h"
#include "host.h"
#include "render.h"
#include "rules.h"

// A lifted run goes from holdRow to the column's end: with holdRow 3 and six cards, rows 3 to 5.
// The area is tested too, since a hand can also be held from a foundation.
static uint8_t inLiftedRun(int c, int i)
{
    return table.holding && i >= table.holdRow && table.holdColumn == c &&
           cursor.moveArea == AREA_COLUMNS;
}

void drawColumn(uint8_t column, uint8_t save)
{
    const int c = column;
    const int16_t strip = columnStripX(c);
    const int16_t x = columnCardX(c);
    blit(background, screen, strip, COLUMN_TOP, strip, COLUMN_TOP, COLUMN_STEP, COLUMN_STRIP_HEIGHT);
    for (int i = 0; i < table.columnCount[c]; ++i) {
        const Card card = table.columns[c][i];
        if (card.kind == 0)
            continue;
        const int16_t y = columnCardY(i);
        if (inLiftedRun(c, i)) {
            /* each card covers the inside of the side bars above it, so the
               pieces join into one frame around the run */
            drawCard(screen, x, y, card.kind, card.num, 1);
            // For row 3 the card is at y 90: top bar at 89, sides at 91, bottom bar at 137, ending
            // on the card's last row, 138.
            const int16_t top = frameY(y);
            const int16_t sides = (int16_t)(top + SPRITE_FRAME_TOP.height);
            if (i == table.holdRow)
                blitSprite(SPRITE_FRAME_TOP, screen, frameX(x), top);
            if (i == table.columnCount[c] - 1)
                blitSprite(SPRITE_FRAME_BOTTOM, screen, frameX(x), (int16_t)(sides + SPRITE_FRAME_SIDES.height));
            blitSprite(SPRITE_FRAME_SIDES, screen, frameX(x), sides);
        } else {
            drawCard(screen, x, y, card.kind, card.num, 0);
        }
    }
    if (save) {
        // Copied before presentFrame draws the logo, which lies inside the column strips, so the
        // saved column is without it.
        blit(screen, backBuffer, strip, COLUMN_TOP, strip, COLUMN_TOP, COLUMN_DRAWN_WIDTH, COLUMN_STRIP_HEIGHT);
        presentFrame();
    }
}

void drawFoundations()
{
    blit(background, screen, FOUNDATION_AREA_X, 0, FOUNDATION_AREA_X, 0, FOUNDATION_AREA_WIDTH, TOP_AREA_HEIGHT);
    for (int f = 0; f < 4; ++f) {
        const int count = table.foundationCount[f];
        if (count == 0)
            continue;
        const Card top = table.foundations[f][count - 1];
        // Only the foundation under the cursor lights up, and only while its card is held.
        const uint8_t highlight = table.holding && cursor.moveArea == AREA_FOUNDATIONS &&
                                  f == cursor.foundationCursor;
        drawCard(screen, foundationCardX(f), TOP_ROW_Y, top.kind, top.num, highlight);
    }
}

void drawDeck()
{
    blit(background, screen, 0, 0, 0, 0, DECK_AREA_WIDTH, TOP_AREA_HEIGHT);
    if (table.showDeckBack)
        drawCard(screen, STOCK_X, TOP_ROW_Y, CARD_BACK, CARD_BACK, 0);
    const Card waste = table.deck[table.deckPos];
    if (table.isDeck)
        drawCard(screen, WASTE_X, TOP_ROW_Y, waste.kind, waste.num, cursor.moveArea == AREA_WASTE);
    // A highlighted waste card is saved highlighted. moveToFoundation therefore gets a plain one
    // by setting moveArea to AREA_COLUMNS before its call.
    blit(screen, backBuffer, 0, 0, 0, 0, DECK_AREA_WIDTH, TOP_AREA_HEIGHT);
    printf("isDeck=%s / MOVE=%s\n", table.isDeck ? "TRUE" : "FALSE",
           cursor.moveArea == AREA_COLUMNS ? "CENTER" : "LEFT");
    printf("deck kin=%u / num=%u\n", (unsigned)waste.kind, (unsigned)waste.num);
}

// Columns are drawn with save 0 because one copy of the whole screen follows. Presenting is left
// to the caller.
void redrawTable()
{
    blit(background, screen, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    for (uint8_t c = 0; c < 7; ++c)
        drawColumn(c, 0);
    drawDeck();
    drawFoundations();
    blit(screen, backBuffer, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
}

void presentFrame()
{
    drawLogo(LOGO_X, LOGO_Y);
    SDL_UpdateRect(screen, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
}

void drawLogo(int16_t x, int16_t y)
{
    // If loading fails, logoImage stays null and the next frame tries again.
    if (!logoImage) {
        logoImage = SDL_LoadBMP_RW(SDL_RWFromConstMem(logoData, (int)logoDataLength), 1);
        if (logoImage) {
            SDL_SetColorKey(logoImage, SDL_SRCCOLORKEY, 0x00FF00);
            hostPrepareKeyedSurface(logoImage);
        }
    }
    blit(logoImage, screen, 0, 0, x, y, 50, 10);
}
