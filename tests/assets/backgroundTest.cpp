// The background and the logo strip, decoded as the game decodes them.
#include <gtest/gtest.h>

#include <string>

#include "assetsTestSupport.h"

namespace {

// Compares decoded pixels of the background picture and the logo strip with fixed colours and
// positions. The accessors reach surfaces that are decoded once per process and shared by the
// tests, which only read them. A test first asserts that its surface is not null, because the
// pixel reader dereferences it and checks no bounds. The background tests split the screen into
// two panels and the remaining table, so a pixel's position decides which colours it may have. The
// logo tests sort pixels by colour instead and check the counts and neighbours.
SDL_Surface *bg() { return decodedBackground(); }
Px at(int x, int y) { return pixel(bg(), x, y); }

const Px TABLE = px(0, 127, 0);
const Px INK = px(22, 114, 16);
const Px PANEL = px(0, 166, 80);
const Px STOCK = px(130, 202, 156);
const Px FOUNDATION = px(0, 45, 14);

// Two comparisons are enough because the panel runs into the top-left corner of the screen. Both
// limits are inclusive, so it covers 86 x 54 pixels.
bool inDeckPanel(int x, int y) { return x <= 85 && y <= 53; }
// This panel runs into the top-right corner: columns 137 to 319, which is 183 x 54 pixels.
bool inFoundationPanel(int x, int y) { return x >= 137 && y <= 53; }

// A slot of 35 x 48 at (sx, sy): its colour inside, the panel colour at its
// four corners.
void expectSlot(int sx, int sy, Px colour, const std::string &what)
{
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 35; ++x) {
            // The slot is rounded by one pixel. For the stock slot at (4, 3) the corners are (4,
            // 3), (38, 3), (4, 50) and (38, 50), and they show the panel behind.
            const bool corner = (x == 0 || x == 34) && (y == 0 || y == 47);
            EXPECT_EQ(at(sx + x, sy + y), corner ? PANEL : colour) << what << " (" << x << ", " << y << ")";
        }
}

} // namespace

TEST(Background, DecodesAsAnOpaque320By240Image)
{
    ASSERT_NE(bg(), nullptr) << IMG_GetError();
    EXPECT_EQ(bg()->w, 320);
    EXPECT_EQ(bg()->h, 240);
    EXPECT_EQ(bg()->format->BytesPerPixel, 3);
    // With no alpha mask SDL reports alpha 255 for each pixel. The colour constants above carry
    // that alpha by default, so whole pixels can be compared with ==.
    EXPECT_EQ(bg()->format->Amask, 0u);
}

TEST(Background, DeckPanelHoldsThePaleStockSlotAndABareWastePlace)
{
    ASSERT_NE(bg(), nullptr);
    expectSlot(4, 3, STOCK, "stock slot");
    for (int y = 0; y < 54; ++y)
        for (int x = 0; x < 86; ++x) {
            // The slot's 35 x 48 pixels, its corners included, were compared by expectSlot just
            // before, so only the panel around them is left.
            const bool slot = x >= 4 && x <= 38 && y >= 3 && y <= 50;
            if (slot)
                continue;
            // The one panel corner that does not lie on the screen's edge is rounded by a pixel,
            // so (85, 53) already shows the table.
            EXPECT_EQ(at(x, y), (x == 85 && y == 53) ? TABLE : PANEL) << "deck panel (" << x << ", " << y << ")";
        }
    // the panel ends where the table begins
    EXPECT_NE(at(86, 10), PANEL);
    EXPECT_NE(at(10, 54), PANEL);
}

TEST(Background, FoundationPanelHoldsFourDarkSlots)
{
    ASSERT_NE(bg(), nullptr);
    for (int f = 0; f < 4; ++f)
        expectSlot(142 + 46 * f, 3, FOUNDATION, "foundation slot " + std::to_string(f));
    for (int y = 0; y < 54; ++y)
        for (int x = 137; x < 320; ++x) {
            // The slots repeat every 46 pixels: columns 142 to 176, 188 to 222, 234 to 268 and 280
            // to 314.
            bool slot = false;
            for (int f = 0; f < 4; ++f)
                slot = slot || (x >= 142 + 46 * f && x <= 176 + 46 * f && y >= 3 && y <= 50);
            if (slot)
                continue;
            EXPECT_EQ(at(x, y), (x == 137 && y == 53) ? TABLE : PANEL)
                << "foundation panel (" << x << ", " << y << ")";
        }
    // These points lie one pixel outside the panel. Only inequality is asked for, since a table
    // pixel may be tinted by the watermark.
    EXPECT_NE(at(136, 10), PANEL);
    EXPECT_NE(at(200, 54), PANEL);
}

TEST(Background, TableIsGreenWithAFaintWatermarkOutsideThePanels)
{
    ASSERT_NE(bg(), nullptr);
    int table = 0, ink = 0, between = 0;
    int inkByRow[240] = {};
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            if (inDeckPanel(x, y) || inFoundationPanel(x, y))
                continue;
            const Px p = at(x, y);
            // Plain table leaves the loop here, so the range check and the row tally below see
            // watermark pixels only.
            if (p == TABLE) {
                ++table;
                continue;
            }
            // anti-aliased: every other pixel lies between the table and the ink
            EXPECT_TRUE(p.r >= 0 && p.r <= 22 && p.g >= 114 && p.g <= 127 && p.b >= 0 && p.b <= 16)
                << "(" << x << ", " << y << ")";
            if (p == INK)
                ++ink;
            else
                ++between;
            // Counts pure ink and the blended edge pixels alike.
            ++inkByRow[y];
        }
    // Subtracts both panels from the screen: 76800 - 4644 - 9882 = 62274 pixels, so more than
    // 31137 must be plain table.
    const int total = 320 * 240 - 86 * 54 - 183 * 54;
    EXPECT_GT(table, total / 2) << "mostly plain table";
    EXPECT_GT(ink, 200) << "a watermark in the ink colour";
    EXPECT_GT(between, 200) << "with anti-aliased edges";
    // it covers the whole table, top to bottom
    for (int band = 60; band < 240; band += 30) {
        // The bands of 30 rows start at 60, below the panels that end at row 53, and the last one
        // is rows 210 to 239.
        int n = 0;
        for (int y = band; y < band + 30 && y < 240; ++y)
            n += inkByRow[y];
        EXPECT_GT(n, 50) << "rows " << band << " on";
    }
}

TEST(Background, WatermarkRisesToTheRight)
{
    ASSERT_NE(bg(), nullptr);
    // The ink along lines rising to the right at the band's slope correlates
    // better than along lines falling to the right.
    auto inkOf = [](Px p) { return p.g < 127 ? 127 - p.g : 0; };
    // The green channel measures the ink: 0 on plain table and 13 on full ink (127 - 114). Each
    // product is large only where both pixels are inked, so the larger sum tells the direction.
    long rising = 0, falling = 0;
    for (int y = 70; y < 230; ++y)
        for (int x = 10; x < 300; ++x) {
            const int here = inkOf(at(x, y));
            // Screen y grows downwards, so y - 6 is the rising side. The loop limits keep both
            // partners on the table and in the image: rows 64 to 235, columns up to 307.
            rising += here * inkOf(at(x + 8, y - 6));
            falling += here * inkOf(at(x + 8, y + 6));
        }
    EXPECT_GT(rising, falling);
}

TEST(Logo, DecodesAsA50By10BitmapOnTheGreenKey)
{
    SDL_Surface *logo = decodedLogo();
    ASSERT_NE(logo, nullptr) << SDL_GetError();
    EXPECT_EQ(logo->w, 50);
    EXPECT_EQ(logo->h, 10);
    EXPECT_EQ(logo->format->BitsPerPixel, 24);
    // Each of the 500 pixels must fall in one of these four classes. Red is a range while the
    // others are exact colours.
    int key = 0, white = 0, black = 0, red = 0;
    int redX = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 50; ++x) {
            const Px p = pixel(logo, x, y);
            if (p == px(0, 255, 0))
                ++key;
            else if (p == px(255, 255, 255))
                ++white;
            else if (p == px(0, 0, 0))
                ++black;
            else if (p.r >= 160 && p.g <= 60 && p.b <= 60) {
                ++red;
                redX += x;
            } else
                ADD_FAILURE() << "unexpected colour at (" << x << ", " << y << ")";
        }
    EXPECT_GT(key, 100) << "the colour key around the lettering";
    EXPECT_GT(white, 40) << "white lettering";
    EXPECT_GT(black, white / 2) << "a black outline";
    // This has to stop the test when it fails, because the next line divides by the count.
    ASSERT_GT(red, 0) << "a red mark";
    // The mean column of the red pixels, in whole numbers, must lie from 19 to 31.
    EXPECT_NEAR(redX / red, 25, 6) << "in the middle";
    // corners are key: the strip's edges do not reach the screen
    EXPECT_EQ(pixel(logo, 0, 0), px(0, 255, 0));
    EXPECT_EQ(pixel(logo, 49, 9), px(0, 255, 0));
}

TEST(Logo, WhiteLetteringNeverTouchesTheKeyColour)
{
    SDL_Surface *logo = decodedLogo();
    ASSERT_NE(logo, nullptr);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 50; ++x) {
            if (pixel(logo, x, y) != px(255, 255, 255))
                continue;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    const int nx = x + i, ny = y + j;
                    // A white pixel on the border would have neighbours outside the strip. The
                    // assertion ends the test before such a pixel is read.
                    ASSERT_TRUE(nx >= 0 && ny >= 0 && nx < 50 && ny < 10) << "lettering at the edge";
                    EXPECT_NE(pixel(logo, nx, ny), px(0, 255, 0)) << "outline gap next to (" << x << ", " << y << ")";
                }
        }
}
