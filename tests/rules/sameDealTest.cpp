// One number, one game, on every build: the deals of tests/data/deals.txt
// (recorded from the build machine's glibc) dealt again by this build. The
// console's ARM build runs this under emulation, and the browser test deals
// the same numbers from the page's address, so that the x86, ARM and browser
// builds are held to one record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules.h"
#include "testSupport.h"

namespace {

std::string cardText(Card card)
{
    return std::to_string(card.kind) + "/" + std::to_string(card.num);
}

// A deal as the record writes it: the number, then the columns from row 0
// down and the deck from slot 0, each pile after a " | ".
std::string dealLine(uint32_t number)
{
    std::string line = std::to_string(number) + ":";
    for (int c = 0; c < NUM_COLUMNS; ++c) {
        line += c ? " |" : "";
        for (int row = 0; row < table.columnCount[c]; ++row)
            line += " " + cardText(table.columns[c][row]);
    }
    line += " |";
    for (int d = 0; d < table.deckCount; ++d)
        line += " " + cardText(table.deck[d]);
    return line;
}

// Deals the game whose seed is `number`: the five tick readings N, 1, 1, 0
// and 1 make the seed N * 1 * 1 + 0 / 1, on every build (the console's takes
// its seed from the clock alone).
void dealNumber(uint32_t number)
{
    fixedTicks = {number, 1, 1, 0, 1};
    StdoutCapture quiet;
    dealNewGame();
    quiet.end();
    fixedTicks.clear();
}

TEST(SameDeal, EveryBuildDealsTheRecordedGames)
{
    const std::string path = std::string(KLONDIKE_SOURCE_DIR) + "/tests/data/deals.txt";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::string line;
    int deals = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const uint32_t number = (uint32_t)std::strtoul(line.c_str(), nullptr, 10);
        dealNumber(number);
        EXPECT_EQ(line, dealLine(number)) << "deal " << number;
        ++deals;
    }
    EXPECT_GT(deals, 0) << path << " holds no deal";
}

} // namespace
