// The panel's letters as shapes, without a window: the panel reader of the
// window tests decodes with this same font, so a dot moved in a glyph would
// pass there unseen. Each glyph is held to what its character looks like:
// the characters that are their own mirror image, the pairs that mirror
// each other, the ones the same upside down, the ones drawn in one stroke.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sdl2Lookup.h"

namespace {

// The glyph's 5x8 dots, row by row.
std::vector<uint8_t> dotsOf(char c)
{
    const uint8_t *rows = statusGlyph((uint8_t)c);
    return std::vector<uint8_t>(rows, rows + STATUS_GLYPH_HEIGHT);
}

std::vector<uint8_t> mirrored(std::vector<uint8_t> dots)
{
    for (uint8_t &row : dots) {
        uint8_t turned = 0;
        for (int x = 0; x < 5; ++x)
            if (row & (1 << x))
                turned |= (uint8_t)(0x10 >> x);
        row = turned;
    }
    return dots;
}

// Whether the lit dots are one 8-connected stroke.
bool oneStroke(const std::vector<uint8_t> &dots)
{
    auto lit = [&](int y, int x) { return y >= 0 && y < STATUS_GLYPH_HEIGHT && x >= 0 && x < 5 && (dots[y] & (0x10 >> x)); };
    std::set<std::pair<int, int>> all, seen;
    for (int y = 0; y < STATUS_GLYPH_HEIGHT; ++y)
        for (int x = 0; x < 5; ++x)
            if (lit(y, x))
                all.insert({y, x});
    if (all.empty())
        return false;
    std::vector<std::pair<int, int>> open = {*all.begin()};
    while (!open.empty()) {
        const auto at = open.back();
        open.pop_back();
        if (!seen.insert(at).second)
            continue;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (lit(at.first + dy, at.second + dx))
                    open.push_back({at.first + dy, at.second + dx});
    }
    return seen.size() == all.size();
}

} // namespace

TEST(StatusFont, everyGlyphIsItsCharactersShape)
{
    std::set<std::vector<uint8_t>> distinct;
    for (int c = 32; c < 127; ++c) {
        const std::vector<uint8_t> dots = dotsOf((char)c);
        for (uint8_t row : dots)
            EXPECT_EQ(row & ~0x1f, 0) << "'" << (char)c << "' is wider than 5 dots";
        distinct.insert(dots);
    }
    EXPECT_EQ(distinct.size(), 95u) << "two characters share a glyph";
    EXPECT_EQ(dotsOf('\x7f'), dotsOf('?'));
    EXPECT_EQ(dotsOf('\x1f'), dotsOf('?'));

    for (char c : std::string(" !\"#'*+-.8:=AHIMOTUVWXY^_ovwx|"))
        EXPECT_EQ(mirrored(dotsOf(c)), dotsOf(c)) << "'" << c << "' is not its own mirror image";
    for (const char *pair : {"()", "/\\", "<>", "[]", "bd", "pq", "{}"})
        EXPECT_EQ(mirrored(dotsOf(pair[0])), dotsOf(pair[1])) << "'" << pair[0] << "' does not mirror '" << pair[1] << "'";
    // upside down over the 7 rows above the descenders' row
    for (char c : std::string("#()*+-8<=>BCDEHIKOX[]{|}")) {
        const std::vector<uint8_t> dots = dotsOf(c);
        EXPECT_EQ(std::vector<uint8_t>(dots.rbegin() + 1, dots.rend()), std::vector<uint8_t>(dots.begin(), dots.end() - 1))
            << "'" << c << "' is not the same upside down";
        EXPECT_EQ(dots[STATUS_GLYPH_HEIGHT - 1], 0) << "'" << c << "' has a descender";
    }
    const std::string apart = " !\"%:;=?ij";
    for (int c = 33; c < 127; ++c) {
        if (apart.find((char)c) != std::string::npos)
            continue;
        EXPECT_TRUE(oneStroke(dotsOf((char)c))) << "'" << (char)c << "' is not drawn in one stroke";
    }
}
