#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <SDL.h>

#include "host.h"
#include "rules.h"

/* Draws a card not dealt yet. The suit is drawn before the rank on every try:
   the order of rand calls decides the game a seed gives. */
static Card drawUndealtCard()
{
    for (;;) {
        int suit = rand() % 4;
        int rank = rand() % 13;
        if (!table.dealt[suit * 13 + rank]) {
            table.dealt[suit * 13 + rank] = 1;
            Card card;
            card.kind = (uint8_t)(suit + 1);
            card.num = (uint8_t)rank;
            return card;
        }
    }
}

static void resetTable()
{
    memset(table.columns, 0, sizeof table.columns);
    memset(table.foundations, 0, sizeof table.foundations);
    memset(table.deck, 0, sizeof table.deck);
    memset(table.hand, 0, sizeof table.hand);
    memset(table.dealt, 0, sizeof table.dealt);
    memset(table.foundationCount, 0, sizeof table.foundationCount);
    table.showDeckBack = 1;
    table.isDeck = 0;
    table.holding = 0;
    cursor.moveArea = AREA_COLUMNS;
    table.deckCount = 0;
    table.deckPos = 0;
    for (int c = 0; c < 7; ++c)
        table.columnCount[c] = (uint8_t)(c + 1);
}

/* Five tick readings, wrapping in 32 bits. A deal in SDL's first millisecond
   reads 0 last: the quotient term is then 0 rather than a division by zero. */
static uint32_t dealSeed()
{
    uint32_t t1 = SDL_GetTicks();
    uint32_t t2 = SDL_GetTicks();
    uint32_t t3 = SDL_GetTicks();
    uint32_t t4 = SDL_GetTicks();
    uint32_t t5 = SDL_GetTicks();
    uint32_t quotient = t5 != 0 ? t4 / t5 : 0;
    return t1 * t2 * t3 + quotient;
}

void dealNewGame()
{
    resetTable();
    srand(hostDealSeed(dealSeed()));
    for (int c = 0; c < 7; ++c) {
        for (int row = 0; row < table.columnCount[c]; ++row) {
            table.columns[c][row] = drawUndealtCard();
            if (row < table.columnCount[c] - 1)
                table.columns[c][row].num += FACE_DOWN;
        }
    }
    for (int d = 0; d < 24; ++d) {
        table.deck[d] = drawUndealtCard();
        table.deckCount += 1;
        printf("Deck[%02d] Setting...\n", table.deckCount);
    }
}
