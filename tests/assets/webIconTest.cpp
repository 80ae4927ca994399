// The page's icons (page/*.png), decoded by SDL_image: the same picture at
// every size, every art pixel a sharp square, and the maskable icon's cards
// inside the zone no launcher's mask cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "assetsTestSupport.h"

namespace {

SDL_Surface *loadIcon(const std::string &name)
{
    return IMG_Load((std::string(KLONDIKE_SOURCE_DIR) + "/page/" + name).c_str());
}

// The table under the cards: its green, or the watermark's ink over it.
bool isTable(Px p)
{
    return p.a == 255 && p.r <= 22 && p.g >= 114 && p.g <= 127 && p.b <= 16;
}

} // namespace

TEST(Icons, AreOneOpaquePictureAtEverySizeInWholeArtPixels)
{
    // [file, side, art pixel]: the picture is 64 art pixels across
    const struct {
        const char *name;
        int side, zoom;
    } icons[] = {{"favicon.png", 64, 1}, {"icon-192.png", 192, 3}, {"icon-512.png", 512, 8}};
    SDL_Surface *favicon = loadIcon("favicon.png");
    ASSERT_NE(favicon, nullptr) << IMG_GetError();
    for (const auto &icon : icons) {
        SDL_Surface *s = loadIcon(icon.name);
        ASSERT_NE(s, nullptr) << icon.name << ": " << IMG_GetError();
        ASSERT_EQ(s->w, icon.side) << icon.name;
        ASSERT_EQ(s->h, icon.side) << icon.name;
        int mismatches = 0, cardPixels = 0;
        for (int y = 0; y < icon.side; ++y)
            for (int x = 0; x < icon.side; ++x) {
                const Px p = pixel(s, x, y);
                if (p != pixel(favicon, x / icon.zoom, y / icon.zoom) || p.a != 255)
                    ++mismatches;
                if (!isTable(p))
                    ++cardPixels;
            }
        EXPECT_EQ(mismatches, 0) << icon.name << " is the favicon's picture zoomed " << icon.zoom << " times";
        EXPECT_GT(cardPixels, icon.side * icon.side / 3) << icon.name << ": the cards fill much of it";
        SDL_FreeSurface(s);
    }
    SDL_FreeSurface(favicon);
}

TEST(Icons, MaskableIconKeepsTheCardsInsideTheMiddleCircle)
{
    SDL_Surface *s = loadIcon("icon-maskable-512.png");
    ASSERT_NE(s, nullptr) << IMG_GetError();
    ASSERT_EQ(s->w, 512);
    ASSERT_EQ(s->h, 512);
    // the safe zone: a circle of radius 40 % of the side about the middle
    const double radius = 0.4 * 512;
    int outside = 0, inside = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            const Px p = pixel(s, x, y);
            EXPECT_EQ(p.a, 255);
            if (isTable(p))
                continue;
            if (std::hypot(x + 0.5 - 256, y + 0.5 - 256) > radius)
                ++outside;
            else
                ++inside;
        }
    EXPECT_EQ(outside, 0) << "card pixels outside the safe zone";
    EXPECT_GT(inside, 512 * 512 / 8) << "the cards are there";
    SDL_FreeSurface(s);
}
