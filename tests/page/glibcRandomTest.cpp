// The browser build's rand (page/glibcRandom.cpp, compiled here without
// replacing anything) against the build machine's glibc rand, draw by draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "page.h"

namespace {

// The first draws after each seed, from glibc and from ours; the first
// difference is reported with the seed and the draw.
void expectSameDraws(uint32_t seed, int draws)
{
    srand(seed);
    glibcSrand(seed);
    for (int i = 0; i < draws; ++i) {
        const int want = rand();
        const int got = glibcRand();
        if (want != got) {
            ADD_FAILURE() << "seed " << seed << ", draw " << i << ": glibc " << want << ", ours " << got;
            return;
        }
    }
}

TEST(GlibcRandom, DrawsGlibcsSequenceForEdgeSeeds)
{
    // 0 is taken as 1; seeds from 2^31 up are negative as the seed word;
    // 2^31 - 1 is the minimal standard generator's modulus
    const uint32_t seeds[] = {0u,          1u,          2u,          26u,         16807u,
                              127773u,     2147483646u, 2147483647u, 2147483648u, 2147483649u,
                              3000000000u, 4294967294u, 4294967295u};
    for (uint32_t seed : seeds)
        expectSameDraws(seed, 20000);
}

TEST(GlibcRandom, DrawsGlibcsSequenceForManySeeds)
{
    // seeds spread over the 32-bit range by a fixed multiplicative walk
    uint32_t seed = 1u;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 2654435761u + 12345u;
        expectSameDraws(seed, 1000);
    }
}

} // namespace
