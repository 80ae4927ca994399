#include <stdio.h>

#include "rules.h"
#include "render.h"

/* All 24 slots, dead ones included, as rank + 1. */
static void printDeck()
{
    for (int i = 0; i < 24; ++i)
        printf("[%02d]-", table.deck[i].num + 1);
    printf("\n");
}

void turnDeck()
{
    cursor.moveArea = AREA_COLUMNS;
    if (!table.isDeck) {
        table.isDeck = 1;
        table.showDeckBack = table.deckCount > 1 ? 1 : 0;
    } else if (table.deckPos + 1 < table.deckCount) {
        table.deckPos += 1;
    } else {
        /* past the last card: clear the waste and start the deck over */
        table.isDeck = 0;
        table.deckPos = 0;
        table.showDeckBack = 1;
    }
    if (table.isDeck && table.deckPos + 1 == table.deckCount)
        table.showDeckBack = 0;
    drawDeck();
    presentFrame();
}

/* Takes the played waste card out of the deck; the card turned before it
   shows again. The slot freed at the end keeps its old card (dead). */
void removeDeckCard()
{
    printDeck();
    for (int i = table.deckPos; i <= table.deckCount - 2; ++i)
        table.deck[i] = table.deck[i + 1];
    table.deckCount -= 1;
    if (table.deckPos > 0)
        table.deckPos -= 1;
    else
        table.isDeck = 0;
    printDeck();
}
