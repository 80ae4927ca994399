/* The game table: cards, piles, the cursor record, the deal and the move rules. */
#ifndef RULES_H
#define RULES_H

#include <stdint.h>

/* Suits; 0 marks an empty slot. A card's colour is kind / 3: 0 red, 1 black. */
enum {
    KIND_HEART = 1,
    KIND_DIAMOND = 2,
    KIND_SPADE = 3,
    KIND_CLUB = 4
};

/* Added to num while a card lies face down (100..112). */
enum { FACE_DOWN = 100 };

/* The render code of a card back: kind CARD_BACK with num CARD_BACK. No card
   in the table ever holds it. */
enum { CARD_BACK = 10 };

/* Where the cursor is, or where a carried hand came from. */
enum {
    AREA_COLUMNS = 0,
    AREA_WASTE = 1,
    AREA_FOUNDATIONS = 2
};

static const int16_t NUM_COLUMNS = 7;

struct Card {
    uint8_t kind;
    uint8_t num;
};

struct Table {
    Card columns[7][15];
    uint8_t columnCount[7];
    Card foundations[4][13];
    uint8_t foundationCount[4];
    Card deck[24];
    uint8_t deckCount;
    int16_t deckPos;
    uint8_t isDeck;
    uint8_t showDeckBack;
    uint8_t dealt[52];
    Card hand[15];
    uint8_t handCount;
    uint8_t holding;
    int16_t holdColumn;
    int16_t holdRow;
};

struct Cursor {
    int16_t cursorColumn;
    int16_t cursorRow;
    int8_t moveArea;
    int16_t foundationCursor;
};

extern Table table;
extern Cursor cursor;

/* deal.cpp */
void dealNewGame();

/* deck.cpp */
void turnDeck();
void removeDeckCard();

/* moves.cpp */
uint8_t isStraight();
uint8_t dropHand(uint8_t targetColumn, uint8_t perform);

/* foundations.cpp */
uint8_t moveToFoundation();
void sendToFoundation();
void autoPlay();

/* hand.cpp */
void takeWasteCard();
void liftOrDrop();
void cancelHand();

#endif
