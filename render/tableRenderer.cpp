#include <stdio.h>

#include "assets.h"
#include "platform.h"
#include "render.h"
#include "rules.h"

static uint8_t inLiftedRun(int c, int i)
{
    return table.holding && i >= table.holdRow && table.holdColumn == c &&
           cursor.moveArea == AREA_COLUMNS;
}

void drawColumn(uint8_t column, uint8_t save)
{
    const int c = column;
    const int16_t x = (int16_t)(46 * c);
    blit(background, screen, x, 55, x, 55, 46, 185);
    for (int i = 0; i < table.columnCount[c]; ++i) {
        const Card card = table.columns[c][i];
        if (card.kind == 0)
            continue;
        const int16_t y = (int16_t)(11 * i + 57);
        if (inLiftedRun(c, i)) {
            /* each card covers the inside of the side bars above it, so the
               pieces join into one frame around the run */
            drawCard(screen, (int16_t)(x + 4), y, card.kind, card.num, 1);
            if (i == table.holdRow)
                blitSprite(SPRITE_FRAME_TOP, screen, (int16_t)(x + 3), (int16_t)(y - 1));
            if (i == table.columnCount[c] - 1)
                blitSprite(SPRITE_FRAME_BOTTOM, screen, (int16_t)(x + 3), (int16_t)(y + 47));
            blitSprite(SPRITE_FRAME_SIDES, screen, (int16_t)(x + 3), (int16_t)(y + 1));
        } else {
            drawCard(screen, (int16_t)(x + 4), y, card.kind, card.num, 0);
        }
    }
    if (save) {
        blit(screen, backBuffer, x, 55, x, 55, 41, 185);
        presentFrame();
    }
}

void drawFoundations()
{
    blit(background, screen, 137, 0, 137, 0, 183, 54);
    for (int f = 0; f < 4; ++f) {
        const int count = table.foundationCount[f];
        if (count == 0)
            continue;
        const Card top = table.foundations[f][count - 1];
        const uint8_t highlight = table.holding && cursor.moveArea == AREA_FOUNDATIONS &&
                                  f == cursor.foundationCursor;
        drawCard(screen, (int16_t)(46 * f + 142), 3, top.kind, top.num, highlight);
    }
}

void drawDeck()
{
    blit(background, screen, 0, 0, 0, 0, 86, 54);
    if (table.showDeckBack)
        drawCard(screen, 4, 3, CARD_BACK, CARD_BACK, 0);
    const Card waste = table.deck[table.deckPos];
    if (table.isDeck)
        drawCard(screen, 46, 3, waste.kind, waste.num, cursor.moveArea == AREA_WASTE);
    blit(screen, backBuffer, 0, 0, 0, 0, 86, 54);
    printf("isDeck=%s / MOVE=%s\n", table.isDeck ? "TRUE" : "FALSE",
           cursor.moveArea == AREA_COLUMNS ? "CENTER" : "LEFT");
    printf("deck kin=%u / num=%u\n", (unsigned)waste.kind, (unsigned)waste.num);
}

void redrawTable()
{
    blit(background, screen, 0, 0, 0, 0, 320, 240);
    for (uint8_t c = 0; c < 7; ++c)
        drawColumn(c, 0);
    drawDeck();
    drawFoundations();
    blit(screen, backBuffer, 0, 0, 0, 0, 320, 240);
}

void presentFrame()
{
    drawLogo(135, 229);
    SDL_UpdateRect(screen, 0, 0, 320, 240);
}

void drawLogo(int16_t x, int16_t y)
{
    if (!logoImage) {
        logoImage = SDL_LoadBMP_RW(SDL_RWFromConstMem(logoData, (int)logoDataLength), 1);
        if (logoImage) {
            SDL_SetColorKey(logoImage, SDL_SRCCOLORKEY, 0x00FF00);
            platformPrepareKeyedSurface(logoImage);
        }
    }
    blit(logoImage, screen, 0, 0, x, y, 50, 10);
}
