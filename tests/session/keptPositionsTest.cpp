// Every position the game reaches can be kept and given back: the soak's
// random player (presses of every button, the pointer, keys, bursts, new
// deals, quits) over thousands of games, and between any two of its actions the
// game as it stands kept and read back. The table and the cursor now pass
// the saved game's checks and come back as they are; at intervals, and when
// a run ends, the whole game with its steps goes through encode, check and
// decode, and encodes again to the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "cursor.h"
#include "rules.h"
#include "session.h"
#include "stressDriver.h"
#include "testSupport.h"

namespace {

struct Watch {
    unsigned long positions = 0, wholeGames = 0;
    std::string fault;
};
Watch watch;

// The game now alone: its bytes with no step.
std::vector<uint8_t> nowAlone(const uint8_t *bytes)
{
    std::vector<uint8_t> alone(bytes, bytes + SAVE_HEADER_BYTES + SAVE_MOMENT_BYTES);
    for (int i = 22; i < 26; ++i)
        alone[i] = 0;
    return alone;
}

std::string describeCursor(const Cursor &c)
{
    return "column " + std::to_string(c.cursorColumn) + ", row " + std::to_string(c.cursorRow) + ", area " +
           std::to_string(c.moveArea) + ", foundation " + std::to_string(c.foundationCursor);
}

void keepAndReadBack(bool whole)
{
    // as the game keeps it: settled, as before it waits for an event (a
    // deal made since, the start after a quit among them, taken)
    settleSession();
    const uint8_t *bytes;
    const size_t size = encodeGameInProgress(&bytes);
    if (size == 0 || !watch.fault.empty())
        return; // a won game: nothing is kept
    ++watch.positions;
    const std::vector<uint8_t> alone = nowAlone(bytes);
    if (const char *problem = checkSavedGame(alone.data(), alone.size())) {
        watch.fault = std::string("the game now is refused: ") + problem + " (cursor " + describeCursor(cursor) + ")";
        return;
    }
    SavedGame back;
    decodeSavedGameNow(alone.data(), &back);
    if (!table.holding) {
        Cursor expected = cursor;
        if (expected.moveArea == AREA_WASTE)
            expected.moveArea = AREA_COLUMNS;
        if (!sameLayout(back.now.table, table) || std::memcmp(&back.now.cursor, &expected, sizeof expected) != 0) {
            watch.fault = "the game now comes back otherwise (cursor " + describeCursor(cursor) + ", read back " +
                          describeCursor(back.now.cursor) + ")";
            return;
        }
    }
    if (!whole)
        return;
    ++watch.wholeGames;
    const std::vector<uint8_t> kept(bytes, bytes + size);
    if (const char *problem = checkSavedGame(kept.data(), kept.size())) {
        watch.fault = std::string("the whole game is refused: ") + problem;
        return;
    }
    decodeSavedGame(kept.data(), kept.size(), &back);
    const size_t again = encodeGameInProgress(&bytes);
    if (again != kept.size() || std::memcmp(bytes, kept.data(), again) != 0)
        watch.fault = "the whole game read back encodes otherwise";
}

unsigned long actionsSeen = 0;

void betweenActions()
{
    keepAndReadBack(++actionsSeen % 200 == 0);
}

TEST(KeptPositions, everyPositionOfTheRandomPlayersGamesIsKeptAndGivenBack)
{
    watch = Watch();
    unsigned long games = 0, events = 0;
    std::string soakFault;
    {
        Silence quiet;
        digestSkipsPixels = true; // the screen is not looked at here
        for (uint32_t run = 0; run < 16 && watch.fault.empty() && soakFault.empty(); ++run) {
            MashOptions options;
            options.keepGame = run % 2 == 1; // long games too, with long histories
            options.betweenActions = betweenActions;
            const uint32_t seed = 7919u * (run + 1);
            if (run % 3 == 2)
                startMashLateGame(seed, seed ^ 0x5bd1e995u);
            else
                startMashGame(seed);
            RandomBytes bytes(seed, 6000);
            const MashResult r = mash(bytes, options);
            soakFault = r.fault;
            keepAndReadBack(true);
            games += r.games + 1;
            events += r.events;
        }
        digestSkipsPixels = false;
    }
    ASSERT_EQ("", soakFault);
    EXPECT_EQ("", watch.fault) << "after " << watch.positions << " positions";
    EXPECT_GT(games, 1000u) << "the random player played too few games";
    EXPECT_GT(watch.positions, events / 2) << "too few positions were looked at";
    EXPECT_GT(watch.wholeGames, 100u);
    std::printf("[ kept     ] %lu positions of %lu games, %lu whole games with their steps\n", watch.positions,
                games, watch.wholeGames);
}

} // namespace
