// The card sheet, decoded as the game decodes it: every sprite at its
// rectangle of the sprite map and everything else transparent.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "assetsTestSupport.h"
#include "render.h"

namespace {

// Checks the decoded card sheet pixel by pixel against a map of where each sprite lies. The tests
// share one surface, decoded once per process and only read, and each asserts that it exists
// before reading pixels. One group of tests covers the sheet as a whole: its format, the empty
// space between sprites and the renderer's own rectangles. The others take one kind of sprite each
// and check its shape, its colours and, for ranks, symbols and courts, that the turned copy
// matches the upright one.
SDL_Surface *sheet() { return decodedCardSheet(); }
Px at(int x, int y) { return pixel(sheet(), x, y); }

// With inclusive ends the width is x1 - x0 + 1: the card back from 106 to 141 is 36 pixels wide.
struct Area {
    int x0, y0, x1, y1; // inclusive
};

// The map of the sheet: outside these areas every pixel is transparent.
const Area MAP[] = {
    {0, 0, 77, 6},    {0, 8, 77, 14},   {0, 16, 77, 22},  {0, 24, 77, 30}, // rank rows
    {79, 0, 97, 27},                                                     // large spade
    {106, 0, 141, 48},                                                   // back
    {0, 32, 55, 39},                                                     // pips
    {57, 32, 96, 38},                                                    // small symbols
    {0, 41, 68, 80},  {0, 82, 68, 121}, {0, 123, 68, 162}, {0, 164, 68, 203}, // courts
    {70, 41, 105, 89},                                                   // white face
    {70, 90, 105, 138},                                                  // light-blue face
    {69, 139, 105, 188},                                                 // frame
    {69, 190, 78, 203}, {79, 190, 88, 203},                              // arrows
};

bool inMap(int x, int y)
{
    for (const Area &a : MAP)
        if (x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1)
            return true;
    return false;
}

bool transparent(int x, int y) { return at(x, y).a == 0; }

// Opaque pixels of a rectangle.
int inkCount(int x, int y, int w, int h)
{
    // Any alpha above zero counts, so soft edges and the half-clear card shadow are included and
    // not only opaque pixels.
    int n = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            n += at(x + i, y + j).a != 0;
    return n;
}

// A rectangle equals another turned by 180 degrees.
void expectTurned(int ux, int uy, int tx, int ty, int w, int h, const std::string &what)
{
    // Turning by 180 degrees reverses both axes. For a 6 x 7 rank at (0, 0) with its copy at (0,
    // 8), pixel (0, 0) must equal (5, 14). All four channels are compared, even where the pixel is
    // transparent.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            EXPECT_EQ(at(ux + i, uy + j), at(tx + w - 1 - i, ty + h - 1 - j))
                << what << " pixel (" << i << ", " << j << ") is not the upright one turned";
}

} // namespace

TEST(CardSheet, DecodesAsA142By204ImageWithAlpha)
{
    ASSERT_NE(sheet(), nullptr) << IMG_GetError();
    EXPECT_EQ(sheet()->w, 142);
    EXPECT_EQ(sheet()->h, 204);
    EXPECT_EQ(sheet()->format->BytesPerPixel, 4);
    // Without an alpha mask each pixel would read as alpha 255, and the transparency checks of the
    // other tests would have no meaning.
    EXPECT_NE(sheet()->format->Amask, 0u);
}

TEST(CardSheet, EverythingOutsideTheMapIsTransparent)
{
    ASSERT_NE(sheet(), nullptr);
    int checked = 0;
    for (int y = 0; y < 204; ++y)
        for (int x = 0; x < 142; ++x)
            if (!inMap(x, y)) {
                EXPECT_EQ(at(x, y).a, 0) << "at (" << x << ", " << y << ")";
                ++checked;
            }
    // Keeps the loop from passing because it had nothing to check. The map covers 21906 of the
    // 28968 pixels, which leaves 7062 outside it.
    EXPECT_GT(checked, 2000);
    // the rows between the blocks in particular
    for (int x = 0; x < 78; ++x)
        for (int y : {7, 15, 23, 31})
            EXPECT_TRUE(transparent(x, y)) << x << ", " << y;
    // These single rows separate the four suits of court pictures. Naming them here keeps the gaps
    // checked even if an area in the map grows over them.
    for (int x = 0; x < 69; ++x)
        for (int y : {40, 81, 122, 163})
            EXPECT_TRUE(transparent(x, y)) << x << ", " << y;
}

TEST(CardSheet, EveryRegionOfTheRendererHasSomethingInIt)
{
    ASSERT_NE(sheet(), nullptr);
    // These rectangles come from the renderer's header and not from the map above, so this test
    // ties what the game blits to what the sheet holds.
    const SpriteRect fixed[] = {SPRITE_BIG_SPADE, SPRITE_CARD_BACK,  SPRITE_FACE_PLAIN,   SPRITE_FACE_HIGHLIGHT,
                                SPRITE_FRAME,     SPRITE_FRAME_HEAD, SPRITE_FRAME_TOP,    SPRITE_FRAME_SIDES,
                                SPRITE_FRAME_BOTTOM, SPRITE_ARROW_BLACK, SPRITE_ARROW_WHITE};
    for (const SpriteRect &r : fixed) {
        // x + width is one past the last column, so a sprite that touches the right edge gives
        // exactly 142.
        EXPECT_LE(r.x + r.width, 142);
        EXPECT_LE(r.y + r.height, 204);
        EXPECT_GT(inkCount(r.x, r.y, r.width, r.height), 0) << r.x << ", " << r.y;
    }
    for (uint8_t s = 0; s < 4; ++s) {
        for (const SpriteRect &r : {SPRITE_PIP(s), SPRITE_PIP_ROTATED(s), SPRITE_SUIT_SMALL(s), SPRITE_SUIT_SMALL_ROTATED(s)})
            EXPECT_GT(inkCount(r.x, r.y, r.width, r.height), 12) << "suit " << (int)s;
        // Ranks count from 0 here, so 10 to 12 are the jack, queen and king. At least half of the
        // 23 x 40 cell, more than 460 pixels, must be inked.
        for (uint8_t n = 10; n <= 12; ++n) {
            const SpriteRect r = SPRITE_PICTURE(n, s);
            EXPECT_GT(inkCount(r.x, r.y, r.width, r.height), 23 * 40 / 2) << "court " << (int)n << " " << (int)s;
        }
    }
    for (uint8_t row = 0; row < 2; ++row)
        for (uint8_t n = 0; n < 13; ++n) {
            // The row chooses the colour; the upright and the turned rank are separate sprites and
            // both need ink.
            const SpriteRect u = SPRITE_RANK(n, row), t = SPRITE_RANK_ROTATED(n, row);
            EXPECT_GT(inkCount(u.x, u.y, u.width, u.height), 6) << "rank " << (int)n;
            EXPECT_GT(inkCount(t.x, t.y, t.width, t.height), 6) << "rank " << (int)n;
        }
}

TEST(CardSheet, RankGlyphsAreSevenTallOpaqueRedOrBlackAndLeftAligned)
{
    ASSERT_NE(sheet(), nullptr);
    for (int row = 0; row < 2; ++row) {
        const Px ink = row == 0 ? px(255, 0, 0) : px(0, 0, 0);
        for (int n = 0; n < 13; ++n) {
            // Each rank cell is 6 wide. A colour takes 16 rows: the upright ranks, a gap, the
            // turned ranks and another gap. The black 10 (n = 9, row = 1) is at (54, 16) and its
            // turned copy at (54, 24).
            const int x = 6 * n, y = 16 * row;
            bool topInk = false, bottomInk = false;
            for (int j = 0; j < 7; ++j)
                for (int i = 0; i < 6; ++i) {
                    const Px p = at(x + i, y + j);
                    EXPECT_TRUE(p.a == 0 || p == ink) << "rank " << n << " row " << row << " (" << i << ", " << j << ")";
                    // Ink in both the first and the last row proves that the glyph uses the full
                    // height of 7.
                    if (p.a && j == 0)
                        topInk = true;
                    if (p.a && j == 6)
                        bottomInk = true;
                }
            EXPECT_TRUE(topInk && bottomInk) << "rank " << n << ": 7 pixels tall";
            int lastColumn = 0, firstColumn = 0;
            for (int j = 0; j < 7; ++j) {
                lastColumn += at(x + 5, y + j).a != 0;
                firstColumn += at(x, y + j).a != 0;
            }
            EXPECT_GT(firstColumn, 0) << "rank " << n << " is left-aligned";
            // Index 9 is the 10, the only rank with two digits. The others keep the sixth column
            // free as the space to what follows.
            if (n == 9)
                EXPECT_GT(lastColumn, 0) << "the 10 fills all six columns";
            else
                EXPECT_EQ(lastColumn, 0) << "rank " << n << ": the last column is empty";
            expectTurned(x, y, x, y + 8, 6, 7, "rank " + std::to_string(n));
        }
    }
}

TEST(CardSheet, RankGlyphsDifferFromEachOther)
{
    ASSERT_NE(sheet(), nullptr);
    std::set<std::string> shapes;
    for (int n = 0; n < 13; ++n) {
        // The glyph becomes a string of 42 marks, so the set drops equal shapes and its size tells
        // whether all 13 differ.
        std::string s;
        for (int j = 0; j < 7; ++j)
            for (int i = 0; i < 6; ++i)
                s += at(6 * n + i, j).a ? '#' : '.';
        shapes.insert(s);
        // red and black rows hold the same shapes
        for (int j = 0; j < 7; ++j)
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(at(6 * n + i, j).a, at(6 * n + i, 16 + j).a);
    }
    EXPECT_EQ(shapes.size(), 13u);
}

TEST(CardSheet, PipsAndSmallSymbolsHaveTheirSuitColoursAndTurnedCopies)
{
    ASSERT_NE(sheet(), nullptr);
    for (int s = 0; s < 4; ++s) {
        // Suits 0 and 1 are red, 2 and 3 black.
        const bool red = s < 2;
        struct Cell {
            int x, y, w, h;
        };
        // The upright symbol and its turned copy stand side by side, so a suit takes twice the
        // symbol's width. For suit 1 the pip is at (14, 32) with its copy at (21, 32), and the
        // small symbol at (67, 32) with its copy at (72, 32).
        const Cell cells[] = {{14 * s, 32, 7, 8}, {57 + 10 * s, 32, 5, 7}};
        for (const Cell &c : cells) {
            int core = 0, edges = 0;
            for (int j = 0; j < c.h; ++j)
                for (int i = 0; i < c.w; ++i) {
                    const Px p = at(c.x + i, c.y + j);
                    if (p.a == 0)
                        continue;
                    // The two colours are smoothed differently. Red symbols fade to opaque pink,
                    // with green and blue rising together, while black ones fade through alpha.
                    if (red) {
                        EXPECT_EQ(p.a, 255) << "red symbols are opaque";
                        EXPECT_GE(p.r, 250);
                        EXPECT_EQ(p.g, p.b) << "red or pink";
                        EXPECT_LE(p.g, 180);
                        core += p == px(255, 0, 0);
                        edges += p != px(255, 0, 0);
                    } else if (p.a == 255) {
                        EXPECT_TRUE(p.r == p.g && p.g == p.b) << "black or grey";
                        // An opaque grey pixel is allowed but enters neither count.
                        core += p == px(0, 0, 0);
                    } else {
                        ++edges;
                        EXPECT_GE(p.a, 26);
                        EXPECT_LE(p.a, 192);
                        EXPECT_EQ(p, px(0, 0, 0, p.a)) << "black edge pixels";
                    }
                }
            // More than a quarter of the cell must be the pure colour: over 14 pixels for a 7 x 8
            // pip and over 8 for a 5 x 7 symbol.
            EXPECT_GT(core, c.w * c.h / 4) << "suit " << s;
            EXPECT_GT(edges, 0) << "suit " << s << ": smoothed edge pixels";
            expectTurned(c.x, c.y, c.x + c.w, c.y, c.w, c.h, "suit " + std::to_string(s));
        }
    }
    // the upright heart has its point at the bottom: its top row is wider
    int top = 0, bottom = 0;
    // Rows 1 and 6 are compared, one in from either end of the 8-row pip. Only fully opaque pixels
    // count.
    for (int i = 0; i < 7; ++i) {
        top += at(i, 32 + 1).a == 255;
        bottom += at(i, 32 + 6).a == 255;
    }
    EXPECT_GT(top, bottom);
}

TEST(CardSheet, LargeSpadeIsShadedInOpaqueGreys)
{
    ASSERT_NE(sheet(), nullptr);
    int opaque = 0;
    std::set<int> shades;
    for (int y = 0; y < 28; ++y)
        for (int x = 79; x < 98; ++x) {
            const Px p = at(x, y);
            if (p.a == 0)
                continue;
            EXPECT_EQ(p.a, 255) << x << ", " << y;
            EXPECT_TRUE(p.r == p.g && p.g == p.b) << x << ", " << y;
            EXPECT_GE(p.r, 40);
            EXPECT_LE(p.r, 232);
            // Red alone identifies the shade, because the three channels were just required to be
            // equal.
            shades.insert(p.r);
            ++opaque;
        }
    // At least a third of the 19 x 28 cell must be inked, which means more than 177 pixels.
    EXPECT_GT(opaque, 19 * 28 / 3);
    EXPECT_GE(shades.size(), 4u);
}

namespace {

// The card shape at a cell, the body checked by the caller.
void expectCardShape(int cx, int cy, const std::string &what)
{
    // The cell is 36 x 49: a card of 35 x 48 in its upper left, and one more column and row for
    // the shadow. Along with the outline this fixes the corners, while the colour inside only has
    // to be opaque.
    const Px outline = px(215, 215, 215);
    const Px shadow = px(0, 0, 0, 49);
    for (int y = 0; y < 49; ++y)
        for (int x = 0; x < 36; ++x) {
            const Px p = at(cx + x, cy + y);
            // Only three corners are clear. The fourth, (34, 47), belongs to the shadow, which
            // shows where the card is rounded off.
            const bool corner = (x == 0 && y == 0) || (x == 34 && y == 0) || (x == 0 && y == 47);
            // The shadow starts two pixels down and two pixels in, as if the card were lifted.
            // What is left of column 35 and row 48, such as (35, 0), (1, 48) and (35, 48), is
            // transparent.
            const bool shadowPixel = (x == 35 && y >= 2 && y <= 47) || (y == 48 && x >= 2 && x <= 34) ||
                                     (x == 34 && y == 47);
            const bool edge = x == 0 || x == 34 || y == 0 || y == 47;
            std::string where = what + " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            // The order of the cases matters. Corners and the shadow pixel (34, 47) also lie on
            // the card's edge and would be taken for outline if that case came first.
            if (corner)
                EXPECT_EQ(p.a, 0) << where;
            else if (shadowPixel)
                EXPECT_EQ(p, shadow) << where;
            else if (x == 35 || y == 48)
                EXPECT_EQ(p.a, 0) << where;
            else if (edge)
                EXPECT_EQ(p, outline) << where;
            else
                EXPECT_EQ(p.a, 255) << where;
        }
}

} // namespace

TEST(CardSheet, FacesHaveTheCardShapeAndTheirBodyColours)
{
    ASSERT_NE(sheet(), nullptr);
    expectCardShape(70, 41, "white face");
    expectCardShape(70, 90, "light-blue face");
    // The body is what lies inside the outline, columns 1 to 33 and rows 1 to 46. It is one flat
    // colour, so the comparison is exact.
    for (int y = 1; y < 47; ++y)
        for (int x = 1; x < 34; ++x) {
            EXPECT_EQ(at(70 + x, 41 + y), px(255, 255, 255));
            EXPECT_EQ(at(70 + x, 90 + y), px(198, 231, 244));
        }
}

TEST(CardSheet, BackHasTheCardShapeAGreyMarginAndBlueGreySwirls)
{
    ASSERT_NE(sheet(), nullptr);
    expectCardShape(106, 0, "back");
    std::set<int> colours;
    for (int y = 1; y < 47; ++y)
        for (int x = 1; x < 34; ++x) {
            const Px p = at(106 + x, y);
            // Inside the outline the margin is two pixels wide on each side: columns 1, 2, 32 and
            // 33, rows 1, 2, 45 and 46.
            if (x <= 2 || x >= 32 || y <= 2 || y >= 45) {
                EXPECT_EQ(p, px(125, 125, 125)) << "margin (" << x << ", " << y << ")";
            } else {
                EXPECT_EQ(p.a, 255);
                // Together with r <= g <= b below, this lower limit on red and upper limit on blue
                // keep all three channels from 44 to 140.
                EXPECT_GE(p.r, 44);
                EXPECT_LE(p.b, 140);
                EXPECT_LE(p.r, p.g);
                EXPECT_LE(p.g, p.b) << "blue-grey";
                // The three channels are packed into one number, so the set counts distinct
                // colours.
                colours.insert(p.r << 16 | p.g << 8 | p.b);
            }
        }
    EXPECT_GE(colours.size(), 4u) << "a pattern, not a flat fill";
}

TEST(CardSheet, CourtPicturesHaveABorderCornerSymbolsAndTwoTurnedHalves)
{
    ASSERT_NE(sheet(), nullptr);
    const Px border = px(112, 112, 112);
    for (int s = 0; s < 4; ++s) {
        std::set<std::string> figures;
        for (int c = 0; c < 3; ++c) {
            // Courts are 23 wide with no gap and 40 tall with one empty row between suits. The
            // second court of suit 2 starts at (23, 123).
            const int x0 = 23 * c, y0 = 41 + 41 * s;
            const std::string what = "court " + std::to_string(c) + " of suit " + std::to_string(s);
            // double-ended: the bottom half is the top half turned
            expectTurned(x0, y0, x0, y0 + 20, 23, 20, what);
            // the border runs along the right edge and the top, away from the notch
            for (int y = 10; y < 30; ++y) {
                // The ranges of both border loops stay clear of the corners, where the symbols cut
                // into the frame.
                EXPECT_EQ(at(x0 + 22, y0 + y), border) << what << " right edge " << y;
                EXPECT_EQ(at(x0, y0 + y), border) << what << " left edge " << y;
            }
            for (int x = 8; x < 15; ++x) {
                EXPECT_EQ(at(x0 + x, y0), border) << what << " top edge " << x;
                EXPECT_EQ(at(x0 + x, y0 + 39), border) << what << " bottom edge " << x;
            }
            // the small suit symbol in the top-left corner, transparent around it
            for (int j = 0; j < 7; ++j)
                for (int i = 0; i < 5; ++i)
                    EXPECT_EQ(at(x0 + 1 + i, y0 + 1 + j), at(57 + 10 * s + i, 32 + j)) << what << " symbol";
            // (0, 0) is the notched corner and (22, 39) its turned counterpart. (6, 1) and (1, 8)
            // lie just right of and just below the 5 x 7 symbol, so it has a clear rim.
            EXPECT_TRUE(transparent(x0, y0)) << what;
            EXPECT_TRUE(transparent(x0 + 6, y0 + 1)) << what;
            EXPECT_TRUE(transparent(x0 + 1, y0 + 8)) << what;
            EXPECT_TRUE(transparent(x0 + 22, y0 + 39)) << what;
            // the figure: opaque, several colours
            std::set<int> colours;
            std::string figure;
            // This window of 14 x 10 pixels lies in the upper half, right of the symbol and inside
            // the border. The lower half needs no look of its own, as it was shown to be the upper
            // one turned.
            for (int y = 10; y < 20; ++y)
                for (int x = 8; x < 22; ++x) {
                    const Px p = at(x0 + x, y0 + y);
                    EXPECT_EQ(p.a, 255) << what << " figure (" << x << ", " << y << ")";
                    colours.insert(p.r << 16 | p.g << 8 | p.b);
                    // Folds a pixel's colour into one byte. Different colours may give the same
                    // byte, but that can only make two figures look alike and fail the test, never
                    // hide that they are equal.
                    figure += (char)(p.r ^ p.g ^ p.b);
                }
            EXPECT_GE(colours.size(), 4u) << what;
            figures.insert(figure);
        }
        // Equal figures would collapse into one entry of the set.
        EXPECT_EQ(figures.size(), 3u) << "jack, queen and king differ in suit " << s;
    }
}

TEST(CardSheet, FrameIsATwoPixelBlackOutlineWithTransparentCorners)
{
    ASSERT_NE(sheet(), nullptr);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 37; ++x) {
            const Px p = at(69 + x, 139 + y);
            // The frame is 37 x 50, one pixel more on each side than the 35 x 48 card. Just the
            // single pixel at each corner is left out.
            const bool corner = (x == 0 || x == 36) && (y == 0 || y == 49);
            const bool bar = x <= 1 || x >= 35 || y <= 1 || y >= 48;
            // The corner test has to come along with the bar test, because a corner pixel also
            // lies within the two-pixel bars. The inside, 33 x 46 pixels, must be fully clear so
            // that a card under the frame stays visible.
            if (corner || !bar)
                EXPECT_EQ(p.a, 0) << "(" << x << ", " << y << ")";
            else
                EXPECT_EQ(p, px(0, 0, 0)) << "(" << x << ", " << y << ")";
        }
}

namespace {

// The arrows as drawn: '#' black, 'e' black at alpha 89,
// 'w' white, 'g' grey (137, 137, 137), '.' transparent.
const char *const BLACK_ARROW[14] = {
    "....ee....", "....##....", "...e##e...", "...####...", "..e####e..", "..######..", ".e######e.",
    ".########.", "e########e", "##########", "...####...", "...####...", "...####...", "...####...",
};
// The same silhouette and soft edge as the black arrow, filled with white. Grey stands between the
// soft edge and the white on the sloping sides.
const char *const WHITE_ARROW[14] = {
    "....ee....", "....##....", "...egge...", "...#ww#...", "..egwwge..", "..#wwww#..", ".egwwwwge.",
    ".#wwwwww#.", "egwwwwwwge", "###wwww###", "...#ww#...", "...#ww#...", "...#ww#...", "...####...",
};

// Turns the drawing into pixels and compares them with the sheet. The rows must be 14 strings of
// at least 10 characters, since they are indexed without a check.
void expectArrow(int ax, int ay, const char *const *rows, const std::string &what)
{
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 10; ++x) {
            // A dot or any unknown character keeps this value and so demands a transparent pixel.
            Px want = px(0, 0, 0, 0);
            switch (rows[y][x]) {
            case '#': want = px(0, 0, 0); break;
            case 'e': want = px(0, 0, 0, 89); break;
            case 'w': want = px(255, 255, 255); break;
            case 'g': want = px(137, 137, 137); break;
            default: break;
            }
            const Px p = at(ax + x, ay + y);
            // For a transparent pixel only the alpha is compared, since its colour would never be
            // seen. The drawn pixels must match in all four channels.
            if (want.a == 0)
                EXPECT_EQ(p.a, 0) << what << " (" << x << ", " << y << ")";
            else
                EXPECT_EQ(p, want) << what << " (" << x << ", " << y << ")";
        }
}

} // namespace

TEST(CardSheet, ArrowsHaveTheirSteppedHeadsAndShafts)
{
    ASSERT_NE(sheet(), nullptr);
    // The cells touch, columns 69 to 78 and 79 to 88, so an arrow that is one column off fails
    // here even where it stays inside the map.
    expectArrow(69, 190, BLACK_ARROW, "black arrow");
    expectArrow(79, 190, WHITE_ARROW, "white arrow");
}
