// Copying backBuffer back onto the screen gives back exactly the pixels that
// were saved, whatever was drawn over them since. The back buffer keeps its
// 32-bit format with an alpha channel, but its per-surface alpha flag is
// clear, so SDL copies it instead of blending it: the blend of an opaque
// pixel rounds to the same 16-bit colour, but costs more than twice as much
// (see docs/performance.md).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "input.h"
#include "render.h"
#include "rules.h"
#include "shell.h"
#include "tableFixtures.h"
#include "tableLayout.h"
#include "testSupport.h"

namespace {

std::vector<Uint16> screenPixels()
{
    std::vector<Uint16> pixels(320 * 240);
    SDL_LockSurface(screen);
    for (int y = 0; y < 240; ++y)
        std::memcpy(&pixels[y * 320], (const Uint8 *)screen->pixels + y * screen->pitch, 320 * 2);
    SDL_UnlockSurface(screen);
    return pixels;
}

void setScreenPixels(const std::vector<Uint16> &pixels)
{
    SDL_LockSurface(screen);
    for (int y = 0; y < 240; ++y)
        std::memcpy((Uint8 *)screen->pixels + y * screen->pitch, &pixels[y * 320], 320 * 2);
    SDL_UnlockSurface(screen);
}

// Every 16-bit value at least once (76,800 pixels for 65,536 values), in an
// order that puts unlike colours side by side.
std::vector<Uint16> everyColour(Uint32 step, Uint32 offset)
{
    std::vector<Uint16> pixels(320 * 240);
    for (Uint32 i = 0; i < pixels.size(); ++i)
        pixels[i] = (Uint16)((i * step + offset) & 0xFFFF);
    return pixels;
}

// The restore worked out pixel by pixel from the saved 32-bit value, as a
// reference to hold SDL's copy against.
std::vector<Uint16> referenceRestore()
{
    std::vector<Uint16> pixels(320 * 240);
    SDL_LockSurface(backBuffer);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const Uint32 v = *(const Uint32 *)((const Uint8 *)backBuffer->pixels +
                                               y * backBuffer->pitch + x * 4);
            Uint8 r, g, b, a;
            SDL_GetRGBA(v, backBuffer->format, &r, &g, &b, &a);
            pixels[y * 320 + x] = (Uint16)SDL_MapRGB(screen->format, r, g, b);
        }
    SDL_UnlockSurface(backBuffer);
    return pixels;
}

int countDifferences(const std::vector<Uint16> &a, const std::vector<Uint16> &b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

void restoreWholeScreen() { blit(backBuffer, screen, 0, 0, 0, 0, 320, 240); }

class Restore : public GameTest {};

TEST_F(Restore, BackBufferKeepsItsFormatAndIsCopiedNotBlended)
{
    ASSERT_NE(nullptr, backBuffer);
    EXPECT_EQ(320, backBuffer->w);
    EXPECT_EQ(240, backBuffer->h);
    const SDL_PixelFormat *f = backBuffer->format;
    EXPECT_EQ(32, f->BitsPerPixel);
    EXPECT_EQ(0x000000FFu, f->Rmask);
    EXPECT_EQ(0x0000FF00u, f->Gmask);
    EXPECT_EQ(0x00FF0000u, f->Bmask);
    EXPECT_EQ(0xFF000000u, f->Amask);
    EXPECT_EQ(0u, backBuffer->flags & SDL_SRCALPHA);
}

// Every colour the screen can hold, saved the way the renderers save, then
// painted over with marks of every colour and restored the way a pass and
// the slide restore: each pixel comes back exactly, and every saved pixel is
// opaque.
TEST_F(Restore, EverySavedColourComesBackExactlyOverMarksOfAnyColour)
{
    const std::vector<Uint16> saved = everyColour(1, 0);
    setScreenPixels(saved);
    blit(screen, backBuffer, 0, 0, 0, 0, 320, 240);

    SDL_LockSurface(backBuffer);
    int translucent = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const Uint32 v = *(const Uint32 *)((const Uint8 *)backBuffer->pixels +
                                               y * backBuffer->pitch + x * 4);
            translucent += (v & 0xFF000000u) != 0xFF000000u;
        }
    SDL_UnlockSurface(backBuffer);
    EXPECT_EQ(0, translucent);
    EXPECT_EQ(0, countDifferences(saved, referenceRestore()));

    struct Marks {
        Uint32 step, offset;
    };
    const Marks marks[] = {{0, 0x0000}, {0, 0xFFFF}, {1, 0x8000}, {40503, 7}, {65535, 0x1234}};
    for (const Marks &m : marks) {
        setScreenPixels(everyColour(m.step, m.offset));
        restoreWholeScreen();
        EXPECT_EQ(0, countDifferences(saved, screenPixels()))
            << "whole restore over marks " << m.step << "/" << m.offset;

        // the slide's card-sized restores, at every card position of a column
        setScreenPixels(everyColour(m.step, m.offset ^ 0x5555));
        std::vector<Uint16> expected = screenPixels();
        for (int i = 0; i < 15; ++i) {
            const int x = 46 * (i % 7) + 4, y = 11 * i + 57;
            blit(backBuffer, screen, (int16_t)x, (int16_t)y, (int16_t)x, (int16_t)y, 36, 49);
            for (int yy = y; yy < y + 49 && yy < 240; ++yy)
                for (int xx = x; xx < x + 36; ++xx)
                    expected[yy * 320 + xx] = saved[yy * 320 + xx];
        }
        EXPECT_EQ(0, countDifferences(expected, screenPixels()))
            << "card restores over marks " << m.step << "/" << m.offset;
    }
}

// The game's own restores, in the states a player meets: what each shows
// does not depend on what was on the screen before it.
struct RestoreCase {
    const char *name;
    int held;        // button held for a pass, or -1
    int pressed;     // button pressed once (with the state from `before`), or -1
    bool liftFirst;  // a run lifted before
};

class GameRestore : public GameTest, public ::testing::WithParamInterface<RestoreCase> {};

void act(const RestoreCase &c)
{
    if (c.held >= 0) {
        pressQuietly(c.held);
        passQuietly();
    }
    if (c.pressed >= 0)
        pressQuietly(c.pressed);
}

TEST_P(GameRestore, ShowsTheSameWhateverWasOnTheScreen)
{
    const RestoreCase &c = GetParam();
    Layout layout;
    layout.columns[1] = {"#2C", "9S", "8H", "7C"};
    layout.columns[4] = {"TD"};
    layout.foundations[0] = {"AH", "2H"};
    layout.deck = {"5D", "KS", "3C"};
    layout.deckPos = 1;
    layout.cursorColumn = 1;
    layTable(layout);
    if (c.liftFirst) {
        walkToRow(1);
        pressQuietly(BUTTON_B);
        releaseQuietly(BUTTON_B);
        ASSERT_TRUE(table.holding);
    }
    const GameState before = GameState::now();
    const int8_t volumeBefore = volume;
    std::vector<Uint8> savedBack(backBuffer->pitch * 240);
    std::memcpy(savedBack.data(), backBuffer->pixels, savedBack.size());

    // first over a screen that shows the saved table, then over marks
    restoreWholeScreen();
    act(c);
    const std::vector<Uint16> clean = screenPixels();

    std::memcpy(&table, &before.t, sizeof table);
    std::memcpy(&cursor, &before.c, sizeof cursor);
    std::memcpy(&buttons, &before.b, sizeof buttons);
    volume = volumeBefore;
    std::memcpy(backBuffer->pixels, savedBack.data(), savedBack.size());
    setScreenPixels(everyColour(40503, 99));
    act(c);
    EXPECT_EQ(0, countDifferences(clean, screenPixels())) << c.name;
}

const RestoreCase RESTORE_CASES[] = {
    {"PassMovingTheCursor", BUTTON_RIGHT, -1, false},
    {"PassWithPeek", BUTTON_A, -1, false},
    {"PassCarryingARun", BUTTON_RIGHT, -1, true},
    {"LiftOfARun", -1, BUTTON_B, false},
    {"CancelOfACarry", -1, BUTTON_X, true},
};

INSTANTIATE_TEST_SUITE_P(Paths, GameRestore, ::testing::ValuesIn(RESTORE_CASES),
                         [](const ::testing::TestParamInfo<RestoreCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
