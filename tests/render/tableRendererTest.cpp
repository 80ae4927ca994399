// The table renderer on the real screen with the real art: the dealt table
// where the layout places it, columns, the lifted run's frame, the deck area
// and the foundations, the saves into backBuffer, the presentation and the
// logo strip.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "assets.h"
#include "renderProbe.h"
#include "rules.h"
#include "shell.h"

using namespace probe;

namespace {

Rgb black() { return onScreen(0, 0, 0); }

// ---- The table as the layout describes it, composed without the renderer ----

// A two-pixel black outline, w x h, without its four outermost corner pixels.
void composeOutline(SDL_Surface *s, int x, int y, int w, int h)
{
    // Pixels are set one by one so that the shape follows from the two conditions below and not
    // from the frame sprite, which the lifted-run test compares separately.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const bool edge = i < 2 || i >= w - 2 || j < 2 || j >= h - 2;
            // Just one pixel goes at each corner, so a 37-wide outline is black at i 0, 1, 35 and
            // 36 on its side rows but starts at i 1 on its first and last row. What was drawn
            // underneath shows at the four corners.
            const bool corner = (i == 0 || i == w - 1) && (j == 0 || j == h - 1);
            if (edge && !corner)
                fillRect(s, x + i, y + j, 1, 1, 0, 0, 0);
        }
}

// Builds the expected strip in screen coordinates, so a result can be compared at the same x and y
// on the screen. It reads the global table and cursor, so a test must set its state before calling
// it. Cards go on from row 0 down, each covering all but the top 11 rows of the one before.
void composeColumn(SDL_Surface *s, int c)
{
    copy(background, 46 * c, 55, 46, 185, s, 46 * c, 55);
    const int count = table.columnCount[c];
    // All four conditions matter: holdColumn and holdRow may still name a place in this column
    // while the carried card comes from the waste or a foundation, and then nothing here is
    // lifted.
    const bool lifted = table.holding && cursor.moveArea == AREA_COLUMNS && table.holdColumn == c &&
                        table.holdRow < count;
    for (int i = 0; i < count; ++i) {
        Card card = table.columns[c][i];
        // A slot of kind 0 draws nothing but still uses up its row, so the cards after it keep
        // their places.
        if (card.kind == 0)
            continue;
        composeCard(s, 46 * c + 4, 11 * i + 57, card.kind, card.num, lifted && i >= table.holdRow);
    }
    // The outline comes last, over the cards. With 5 cards and holdRow 2 it starts at y 11 * 2 +
    // 56 = 78 and is 11 * 2 + 50 = 72 high, ending on row 149. For a single card it is 37 x 50,
    // the size of the frame sprite.
    if (lifted)
        composeOutline(s, 46 * c + 3, 11 * table.holdRow + 56, 37, 11 * (count - 1 - table.holdRow) + 50);
}

void composeDeck(SDL_Surface *s)
{
    copy(background, 0, 0, 86, 54, s, 0, 0);
    // The pair 10, 10 gives the card back here; the suits used in these tests are kinds 1 to 4.
    if (table.showDeckBack)
        composeCard(s, 4, 3, 10, 10, false);
    if (table.isDeck) {
        Card waste = table.deck[table.deckPos];
        // The highlight depends on the area alone and not on table.holding, unlike the foundations
        // below.
        composeCard(s, 46, 3, waste.kind, waste.num, cursor.moveArea == AREA_WASTE);
    }
}

void composeFoundations(SDL_Surface *s)
{
    copy(background, 137, 0, 183, 54, s, 137, 0);
    for (int f = 0; f < 4; ++f) {
        const int count = table.foundationCount[f];
        // An empty foundation needs no drawing of its own, because the slot is part of the
        // background copied above.
        if (count == 0)
            continue;
        Card top = table.foundations[f][count - 1];
        composeCard(s, 46 * f + 142, 3, top.kind, top.num,
                    table.holding && cursor.moveArea == AREA_FOUNDATIONS && f == cursor.foundationCursor);
    }
}

// The column strips start at y 55, while the deck and foundation strips end at y 53 and lie apart
// in x, so the order of the three parts does not matter. The background must come first: it alone
// fills row 54 and the gap between deck and foundations.
void composeTable(SDL_Surface *s)
{
    copy(background, 0, 0, 320, 240, s, 0, 0);
    for (int c = 0; c < 7; ++c)
        composeColumn(s, c);
    composeDeck(s);
    composeFoundations(s);
}

// The logo strip decoded here on its own, one pixel at a time.
struct Logo {
    // The 1 passed to SDL_LoadBMP_RW makes it close the memory stream after loading. The struct
    // owns the surface and frees it in its destructor, so a Logo must not be copied.
    SDL_Surface *image;
    Logo() : image(SDL_LoadBMP_RW(SDL_RWFromConstMem(logoData, (int)logoDataLength), 1)) {}
    ~Logo() { SDL_FreeSurface(image); }
    // The test is made on the image's own colours, before they are converted to those of the
    // screen.
    bool isKey(int x, int y) const { return pixelAt(image, x, y) == Rgb{0, 255, 0}; }
    void composeOnto(SDL_Surface *s, int atX, int atY) const
    {
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 50; ++x)
                if (!isKey(x, y)) {
                    Rgb c = pixelAt(image, x, y);
                    fillRect(s, atX + x, atY + y, 1, 1, c.r, c.g, c.b);
                }
    }
};

// The key colour is first converted to what the screen would hold for it. A count above 0 means
// that key pixels of the logo were painted instead of skipped.
int pureGreenPixelsOnScreen()
{
    const Rgb key = onScreen(0, 255, 0);
    int n = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            if (screenAt(x, y) == key)
                ++n;
    return n;
}

// Takes a plain function without arguments, such as drawDeck or redrawTable, and returns what it
// printed, split into lines.
std::vector<std::string> linesOf(void (*draw)())
{
    StdoutCapture out;
    draw();
    return splitLines(out.end());
}

// Writes the given slots and the count, and leaves any later slots of the column as they were.
// Those are dead, since drawing stops at the count.
void setColumn(int c, const std::vector<Card> &cards)
{
    for (size_t i = 0; i < cards.size(); ++i)
        table.columns[c][i] = cards[i];
    table.columnCount[c] = (uint8_t)cards.size();
}

// Fifteen face-up cards, a different one on every row.
std::vector<Card> deepColumn()
{
    std::vector<Card> cards;
    // Kinds repeat every 4 cards and numbers every 13, so no pair recurs within 15: card 0 is kind
    // 1, number 12, and card 13 has number 12 again but kind 2.
    for (int i = 0; i < 15; ++i)
        cards.push_back(Card{(uint8_t)(1 + i % 4), (uint8_t)(12 - i % 13)});
    return cards;
}

class TableRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp also keeps the test body from running, so no test draws without a
        // working system.
        ASSERT_TRUE(startSystem());
        fixedTicks = {1000, 1001, 1002, 1003, 1003};
        startGame();
        fixedTicks.clear();
        // The start has already presented frames. Clearing the list lets a test count just the
        // updates it causes itself.
        updateRects.clear();
    }
    // The table and cursor are globals that outlive a test, so a carry set up by one test is put
    // down here before the next starts.
    void TearDown() override
    {
        cursor.moveArea = AREA_COLUMNS;
        table.holding = 0;
    }
    // The screen compared with a composition over the given rectangle.
    static std::string screenVersus(SDL_Surface *expected, int x, int y, int w, int h)
    {
        return firstDifference(screen, x, y, expected, x, y, w, h);
    }
};

} // namespace

TEST_F(TableRenderer, FirstFrameIsTheDealtTableAsPlaced)
{
    // The ticks are set again because startNewGame deals anew; they are the same values as in
    // SetUp.
    fixedTicks = {1000, 1001, 1002, 1003, 1003};
    StdoutCapture out;
    startNewGame();
    std::vector<std::string> lines = splitLines(out.end());
    fixedTicks.clear();

    Scratch expected(320, 240);
    composeTable(expected.surface);
    // This comparison has to come before the frame and the logo are added to the expected surface
    // below, because the saved table holds neither.
    EXPECT_EQ("", firstDifference(backBuffer, 0, 0, expected.surface, 0, 0, 320, 240))
        << "the saved table";

    // on the screen: the cursor on column 3's face-up card, then the logo
    sheet(69, 139, 37, 50, expected.surface, 46 * 3 + 3, 11 * 3 + 56);
    // The strip is centred, (320 - 50) / 2 = 135, and covers rows 229 to 238, which leaves the
    // last screen row free.
    Logo().composeOnto(expected.surface, 135, 229);
    EXPECT_EQ("", screenVersus(expected.surface, 0, 0, 320, 240)) << "the presented screen";
    ASSERT_FALSE(updateRects.empty());
    const UpdateRect &last = updateRects.back();
    EXPECT_EQ(0, last.x);
    EXPECT_EQ(0, last.y);
    EXPECT_EQ(320, last.w);
    EXPECT_EQ(240, last.h);

    // spot checks of the places, in colours the art fixes
    EXPECT_EQ(onScreen(125, 125, 125), screenAt(4 + 2, 3 + 25)) << "stock back";
    EXPECT_EQ(onScreen(0, 166, 80), screenAt(46 + 17, 3 + 24)) << "empty waste place on the panel";
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(onScreen(0, 45, 14), screenAt(46 * f + 142 + 17, 3 + 24)) << "foundation slot " << f;
    // Column c is dealt c face-down cards and one face-up card on row c. The colours are read from
    // the saved table because the screen has the cursor frame over column 3: its left bar covers x
    // 141 and 142, and 142 is the outline column checked here.
    for (int c = 0; c < 7; ++c) {
        const int x = 46 * c + 4;
        for (int i = 0; i < c; ++i)
            EXPECT_EQ(onScreen(125, 125, 125), savedAt(x + 2, 11 * i + 57 + 5))
                << "face-down card " << i << " of column " << c;
        EXPECT_EQ(onScreen(255, 255, 255), savedAt(x + 2, 11 * c + 57 + 25)) << "top card of " << c;
        EXPECT_EQ(onScreen(215, 215, 215), savedAt(x, 11 * c + 57 + 25)) << "its outline";
    }

    // what the first frame prints after the deal: the deck lines, the banner
    ASSERT_GE(lines.size(), 28u);
    EXPECT_EQ("Deck[24] Setting...", lines[23]);
    EXPECT_EQ("isDeck=FALSE / MOVE=CENTER", lines[24]);
    char deckLine[64];
    std::snprintf(deckLine, sizeof deckLine, "deck kin=%d / num=%d", table.deck[0].kind, table.deck[0].num);
    EXPECT_EQ(deckLine, lines[25]);
    EXPECT_EQ("---------<< START!! >>-----------", lines.back());
}

TEST_F(TableRenderer, ColumnCardsStepElevenRowsAndTheTopCardShowsWhole)
{
    const int c = 1, x = 46 * c + 4;
    // Numbers above 100 are face-down cards, so this is three backs under one face-up card.
    setColumn(c, {{2, 104}, {3, 111}, {1, 106}, {4, 7}});
    probe::fillRect(screen, 46 * c, 55, 46, 185, 255, 0, 255); // the strip is restored first
    drawColumn(c, 0);
    Scratch expected(320, 240);
    composeColumn(expected.surface, c);
    EXPECT_EQ("", screenVersus(expected.surface, 46 * c, 55, 46, 185));
    for (int i = 0; i < 3; ++i) {
        const int y = 11 * i + 57;
        EXPECT_EQ(onScreen(215, 215, 215), screenAt(x + 20, y)) << "top outline of card " << i;
        // Row 10 is the last row of a covered card that still shows; row 11 belongs to the next
        // card.
        EXPECT_EQ(onScreen(125, 125, 125), screenAt(x + 2, y + 10)) << "last visible row of back " << i;
        EXPECT_EQ(onScreen(215, 215, 215), screenAt(x + 2, y + 11)) << "the next card begins 11 below " << i;
    }
    EXPECT_EQ(onScreen(255, 255, 255), screenAt(x + 2, 11 * 3 + 57 + 46)) << "the top card down to its last row";
    EXPECT_EQ(onScreen(215, 215, 215), screenAt(x + 2, 11 * 3 + 57 + 47));
    // A card is 49 rows high, so row 48 is its last. This close to the left edge that row shows
    // the table, and by row 50 the card has ended across its whole width.
    EXPECT_EQ(backgroundAt(x + 1, 11 * 3 + 57 + 48), screenAt(x + 1, 11 * 3 + 57 + 48)) << "below the shadow";
    EXPECT_EQ(backgroundAt(x + 20, 11 * 3 + 57 + 50), screenAt(x + 20, 11 * 3 + 57 + 50));
}

TEST_F(TableRenderer, EmptyColumnsAndEmptySlotsShowOnlyTheStrip)
{
    const int c = 4;
    setColumn(c, {{3, 5}, {4, 6}});
    // The two cards stay in their slots and only the count changes, so this shows that the count
    // decides what is drawn.
    table.columnCount[c] = 0; // dead slots are not drawn
    probe::fillRect(screen, 46 * c, 55, 46, 185, 255, 0, 255);
    drawColumn(c, 0);
    Scratch bare(320, 240);
    copy(background, 0, 0, 320, 240, bare.surface, 0, 0);
    EXPECT_EQ("", screenVersus(bare.surface, 46 * c, 55, 46, 185));

    // a slot whose kind is 0 is skipped: the card above shows through
    setColumn(c, {{3, 105}, {0, 0}, {4, 6}});
    drawColumn(c, 0);
    Scratch expected(320, 240);
    composeColumn(expected.surface, c);
    EXPECT_EQ("", screenVersus(expected.surface, 46 * c, 55, 46, 185));
    // The point is on row 18 of card 0. A card in slot 1 would cover it from row 11 on, while card
    // 2 starts at y 79, which is row 22.
    EXPECT_EQ(onScreen(125, 125, 125), screenAt(46 * c + 4 + 2, 57 + 18)) << "the back, uncovered to row 22";
}

TEST_F(TableRenderer, FifteenCardColumnIsCutAtTheBottomEdge)
{
    const int c = 0, x = 46 * c + 4;
    // The last card starts at 11 * 14 + 57 = 211, so 29 of its 49 rows fit on the screen, rows 0
    // to 28.
    setColumn(c, deepColumn());
    drawColumn(c, 0);
    Scratch expected(320, 240);
    composeColumn(expected.surface, c);
    EXPECT_EQ("", screenVersus(expected.surface, 0, 55, 46, 185));
    EXPECT_EQ(onScreen(215, 215, 215), screenAt(x + 20, 211)) << "the last card starts at y 211";
    EXPECT_EQ(onScreen(255, 255, 255), screenAt(x + 2, 239)) << "its row 28 on the last screen row";
    EXPECT_EQ(onScreen(215, 215, 215), screenAt(x, 239));
    EXPECT_EQ(backgroundAt(x + 2, 0), screenAt(x + 2, 0)) << "nothing wraps round to the top";
}

TEST_F(TableRenderer, LiftedRunIsLightBlueInsideOneFrame)
{
    const int c = 2, x0 = 46 * c + 3;
    setColumn(c, {{1, 111}, {3, 9}, {2, 8}, {4, 7}, {1, 6}});
    table.holding = 1;
    table.holdColumn = c;
    table.holdRow = 2;
    cursor.moveArea = AREA_COLUMNS;
    drawColumn(c, 0);
    Scratch expected(320, 240);
    composeColumn(expected.surface, c);
    EXPECT_EQ("", screenVersus(expected.surface, 46 * c, 55, 46, 185));

    // Row 9 and not 10: the point is at y 77, and the frame of the run starts at y 78, on the last
    // visible row of this card.
    EXPECT_EQ(onScreen(255, 255, 255), screenAt(x0 + 30, 11 * 1 + 57 + 9)) << "the card above the run";
    for (int i = 2; i < 5; ++i)
        EXPECT_PRED2(nearly, onScreen(198, 231, 244), screenAt(x0 + 30, 11 * i + 57 + 10)) << "run card " << i;
    EXPECT_PRED2(nearly, onScreen(198, 231, 244), screenAt(x0 + 3, 11 * 4 + 57 + 25)) << "the last card's body";
    // For holdRow 2 and last row 4 these are 78 and 149, the first and last rows of the outline
    // that composeColumn draws. The loops below leave out the corner pixels.
    const int top = 11 * 2 + 56, bottom = 11 * 4 + 105;
    for (int y = top + 1; y < bottom; ++y)
        for (int dx : {0, 1, 35, 36})
            EXPECT_EQ(black(), screenAt(x0 + dx, y)) << "side bar column " << dx << " at y " << y;
    for (int dx = 1; dx < 36; ++dx)
        for (int y : {top, top + 1, bottom - 1, bottom})
            EXPECT_EQ(black(), screenAt(x0 + dx, y)) << "top or bottom edge at " << dx << "," << y;
    EXPECT_NE(black(), screenAt(x0, top)) << "transparent corner";
    EXPECT_NE(black(), screenAt(x0 + 36, bottom)) << "transparent corner";
    // no edges between the cards of the run
    for (int i = 3; i < 5; ++i) {
        // If each card had a frame of its own, card i's would begin on this row, and the frame of
        // card i - 1 would have its two bottom rows at 104 and 105 below that card's row offset.
        EXPECT_NE(black(), screenAt(x0 + 30, 11 * i + 56)) << "no top edge above card " << i;
        EXPECT_NE(black(), screenAt(x0 + 5, 11 * (i - 1) + 104)) << "no bottom edge under card " << i - 1;
    }

    // a run of one card: exactly the frame sprite round the highlighted card
    table.holdRow = 4;
    // The whole strip is redrawn, so the highlight and frame of the longer run must be gone as
    // well. The expected picture is built with the frame sprite this time, which also checks the
    // shape that composeOutline assumes.
    drawColumn(c, 0);
    Scratch one(320, 240);
    copy(background, 46 * c, 55, 46, 185, one.surface, 46 * c, 55);
    for (int i = 0; i < 5; ++i) {
        Card card = table.columns[c][i];
        composeCard(one.surface, x0 + 1, 11 * i + 57, card.kind, card.num, i == 4);
    }
    sheet(69, 139, 37, 50, one.surface, x0, 11 * 4 + 56);
    EXPECT_EQ("", screenVersus(one.surface, 46 * c, 55, 46, 185));

    // a carried waste or foundation card lifts nothing from the column
    table.holding = 1;
    // holding, holdColumn and holdRow still describe a run in this column; just the area differs
    // from the lifted case above.
    for (int8_t area : {(int8_t)AREA_WASTE, (int8_t)AREA_FOUNDATIONS}) {
        cursor.moveArea = area;
        table.holdRow = 2;
        drawColumn(c, 0);
        Scratch plain(320, 240);
        composeColumn(plain.surface, c);
        EXPECT_EQ("", screenVersus(plain.surface, 46 * c, 55, 46, 185)) << "area " << (int)area;
        EXPECT_EQ(onScreen(255, 255, 255), screenAt(x0 + 30, 11 * 3 + 57 + 10));
    }
}

TEST_F(TableRenderer, DeckAreaInItsStates)
{
    table.deckCount = 24;
    table.deckPos = 5;
    table.deck[5] = Card{KIND_HEART, 7};
    struct Case {
        uint8_t showDeckBack, isDeck;
        int8_t moveArea;
        const char *stateLine;
    };
    // The printed MOVE tells the columns from the rest: both the waste and the foundations give
    // LEFT. No case sets table.holding, so the light blue waste card in the third case follows
    // from the area alone.
    const Case cases[] = {
        {1, 0, AREA_COLUMNS, "isDeck=FALSE / MOVE=CENTER"},
        {1, 1, AREA_COLUMNS, "isDeck=TRUE / MOVE=CENTER"},
        {0, 1, AREA_WASTE, "isDeck=TRUE / MOVE=LEFT"},
        {0, 0, AREA_COLUMNS, "isDeck=FALSE / MOVE=CENTER"},
        {1, 1, AREA_FOUNDATIONS, "isDeck=TRUE / MOVE=LEFT"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.stateLine + std::string(" back ") + std::to_string(k.showDeckBack));
        table.showDeckBack = k.showDeckBack;
        table.isDeck = k.isDeck;
        cursor.moveArea = k.moveArea;
        probe::fillRect(screen, 0, 0, 86, 54, 255, 0, 255);
        // The whole back buffer is painted, not just the deck area, so that pixels saved outside
        // 86 x 54 can be noticed below.
        probe::fillRect(backBuffer, 0, 0, 320, 240, 255, 0, 255);
        std::vector<std::string> lines = linesOf(drawDeck);
        EXPECT_EQ((std::vector<std::string>{k.stateLine, "deck kin=1 / num=7"}), lines);

        Scratch expected(320, 240);
        composeDeck(expected.surface);
        EXPECT_EQ("", screenVersus(expected.surface, 0, 0, 86, 54));
        if (k.showDeckBack)
            EXPECT_EQ(onScreen(125, 125, 125), screenAt(4 + 2, 3 + 25)) << "the stock's back";
        else
            EXPECT_EQ(onScreen(130, 202, 156), screenAt(4 + 2, 3 + 25)) << "the pale stock slot";
        Rgb waste = screenAt(46 + 2, 3 + 25);
        if (!k.isDeck)
            EXPECT_EQ(onScreen(0, 166, 80), waste) << "no waste card: the bare panel";
        else if (k.moveArea == AREA_WASTE)
            EXPECT_EQ(onScreen(198, 231, 244), waste) << "the carried waste card";
        else
            EXPECT_EQ(onScreen(255, 255, 255), waste) << "the waste card";

        // the area is saved on every call, and nothing else
        EXPECT_EQ("", firstDifference(backBuffer, 0, 0, screen, 0, 0, 86, 54));
        // The first column to the right of the saved area, and on the next line the first row
        // under it, must keep the marker colour.
        EXPECT_EQ(onScreen(255, 0, 255), savedAt(86, 10));
        EXPECT_EQ(onScreen(255, 0, 255), savedAt(10, 54));
    }

    // the card at deckPos is named even when it is not turned up
    cursor.moveArea = AREA_COLUMNS;
    table.isDeck = 0;
    // Even with a deck count of 0 the slot at deckPos is read and printed.
    table.deckCount = 0;
    table.deckPos = 0;
    table.deck[0] = Card{KIND_CLUB, 12};
    EXPECT_EQ((std::vector<std::string>{"isDeck=FALSE / MOVE=CENTER", "deck kin=4 / num=12"}),
              linesOf(drawDeck));
}

TEST_F(TableRenderer, FoundationsShowTheirTopCardsOrTheirSlots)
{
    // The pile ends with number 2, which is the one card of foundation 1 that should show.
    for (int r = 0; r < 3; ++r)
        table.foundations[1][r] = Card{KIND_CLUB, (uint8_t)r};
    table.foundationCount[1] = 3;
    table.foundations[2][0] = Card{KIND_HEART, 0};
    table.foundationCount[2] = 1;
    table.foundations[3][0] = Card{KIND_SPADE, 0}; // dead
    struct Case {
        uint8_t holding;
        int8_t moveArea;
        int16_t foundationCursor;
        int lit; // the foundation drawn highlighted, or -1
    };
    // lit is written out by hand and not computed, so the colour checks do not depend on the
    // condition in composeFoundations. A foundation lights up when a card is held, the area is the
    // foundations and the cursor is on it; each -1 case fails one of the first two.
    const Case cases[] = {{0, AREA_FOUNDATIONS, 1, -1}, {1, AREA_FOUNDATIONS, 1, 1},
                          {1, AREA_FOUNDATIONS, 2, 2},  {1, AREA_COLUMNS, 1, -1},
                          {1, AREA_WASTE, 2, -1}};
    for (const Case &k : cases) {
        SCOPED_TRACE("holding " + std::to_string(k.holding) + " area " + std::to_string(k.moveArea) +
                     " cursor " + std::to_string(k.foundationCursor));
        table.holding = k.holding;
        cursor.moveArea = k.moveArea;
        cursor.foundationCursor = k.foundationCursor;
        probe::fillRect(screen, 137, 0, 183, 54, 255, 0, 255);
        EXPECT_TRUE(linesOf(drawFoundations).empty());
        Scratch expected(320, 240);
        composeFoundations(expected.surface);
        EXPECT_EQ("", screenVersus(expected.surface, 137, 0, 183, 54));
        for (int f : {0, 3})
            EXPECT_EQ(onScreen(0, 45, 14), screenAt(46 * f + 142 + 17, 3 + 24)) << "empty slot " << f;
        for (int f : {1, 2})
            EXPECT_EQ(f == k.lit ? onScreen(198, 231, 244) : onScreen(255, 255, 255),
                      screenAt(46 * f + 142 + 2, 3 + 25))
                << "foundation " << f;
        EXPECT_EQ(onScreen(0, 166, 80), screenAt(139, 27)) << "the panel";
    }
    // the rightmost foundation as well, lit while its card is carried
    table.foundationCount[3] = 1;
    table.holding = 1;
    cursor.moveArea = AREA_FOUNDATIONS;
    cursor.foundationCursor = 3;
    probe::fillRect(screen, 137, 0, 183, 54, 255, 0, 255);
    EXPECT_TRUE(linesOf(drawFoundations).empty());
    Scratch expected(320, 240);
    composeFoundations(expected.surface);
    EXPECT_EQ("", screenVersus(expected.surface, 137, 0, 183, 54)) << "foundation 3 occupied";
    EXPECT_EQ(onScreen(198, 231, 244), screenAt(46 * 3 + 142 + 2, 3 + 25)) << "foundation 3, lit";
}

TEST_F(TableRenderer, RestoringTheBackBufferRemovesOnlyTheUnsavedMarks)
{
    // startNewGame left the cursor frame and the logo on the screen, unsaved
    Snapshot presented;
    blit(backBuffer, screen, 0, 0, 0, 0, 320, 240);
    int changed = 0, outsideMarks = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            if (presented.at(x, y) == screenAt(x, y))
                continue;
            ++changed;
            // The frame is at 46 * 3 + 3 = 141 and 11 * 3 + 56 = 89, one pixel left of and above
            // the face-up card of column 3.
            const bool inFrame = x >= 141 && x < 141 + 37 && y >= 89 && y < 89 + 50;
            const bool inLogo = x >= 135 && x < 135 + 50 && y >= 229 && y < 229 + 10;
            if (!inFrame && !inLogo)
                ++outsideMarks;
        }
    // Without this floor the test would also pass if the presentation had drawn no marks at all.
    EXPECT_GT(changed, 100);
    EXPECT_EQ(0, outsideMarks);
    EXPECT_EQ(black(), presented.at(142, 120)) << "the frame was there";
    EXPECT_NE(black(), screenAt(142, 120)) << "and is gone";
    Scratch table0(320, 240);
    composeTable(table0.surface);
    EXPECT_EQ("", screenVersus(table0.surface, 0, 0, 320, 240)) << "the table, whole";

    // a column drawn without saving is undone by the restore ...
    setColumn(5, {{1, 0}, {2, 1}});
    // The 0 means draw without saving: the screen changes but backBuffer keeps the dealt column,
    // which table0 was composed from before setColumn changed the table.
    drawColumn(5, 0);
    EXPECT_TRUE(updateRects.empty()) << "drawing without saving does not present";
    blit(backBuffer, screen, 0, 0, 0, 0, 320, 240);
    EXPECT_EQ("", screenVersus(table0.surface, 230, 55, 46, 185));

    // ... one drawn with saving is kept, and presented
    probe::fillRect(backBuffer, 0, 0, 320, 240, 255, 0, 255);
    // The 1 saves the strip and presents the frame, which gives exactly one update of the whole
    // screen.
    drawColumn(5, 1);
    ASSERT_EQ(1u, updateRects.size());
    EXPECT_EQ(320, updateRects[0].w);
    EXPECT_EQ(240, updateRects[0].h);
    Scratch table1(320, 240);
    composeColumn(table1.surface, 5);
    // The drawn strip is 46 wide, but cards and frame end at offset 39, so the 41 saved columns
    // hold everything that changes. The remaining columns are plain background and keep the marker
    // colour here.
    EXPECT_EQ("", firstDifference(backBuffer, 230, 55, table1.surface, 230, 55, 41, 185));
    EXPECT_EQ(onScreen(255, 0, 255), savedAt(230 + 41, 100)) << "the saved strip is 41 wide";
    EXPECT_EQ(onScreen(255, 0, 255), savedAt(230 + 10, 54)) << "and starts at y 55";
    EXPECT_EQ(onScreen(255, 0, 255), savedAt(229, 100));
}

TEST_F(TableRenderer, ColumnUnderTheLogoIsSavedWithoutIt)
{
    // Fifteen cards reach the bottom of the screen, so the logo at y 229 lies on cards and not on
    // bare table.
    setColumn(3, deepColumn());
    probe::fillRect(backBuffer, 0, 0, 320, 240, 255, 0, 255);
    drawColumn(3, 1);
    Scratch expected(320, 240);
    composeColumn(expected.surface, 3);
    // The logo is added to the expected surface only after this check. If the strip were saved
    // after the presentation, the logo would become part of the saved table and come back with
    // every restore.
    EXPECT_EQ("", firstDifference(backBuffer, 138, 55, expected.surface, 138, 55, 41, 185))
        << "the cards under the logo, saved before the presentation";
    Logo logo;
    logo.composeOnto(expected.surface, 135, 229);
    EXPECT_EQ("", screenVersus(expected.surface, 138, 55, 41, 185)) << "the logo over rows 12 and on";
}

TEST_F(TableRenderer, LogoIsKeyedOnPureGreenAndDecodedOnce)
{
    setColumn(3, deepColumn());
    // redrawTable does not present, so the snapshot after it shows the table without the logo,
    // which the key pixels are compared with.
    linesOf(redrawTable);
    Snapshot before;
    presentFrame();
    Logo logo;
    int keyPixels = 0, inkPixels = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 50; ++x) {
            if (logo.isKey(x, y)) {
                ++keyPixels;
                EXPECT_EQ(before.at(135 + x, 229 + y), screenAt(135 + x, 229 + y)) << x << "," << y;
            } else {
                ++inkPixels;
                Rgb c = pixelAt(logo.image, x, y);
                EXPECT_EQ(onScreen(c.r, c.g, c.b), screenAt(135 + x, 229 + y)) << x << "," << y;
            }
        }
    EXPECT_GT(keyPixels, 0);
    EXPECT_GT(inkPixels, 0);
    EXPECT_EQ(0, pureGreenPixelsOnScreen());
    EXPECT_EQ(before.at(134, 235), screenAt(134, 235)) << "nothing beside the strip";
    EXPECT_EQ(before.at(160, 239), screenAt(160, 239)) << "nor under it";

    // the logo surface: made on the first call, then reused
    ASSERT_NE(nullptr, logoImage);
    EXPECT_EQ(50, logoImage->w);
    EXPECT_EQ(10, logoImage->h);
    EXPECT_TRUE(logoImage->flags & SDL_SRCCOLORKEY);
    // The key is compared as a mapped value because SDL stores it in the surface's own pixel
    // format.
    EXPECT_EQ(SDL_MapRGB(logoImage->format, 0, 255, 0), logoImage->format->colorkey);
    // Keeps the pointer for two uses: to show that later calls reuse the surface, and to free it
    // at the end, once logoImage no longer refers to it. The newly decoded surface stays in
    // logoImage for later tests.
    SDL_Surface *first = logoImage;
    presentFrame();
    drawLogo(10, 100);
    EXPECT_EQ(first, logoImage);
    logoImage = nullptr; // as at start: the next call decodes it
    drawLogo(135, 229);
    EXPECT_NE(nullptr, logoImage);
    EXPECT_TRUE(logoImage->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(0, pureGreenPixelsOnScreen());
    SDL_FreeSurface(first);
}

TEST_F(TableRenderer, RedrawSavesEverythingPrintsTheDeckLinesAndDoesNotPresent)
{
    probe::fillRect(backBuffer, 0, 0, 320, 240, 255, 0, 255);
    std::vector<std::string> lines = linesOf(redrawTable);
    char deckLine[64];
    std::snprintf(deckLine, sizeof deckLine, "deck kin=%d / num=%d", table.deck[0].kind, table.deck[0].num);
    EXPECT_EQ((std::vector<std::string>{"isDeck=FALSE / MOVE=CENTER", deckLine}), lines);
    EXPECT_TRUE(updateRects.empty());
    // The whole screen must match, including the columns between the 41-pixel strips that
    // drawColumn saves, so a redraw has to save more than the strips.
    EXPECT_EQ("", firstDifference(backBuffer, 0, 0, screen, 0, 0, 320, 240));
    // every saved pixel is opaque
    SDL_LockSurface(backBuffer);
    int notOpaque = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // Steps by pitch from row to row, since a row may be longer than its pixels, and by 4
            // bytes within it for the 32-bit format.
            Uint32 p = *(const Uint32 *)((const Uint8 *)backBuffer->pixels + y * backBuffer->pitch + 4 * x);
            if ((p & backBuffer->format->Amask) != backBuffer->format->Amask)
                ++notOpaque;
        }
    SDL_UnlockSurface(backBuffer);
    EXPECT_EQ(0, notOpaque);

    // the deck lines come with every drawDeck, and with nothing else
    EXPECT_EQ(6u, splitLines([] {
                      StdoutCapture out;
                      drawDeck();
                      drawDeck();
                      drawColumn(2, 0);
                      drawColumn(2, 1);
                      drawFoundations();
                      presentFrame();
                      drawDeck();
                      return out.end();
                  }()).size());

    // The calls above presented frames too, so the list is emptied before the single presentation
    // is counted.
    updateRects.clear();
    presentFrame();
    ASSERT_EQ(1u, updateRects.size());
    EXPECT_EQ(0, updateRects[0].x);
    EXPECT_EQ(0, updateRects[0].y);
    EXPECT_EQ(320, updateRects[0].w);
    EXPECT_EQ(240, updateRects[0].h);
}
