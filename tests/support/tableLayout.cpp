/*
 * Turns a short textual layout into complete game records and moves the cursor over them with real
 * button events. layTable() parses the named cards, spreads the unnamed ones over the deck and the
 * chosen columns, then sets the cursor, draws the table and empties the call records. The walking
 * helpers start from that state, and the last two functions copy the saved table and find where
 * two pictures part. Mistakes in a layout are reported as test failures while the laying carries
 * on.
 */
#include "tableLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "cursor.h"
#include "render.h"
#include "shell.h"
#include "testSupport.h"

Card parseCard(const std::string &text)
{
    // A character's position gives its value: "QH" becomes num 11 and kind 1, "#5S" num 4 plus
    // FACE_DOWN and kind 3.
    static const std::string ranks = "A23456789TJQK";
    static const std::string suits = "HDSC";
    const bool down = !text.empty() && text[0] == '#';
    const std::string body = down ? text.substr(1) : text;
    Card c;
    c.kind = 0;
    c.num = 0;
    // The length is tested first, so both characters exist when they are looked up. A bad text
    // returns kind 0, which take() uses to recognise it.
    if (body.size() != 2 || ranks.find(body[0]) == std::string::npos ||
        suits.find(body[1]) == std::string::npos) {
        ADD_FAILURE() << "no card: " << text;
        return c;
    }
    c.kind = (uint8_t)(suits.find(body[1]) + 1);
    c.num = (uint8_t)(ranks.find(body[0]) + (down ? FACE_DOWN : 0));
    return c;
}

void layTable(const Layout &layout)
{
    std::memset(&table, 0, sizeof table);
    bool used[52] = {};
    auto take = [&](const std::string &text) {
        Card c = parseCard(text);
        // One index for each of the 52 cards, face up or down: kind 3 with num 4 gives 2 * 13 + 4
        // = 30. A card that failed to parse gives -13, so c.kind has to be tested before used[] is
        // touched.
        const int index = (c.kind - 1) * 13 + c.num % FACE_DOWN;
        if (c.kind && used[index])
            ADD_FAILURE() << "the layout names " << text << " twice";
        if (c.kind)
            used[index] = true;
        return c;
    };

    // Columns are gathered here first, because filler cards still have to go beneath the named
    // ones.
    std::vector<Card> columns[7];
    for (int c = 0; c < 7; ++c)
        for (const std::string &text : layout.columns[c])
            columns[c].push_back(take(text));
    for (int f = 0; f < 4; ++f) {
        for (const std::string &text : layout.foundations[f])
            table.foundations[f][table.foundationCount[f]++] = take(text);
    }
    for (const std::string &text : layout.deck)
        table.deck[table.deckCount++] = take(text);

    // The cards left over, aces first: the low cards go to the deck, behind
    // the named ones, where nothing offers them to a foundation until the
    // deck is turned that far; the high ones lie face down in the columns.
    std::vector<Card> rest;
    for (int rank = 0; rank <= 12; ++rank)
        for (int kind = 1; kind <= 4; ++kind)
            if (!used[(kind - 1) * 13 + rank]) {
                Card c;
                c.kind = (uint8_t)kind;
                c.num = (uint8_t)rank;
                rest.push_back(c);
            }
    size_t next = 0;
    // Tops the deck up to 24 cards: with 3 named, the first 21 left over follow them. exactDeck
    // keeps the deck as named.
    while (!layout.exactDeck && table.deckCount < 24 && next < rest.size())
        table.deck[table.deckCount++] = rest[next++];
    for (int c : layout.fillColumns) {
        std::vector<Card> under;
        // Each listed column is filled up to 15 cards before the next gets any, so the order of
        // fillColumns matters. A column with 2 named cards takes up to 13 beneath them.
        while (next < rest.size() && under.size() + columns[c].size() < 15) {
            Card down = rest[next++];
            down.num += FACE_DOWN;
            under.push_back(down);
        }
        // Inserted at the front, which leaves the named cards on top.
        columns[c].insert(columns[c].begin(), under.begin(), under.end());
        // A column made only of filler would end in a face-down card, so its top one is turned up.
        if (layout.columns[c].empty() && !columns[c].empty())
            columns[c].back().num -= FACE_DOWN;
    }
    // Cards remain when neither the deck nor the listed columns had room; the table would then
    // lack them.
    if (next < rest.size())
        ADD_FAILURE() << rest.size() - next << " cards of the layout found no place";
    for (int c = 0; c < 7; ++c) {
        for (size_t r = 0; r < columns[c].size(); ++r)
            table.columns[c][r] = columns[c][r];
        table.columnCount[c] = (uint8_t)columns[c].size();
    }
    for (int i = 0; i < 52; ++i)
        table.dealt[i] = 1;

    // A negative deckPos in the layout means that no deck card is turned up; the record then holds
    // position 0 with isDeck 0.
    table.isDeck = layout.deckPos >= 0 ? 1 : 0;
    table.deckPos = (int16_t)(layout.deckPos >= 0 ? layout.deckPos : 0);
    // The back shows while cards lie beyond the turned one: of 24 cards, position 22 still shows
    // it and position 23 does not.
    table.showDeckBack = table.deckCount > 0 && (!table.isDeck || table.deckPos + 1 < table.deckCount);

    // A flag still held or an event still queued could move the cursor in the test's first pass.
    std::memset(&buttons, 0, sizeof buttons);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    cursor.moveArea = AREA_COLUMNS;
    cursor.foundationCursor = 0;
    cursor.cursorColumn = (int16_t)layout.cursorColumn;
    // The cursor starts on the top card, row 4 in a column of 5. An empty column gets row 100
    // instead.
    cursor.cursorRow = (int16_t)(table.columnCount[layout.cursorColumn] > 0
                                     ? table.columnCount[layout.cursorColumn] - 1
                                     : 100);
    {
        // The braces end the capture once the drawing is done.
        StdoutCapture quiet;
        redrawTable();
        drawCursor();
        presentFrame();
    }
    // Cleared last, so the drawing above does not count among the calls a test examines.
    updateRects.clear();
    delayCalls.clear();
}

// One press spans all the passes, so the game sees a held button and not repeated taps.
void holdDirection(int button, int passes)
{
    press(button);
    for (int i = 0; i < passes; ++i)
        loopPass();
    release(button);
}

// The direction is chosen once, from the starting column. The limit of 14 passes keeps a cursor
// that never arrives from looping forever; the result is then false.
bool walkToColumn(int column)
{
    if (cursor.cursorColumn == column)
        return true;
    const int button = column > cursor.cursorColumn ? BUTTON_RIGHT : BUTTON_LEFT;
    press(button);
    // The column is tested before each pass, so the button is let go as soon as the target is
    // reached.
    for (int i = 0; i < 14 && cursor.cursorColumn != column; ++i)
        loopPass();
    release(button);
    return cursor.cursorColumn == column;
}

bool walkToRow(int row)
{
    if (cursor.cursorRow == row)
        return true;
    const int button = row > cursor.cursorRow ? BUTTON_DOWN : BUTTON_UP;
    press(button);
    // Up to 20 passes, more than the 15 slots of a column.
    for (int i = 0; i < 20 && cursor.cursorRow != row; ++i)
        loopPass();
    release(button);
    return cursor.cursorRow == row;
}

// The copy stays as it is when backBuffer is drawn again later; the caller frees it.
SDL_Surface *savedTableCopy()
{
    SDL_Surface *copy = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, screen->format->BitsPerPixel,
                                             screen->format->Rmask, screen->format->Gmask,
                                             screen->format->Bmask, screen->format->Amask);
    blit(backBuffer, copy, 0, 0, 0, 0, 320, 240);
    return copy;
}

// Searches row by row and returns the topmost difference, the leftmost within its row, or an empty
// text when the area matches.
std::string firstDifference(SDL_Surface *a, SDL_Surface *b, int x, int y, int w, int h)
{
    // The area is cut to the 320 x 240 picture: x -5 with width 20 compares columns 0 to 14. An
    // area wholly outside compares nothing and counts as equal.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, 320), y1 = std::min(y + h, 240);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            const Rgb p = pixelAt(a, px, py), q = pixelAt(b, px, py);
            if (!(p == q)) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): %d,%d,%d vs %d,%d,%d", px, py, p.r, p.g,
                              p.b, q.r, q.g, q.b);
                return text;
            }
        }
    return "";
}
