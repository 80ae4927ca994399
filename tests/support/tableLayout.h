// Lays out a chosen table for a test: the named cards where the test puts
// them, every other card of the 52 somewhere harmless, so that the table
// invariants hold from the start.
#pragma once

#include <SDL.h>
#include <cstring>
#include <string>
#include <vector>

#include "input.h"
#include "rules.h"

// Cards are written rank then suit: "AH", "TS" (ten of spades), "KC"; a
// leading '#' lays the card face down: "#5D".
Card parseCard(const std::string &text);

struct Layout {
    // Bottom (row 0) first, as dealt.
    std::vector<std::string> columns[7];
    // Ace first.
    std::vector<std::string> foundations[4];
    // deck[0] first; the cards not named anywhere are appended to it while it
    // has room, unless exactDeck is set.
    std::vector<std::string> deck;
    bool exactDeck = false;
    // The waste card, or -1 for an empty waste.
    int deckPos = -1;
    // Cards that do not fit into the deck go face down under the named cards
    // of these columns, in this order, up to 15 cards a column (the top one
    // face up where the column names no card).
    std::vector<int> fillColumns = {6, 5, 4};
    // Where the cursor is put: the last card of this column (or row 100 over
    // an empty one).
    int cursorColumn = 0;
};

// Lays the table, releases every button, empties the event queue, places the
// cursor, redraws and presents the table (all output swallowed), then clears
// the recorded updates and delays. Reports a test failure if the layout
// names a card twice or does not fit.
void layTable(const Layout &layout);

// The row of the column's top card.
inline int topRow(int column) { return table.columnCount[column] - 1; }

// Points of the 320 x 240 table where a player would click, written out here
// on their own rather than taken from the game's geometry: the middle of the
// stock, the waste and a foundation's card; the middle of the strip of a
// column's card that shows; the middle of a column's last card (or of its
// empty place).
struct TablePoint {
    int x, y;
};
inline TablePoint stockPoint() { return {22, 27}; }
inline TablePoint wastePoint() { return {64, 27}; }
inline TablePoint foundationPoint(int f) { return {46 * f + 160, 27}; }
inline TablePoint cardPoint(int column, int row) { return {46 * column + 22, 11 * row + 62}; }
inline TablePoint topCardPoint(int column)
{
    const int row = table.columnCount[column] > 0 ? table.columnCount[column] - 1 : 0;
    return {46 * column + 22, 11 * row + 81};
}

// The whole game state, to check that an action changed nothing.
struct GameState {
    Table t;
    Cursor c;
    ButtonState b;
    static GameState now()
    {
        GameState s;
        std::memcpy(&s.t, &table, sizeof table);
        std::memcpy(&s.c, &cursor, sizeof cursor);
        std::memcpy(&s.b, &buttons, sizeof buttons);
        return s;
    }
    bool sameTable(const GameState &o) const { return std::memcmp(&t, &o.t, sizeof t) == 0; }
    bool sameCursor(const GameState &o) const { return std::memcmp(&c, &o.c, sizeof c) == 0; }
};

// Holds a direction button for this many passes of the main loop (each pass
// moves the cursor one place), then releases it.
void holdDirection(int button, int passes);

// Walks the cursor sideways with the stick until it is on the column (at
// most 14 passes); returns whether it got there.
bool walkToColumn(int column);

// Walks the cursor up or down with the stick until it is on the row.
bool walkToRow(int row);

// A new surface in the screen's pixel format holding a copy of backBuffer:
// what the screen shows where nothing has been drawn since the last save.
// The caller frees it.
SDL_Surface *savedTableCopy();

// The first pixel inside the rectangle (clipped to the screen) where the two
// surfaces differ, as "(x, y): r,g,b vs r,g,b", or "" when they agree.
std::string firstDifference(SDL_Surface *a, SDL_Surface *b, int x, int y, int w, int h);
