// blit: clipped to both surfaces, blending the sheet by its alpha, copying
// the background opaque and skipping the logo's pure green.
#include <gtest/gtest.h>

#include "assets.h"
#include "renderProbe.h"

using namespace probe;

namespace {

class Blit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startSystem());
        fill(screen, 0, 127, 0);
        reference = screenLike(320, 240);
        fill(reference, 0, 127, 0);
    }
    void TearDown() override { SDL_FreeSurface(reference); }
    SDL_Surface *reference;
};

} // namespace

TEST_F(Blit, ClipsToBothSurfaces)
{
    struct Case {
        const char *what;
        int sx, sy, x, y, w, h;
        int drawnX, drawnY, drawnW, drawnH; // the part inside both surfaces, on the screen
    };
    const Case cases[] = {
        {"past the sheet's right edge", 130, 0, 50, 50, 36, 49, 50, 50, 12, 49},
        {"past the sheet's bottom edge", 70, 190, 50, 50, 36, 49, 50, 50, 36, 14},
        {"left of and above the screen", 106, 0, -10, -20, 36, 49, 0, 0, 26, 29},
        {"right of and below the screen", 106, 0, 300, 220, 36, 49, 300, 220, 20, 20},
        {"before the sheet's left edge", -4, 0, 100, 100, 20, 10, 104, 100, 16, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fill(screen, 0, 127, 0);
        fill(reference, 0, 127, 0);
        blit(cardSheet, screen, (int16_t)c.sx, (int16_t)c.sy, (int16_t)c.x, (int16_t)c.y,
             (uint16_t)c.w, (uint16_t)c.h);
        // the sheet pixel by pixel, blended onto a large scratch and cut out
        Scratch big(600, 500);
        fill(big.surface, 0, 127, 0);
        for (int j = 0; j < c.h; ++j)
            for (int i = 0; i < c.w; ++i) {
                const int sx = c.sx + i, sy = c.sy + j;
                if (sx < 0 || sy < 0 || sx >= 142 || sy >= 204)
                    continue;
                copy(cardSheet, sx, sy, 1, 1, big.surface, 100 + c.x + i, 100 + c.y + j);
            }
        copy(big.surface, 100, 100, 320, 240, reference, 0, 0);
        EXPECT_EQ("", firstDifference(screen, 0, 0, reference, 0, 0, 320, 240));
        // something was drawn at the corner of the clipped part
        int inked = 0;
        for (int j = 0; j < c.drawnH; ++j)
            for (int i = 0; i < c.drawnW; ++i)
                if (!(screenAt(c.drawnX + i, c.drawnY + j) == onScreen(0, 127, 0)))
                    ++inked;
        EXPECT_GT(inked, 0);
    }
}

TEST_F(Blit, BlendsTheSheetByItsAlpha)
{
    blit(cardSheet, screen, 106, 0, 100, 100, 36, 49); // the card back
    EXPECT_EQ(onScreen(0, 127, 0), screenAt(100, 100)) << "alpha 0 leaves the table";
    EXPECT_EQ(onScreen(0, 127, 0), screenAt(135, 100)) << "the shadow starts at row 2";
    EXPECT_EQ(onScreen(215, 215, 215), screenAt(100, 120)) << "the opaque outline replaces";
    // the shadow, black at alpha 49, darkens the green by about a fifth
    Rgb shadow = screenAt(135, 120);
    EXPECT_EQ(0, shadow.r);
    EXPECT_EQ(0, shadow.b);
    EXPECT_NEAR(127 * (255 - 49) / 255, shadow.g, 5);
    Rgb under = screenAt(120, 148);
    EXPECT_NEAR(127 * (255 - 49) / 255, under.g, 5) << "and along the bottom edge";
}

TEST_F(Blit, CopiesTheBackgroundOpaque)
{
    blit(background, screen, 10, 20, 200, 150, 30, 20);
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 30; ++i)
            ASSERT_EQ(backgroundAt(10 + i, 20 + j), screenAt(200 + i, 150 + j)) << i << "," << j;
    EXPECT_EQ(onScreen(0, 127, 0), screenAt(199, 150));
    EXPECT_EQ(onScreen(0, 127, 0), screenAt(230, 150));
    EXPECT_EQ(onScreen(0, 127, 0), screenAt(200, 170));
}

TEST_F(Blit, SkipsTheLogosKey)
{
    drawLogo(0, 0); // makes the keyed logo surface if it is not there yet
    ASSERT_NE(nullptr, logoImage);
    fill(screen, 255, 0, 255);
    blit(logoImage, screen, 0, 0, 20, 30, 50, 10);
    SDL_Surface *raw = SDL_LoadBMP_RW(SDL_RWFromConstMem(logoData, (int)logoDataLength), 1);
    ASSERT_NE(nullptr, raw);
    int keyed = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 50; ++x) {
            Rgb c = pixelAt(raw, x, y);
            if (c == Rgb{0, 255, 0}) {
                ++keyed;
                EXPECT_EQ(onScreen(255, 0, 255), screenAt(20 + x, 30 + y)) << x << "," << y;
            } else {
                EXPECT_EQ(onScreen(c.r, c.g, c.b), screenAt(20 + x, 30 + y)) << x << "," << y;
            }
        }
    EXPECT_GT(keyed, 0);
    SDL_FreeSurface(raw);
}
