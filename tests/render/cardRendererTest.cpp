// drawCard on the real screen with the real decoded sheet: backs and faces,
// the highlight, the glyph colours, the pips of every rank and the big spade.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "renderProbe.h"
#include "rules.h"

using namespace probe;

namespace {

// A 36 x 49 card drawn here covers columns 120 to 155 and rows 90 to 138 of the 320 x 240 screen,
// so it is never clipped and the pixels just beside it can be read as well.
const int X = 120, Y = 90; // where the cards under test are drawn

// Tests paint through draw and then read the screen back. differenceFromComposed and pipsFound
// look only at X, Y, so a test that draws at another position has to make its own comparison.
class CardRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running. That matters because the sheet
        // helpers dereference the card sheet without checking it.
        ASSERT_TRUE(startSystem());
        ASSERT_NE(nullptr, cardSheet);
    }
    // The screen in table green, then the card.
    void draw(int kind, int num, int highlight, int x = X, int y = Y)
    {
        // Refilling wipes the previous card and puts a known colour under the transparent corners
        // and the blended shadow, so each result depends on one card alone.
        fill(screen, 0, 127, 0);
        drawCard(screen, (int16_t)x, (int16_t)y, (uint8_t)kind, (uint8_t)num, (uint8_t)highlight);
    }
    // What the card should look like, over the same green.
    std::string differenceFromComposed(int kind, int num, bool highlight)
    {
        Scratch expected(36, 49);
        fill(expected.surface, 0, 127, 0);
        composeCard(expected.surface, 0, 0, kind, num, highlight);
        return firstDifference(screen, X, Y, expected.surface, 0, 0, 36, 49);
    }
};

// Takes kinds 1 to 4 only. The empty entry at 0 lets the kind index the array directly, and
// nothing guards against a larger kind such as the back code.
const char *suitName(int kind)
{
    static const char *names[] = {"", "hearts", "diamonds", "spades", "clubs"};
    return names[kind];
}

// Top-left corners of every 7 x 8 block of the card that shows the suit's pip
// whole over the white body, upright or turned.
std::pair<std::set<std::pair<int, int>>, std::set<std::pair<int, int>>> pipsFound(int kind)
{
    // The pips lie in pairs 14 pixels apart on the sheet, upright then turned. Spades (kind 3)
    // give s = 2, so the upright pip is at x 28 and the turned one at x 35.
    const int s = kind - 1;
    Scratch upright(7, 8), turned(7, 8);
    // The pip has to be blended over the body, because its see-through pixels show white on the
    // card. For the same reason the search works only on a card drawn without highlight.
    sheet(75, 46, 7, 8, upright.surface, 0, 0); // a patch of the white face's body
    sheet(75, 46, 7, 8, turned.surface, 0, 0);
    sheet(14 * s, 32, 7, 8, upright.surface, 0, 0);
    sheet(14 * s + 7, 32, 7, 8, turned.surface, 0, 0);
    std::set<std::pair<int, int>> up, down;
    // Tries each offset at which a whole block fits, up to column 29 and row 41. The match is
    // exact, so a pip partly covered by another sprite is not found.
    for (int oy = 0; oy + 8 <= 49; ++oy)
        for (int ox = 0; ox + 7 <= 36; ++ox) {
            if (firstDifference(screen, X + ox, Y + oy, upright.surface, 0, 0, 7, 8).empty())
                up.insert({ox, oy});
            // Tested separately from the upright match, since a pip that looks the same both ways
            // belongs in both sets.
            if (firstDifference(screen, X + ox, Y + oy, turned.surface, 0, 0, 7, 8).empty())
                down.insert({ox, oy});
        }
    return {up, down};
}

} // namespace

TEST_F(CardRenderer, BackForTheBackCodeAndForEveryFaceDownCard)
{
    struct Case { int kind, num; };
    // Above 99 the number alone decides: the suits, kind 0 and the back code must all give the
    // back, up to 255, the largest value the parameter holds.
    const Case cases[] = {{CARD_BACK, CARD_BACK}, {1, 100}, {2, 105}, {3, 110}, {4, 112},
                          {0, 100}, {CARD_BACK, 111}, {4, 255}};
    // Built once, because every case must give this same picture and the highlight must leave the
    // back unchanged.
    Scratch expected(36, 49);
    fill(expected.surface, 0, 127, 0);
    sheet(106, 0, 36, 49, expected.surface, 0, 0);
    for (const Case &c : cases)
        for (int highlight = 0; highlight <= 1; ++highlight) {
            SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.num) + " highlight " +
                         std::to_string(highlight));
            draw(c.kind, c.num, highlight);
            EXPECT_EQ("", firstDifference(screen, X, Y, expected.surface, 0, 0, 36, 49));
            // Fixed colours back up the comparison above, which takes its expected image from the
            // same sheet as the renderer and so would miss a wrongly decoded one.
            EXPECT_EQ(onScreen(125, 125, 125), screenAt(X + 2, Y + 25)) << "the back's grey margin";
            EXPECT_EQ(onScreen(215, 215, 215), screenAt(X, Y + 25)) << "the outline";
            EXPECT_EQ(onScreen(0, 127, 0), screenAt(X, Y)) << "the transparent corner";
            // nothing outside the card's 36 x 49
            EXPECT_EQ(onScreen(0, 127, 0), screenAt(X + 36, Y + 20));
            EXPECT_EQ(onScreen(0, 127, 0), screenAt(X + 20, Y + 49));
        }
}

TEST_F(CardRenderer, EveryFaceIsItsSpritesInLayoutOrder)
{
    for (int kind = 1; kind <= 4; ++kind)
        for (int num = 0; num <= 12; ++num)
            for (int highlight = 0; highlight <= 1; ++highlight) {
                SCOPED_TRACE(std::string(suitName(kind)) + " num " + std::to_string(num) +
                             " highlight " + std::to_string(highlight));
                draw(kind, num, highlight);
                // Sprites overlap, so this also checks the drawing order: a sprite painted too
                // early or too late leaves different pixels where two meet.
                EXPECT_EQ("", differenceFromComposed(kind, num, highlight));
                // the face body where no sprite lies, and the grey outline
                EXPECT_EQ(highlight ? onScreen(198, 231, 244) : onScreen(255, 255, 255),
                          screenAt(X + 2, Y + 25));
                EXPECT_EQ(onScreen(215, 215, 215), screenAt(X + 20, Y));
            }
}

TEST_F(CardRenderer, HighlightChangesOnlyTheBodyColour)
{
    // The two cards cover columns 40 to 75 and 200 to 235. They are drawn without draw, which
    // would erase the first before the second could be compared with it.
    const int plainX = 40, lightX = 200;
    for (int kind = 1; kind <= 4; ++kind)
        for (int num : {0, 6, 9, 10, 11, 12}) {
            SCOPED_TRACE(std::string(suitName(kind)) + " num " + std::to_string(num));
            fill(screen, 0, 127, 0);
            drawCard(screen, plainX, Y, (uint8_t)kind, (uint8_t)num, 0);
            // Passes 7 rather than 1 to show that another nonzero value also turns the highlight
            // on.
            drawCard(screen, lightX, Y, (uint8_t)kind, (uint8_t)num, 7);
            int changed = 0, outsideBody = 0;
            for (int y = 0; y < 49; ++y)
                for (int x = 0; x < 36; ++x) {
                    if (screenAt(plainX + x, Y + y) == screenAt(lightX + x, Y + y))
                        continue;
                    ++changed;
                    // Reads the same spot in both face images, whose origins are (70, 41) and (70,
                    // 90). A pixel counts as body only if it is opaque white in one and opaque
                    // light blue in the other.
                    Rgba white = sheetPixel(70 + x, 41 + y), blue = sheetPixel(70 + x, 90 + y);
                    const bool body = white.r == 255 && white.g == 255 && white.b == 255 &&
                                      white.a == 255 && blue.r == 198 && blue.g == 231 &&
                                      blue.b == 244 && blue.a == 255;
                    if (!body)
                        ++outsideBody;
                }
            // Without this lower bound, two identical cards would pass the check that no pixel
            // changed outside the body.
            EXPECT_GT(changed, 200) << "the highlight shows on the body";
            EXPECT_EQ(0, outsideBody) << "pixels changed where the face has no body";
            EXPECT_EQ(onScreen(255, 255, 255), screenAt(plainX + 30, Y + 10));
            EXPECT_EQ(onScreen(198, 231, 244), screenAt(lightX + 30, Y + 10));
        }
}

// Both corner glyphs of every rank: opaque cell pixels in the suit's colour,
// the rest of the cell the white body.
TEST_F(CardRenderer, RankGlyphsTakeTheSuitsColourRow)
{
    for (int kind = 1; kind <= 4; ++kind)
        for (int num = 0; num <= 12; ++num) {
            SCOPED_TRACE(std::string(suitName(kind)) + " num " + std::to_string(num));
            // Hearts and diamonds (kinds 1 and 2) give row 0, spades and clubs (3 and 4) give row
            // 1.
            const int row = (kind - 1) / 2;
            const Rgb ink = kind <= 2 ? onScreen(255, 0, 0) : onScreen(0, 0, 0);
            const Rgb body = onScreen(255, 255, 255);
            draw(kind, num, 0);
            struct Corner { int cellY, atX, atY, firstColumn, lastColumn; };
            // the court picture covers the empty edge column of each cell
            const Corner corners[] = {{16 * row, 1, 2, 0, 4}, {16 * row + 8, 28, 39, 1, 5}};
            for (const Corner &corner : corners) {
                int strokes = 0;
                for (int y = 0; y < 7; ++y)
                    for (int x = corner.firstColumn; x <= corner.lastColumn; ++x) {
                        Rgba cell = sheetPixel(6 * num + x, corner.cellY + y);
                        Rgb shown = screenAt(X + corner.atX + x, Y + corner.atY + y);
                        // Partly transparent pixels match neither branch, as their blended colour
                        // is neither pure ink nor pure body.
                        if (cell.a == 255) {
                            ++strokes;
                            EXPECT_EQ(ink, shown) << "stroke " << x << "," << y << " of cell at y "
                                                  << corner.cellY;
                        } else if (cell.a == 0) {
                            EXPECT_EQ(body, shown) << "gap " << x << "," << y << " of cell at y "
                                                   << corner.cellY;
                        }
                    }
                // Keeps a blank cell from passing, since its gaps alone would all match the body.
                EXPECT_GE(strokes, 7) << "a glyph is drawn from the cell at y " << corner.cellY;
            }
        }
}

TEST_F(CardRenderer, PipsOfEveryRankStandOrTurnByTheirRow)
{
    for (int kind : {KIND_HEART, KIND_SPADE, KIND_CLUB}) // a diamond looks the same turned
        for (int num = 0; num <= 9; ++num) {
            if (kind == KIND_SPADE && num == 0)
                continue; // the big spade covers it
            SCOPED_TRACE(std::string(suitName(kind)) + " num " + std::to_string(num));
            draw(kind, num, 0);
            std::set<std::pair<int, int>> up, down;
            // Rows beyond 20 hold turned pips. The centre pip at row 20 itself stays upright.
            for (auto pip : pipsOfRank(num))
                (pip.second > 20 ? down : up).insert(pip);
            auto found = pipsFound(kind);
            // Comparing whole sets catches extra and misplaced pips as well as missing ones.
            EXPECT_EQ(up, found.first) << "upright pips";
            EXPECT_EQ(down, found.second) << "turned pips";
        }
    // the two that are easiest to get wrong, by count
    draw(KIND_HEART, 8, 0);
    // These counts are written out by hand, so they still hold the renderer to account if
    // pipsOfRank, the source of the expected sets above, is wrong.
    auto nine = pipsFound(KIND_HEART);
    EXPECT_EQ(5u, nine.first.size());
    EXPECT_EQ(4u, nine.second.size());
    EXPECT_EQ(1u, nine.first.count({14, 20})) << "the nine's centre pip";
    draw(KIND_CLUB, 9, 0);
    auto ten = pipsFound(KIND_CLUB);
    EXPECT_EQ(5u, ten.first.size());
    EXPECT_EQ(5u, ten.second.size());
}

TEST_F(CardRenderer, OnlyTheAceOfSpadesShowsTheBigSpade)
{
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(suitName(kind));
        draw(kind, 0, 0);
        int spadePixels = 0, shown = 0;
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 19; ++x) {
                Rgba p = sheetPixel(79 + x, y);
                // Only opaque pixels have a colour that does not depend on what lies beneath them.
                if (p.a != 255)
                    continue;
                ++spadePixels;
                if (screenAt(X + 8 + x, Y + 10 + y) == onScreen(p.r, p.g, p.b))
                    ++shown;
            }
        ASSERT_GT(spadePixels, 100);
        if (kind == KIND_SPADE) {
            EXPECT_EQ(spadePixels, shown) << "every opaque pixel of the big spade";
        } else {
            auto found = pipsFound(kind);
            std::set<std::pair<int, int>> pips = found.first;
            if (kind != KIND_DIAMOND) { // a diamond looks the same turned
                EXPECT_TRUE(found.second.empty());
            }
            // A diamond's centre pip is found in both sets at the same corner, so merging them
            // still leaves one entry.
            pips.insert(found.second.begin(), found.second.end());
            EXPECT_EQ((std::set<std::pair<int, int>>{{14, 20}}), pips) << "one centre pip";
            // The bound is half rather than zero because some pixels can agree by chance, for
            // instance where the suit's own pip lies in the same area.
            EXPECT_LT(shown, spadePixels / 2) << "no big spade";
        }
    }
}

// Needs no fixture, as it reads only the tables and never the screen or the sheet.
TEST(CardTables, PipTablesAsTabulated)
{
    const uint8_t positions[17][2] = {{14, 20}, {14, 5},  {14, 35}, {7, 5},   {21, 5},  {7, 35},
                                      {21, 35}, {7, 20},  {21, 20}, {14, 12}, {14, 28}, {7, 15},
                                      {21, 15}, {7, 25},  {21, 25}, {14, 10}, {14, 30}};
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(positions[i][0], pipPositions[i].x) << i;
        EXPECT_EQ(positions[i][1], pipPositions[i].y) << i;
    }
    // Each entry is an index into the positions: {0, 1, 2} for the three means (14, 20), (14, 5)
    // and (14, 35). Unlisted entries are zero, which is also the index of the centre pip, so a
    // zero does not mark the end of a row.
    const uint8_t layouts[10][10] = {{0},
                                     {1, 2},
                                     {0, 1, 2},
                                     {3, 4, 5, 6},
                                     {0, 3, 4, 5, 6},
                                     {3, 4, 5, 6, 7, 8},
                                     {3, 4, 5, 6, 7, 8, 9},
                                     {3, 4, 5, 6, 7, 8, 9, 10},
                                     {0, 3, 4, 5, 6, 11, 12, 13, 14},
                                     {3, 4, 5, 6, 11, 12, 13, 14, 15, 16}};
    // Compares all ten entries of each row, so the zeros after the last pip are checked too.
    for (int n = 0; n < 10; ++n)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(layouts[n][i], pipLayouts[n][i]) << "rank " << n << " entry " << i;
}
