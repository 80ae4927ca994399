// The random soak: long seeded sequences of joystick events and loop passes
// through the real dispatch, every invariant checked after every event.
// The 50 ms pause of a pass with a step is free here (the SDL_Delay double),
// and the game's diagnostic lines go to /dev/null.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "stressDriver.h"
#include "testSupport.h"

namespace {

struct SoakCase {
    const char *name;
    uint32_t seed;
    bool lateGame;
    MashOptions options;
};

// Bytes played per case; each byte is about one action.
const unsigned long BYTES_PER_CASE = 30000;

MashOptions with(bool poison, bool keepGame)
{
    MashOptions o;
    o.poison = poison;
    o.keepGame = keepGame;
    return o;
}

const SoakCase CASES[] = {
    {"freshDeals", 1, false, with(false, false)},
    {"freshDealsPoisoned", 2, false, with(true, false)},
    {"longGame", 3, false, with(false, true)},
    {"longGamePoisoned", 4, false, with(true, true)},
    {"lateGame", 5, true, with(false, true)},
    {"lateGamePoisoned", 6, true, with(true, true)},
    {"lateGameRestarts", 7, true, with(true, false)},
    {"lateGameOther", 8, true, with(true, true)},
};

class Soak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(Soak, NoSequenceBreaksAnInvariant)
{
    const SoakCase &c = GetParam();
    MashResult total;
    unsigned long runs = 0;
    {
        Silence quiet;
        // The bytes in runs of a few thousand, each from a new start, so
        // that the late-game layouts are many.
        const unsigned long RUN = c.lateGame ? 2000 : 8000;
        for (unsigned long done = 0; done < BYTES_PER_CASE && total.fault.empty(); done += RUN) {
            const uint32_t seed = c.seed * 1000003u + (uint32_t)runs;
            if (c.lateGame)
                startMashLateGame(seed, seed ^ 0x9e3779b9u);
            else
                startMashGame(seed);
            RandomBytes bytes(seed, RUN);
            MashResult r = mash(bytes, c.options);
            total.events += r.events;
            total.passes += r.passes;
            total.games += r.games;
            total.fault = r.fault;
            total.lastAction = r.lastAction;
            ++runs;
        }
    }
    EXPECT_EQ("", total.fault) << "after " << total.lastAction << " in run " << runs - 1
                               << " of case " << c.name << " (" << total.events << " events)";
    if (total.fault.empty()) {
        // the soak must have played, not stood still
        EXPECT_GT(total.events, BYTES_PER_CASE / 4);
        EXPECT_GT(total.passes, BYTES_PER_CASE / 20);
    }
    std::printf("[ soak     ] %s: %lu events, %lu passes, %lu deals in %lu runs\n", c.name,
                total.events, total.passes, total.games, runs);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<SoakCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
