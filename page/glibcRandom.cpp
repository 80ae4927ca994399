/* glibc's default generator (its TYPE_3 "random"): an additive lagged
   Fibonacci generator over 31 words, r[i] = r[i-3] + r[i-31] modulo 2^32,
   each output being the new word shifted right by one.

   Seeding fills the 31 words from the seed by the minimal standard
   generator, r[i] = 16807 * r[i-1] modulo 2^31 - 1, with the seed's bits
   read as a signed 32-bit number; words 31 to 33 repeat words 0 to 2, and
   the first 310 outputs are thrown away. Only the ring of the last 31 words
   is kept: the slot of r[i-31] is the one r[i] overwrites. */
#include <stdlib.h>

#include "page.h"

enum { DEGREE = 31, SEPARATION = 3, DISCARDED = 310 };

static uint32_t ring[DEGREE];
static int next = 0;
static int seeded = 0;

/* 16807 * word modulo 2^31 - 1 without overflowing 32 bits (Schrage's
   method); a negative result is brought into range by one modulus. */
static int32_t minimalStandardNext(int32_t word)
{
    const int32_t hi = word / 127773;
    const int32_t lo = word % 127773;
    int32_t result = 16807 * lo - 2836 * hi;
    if (result < 0)
        result += 2147483647;
    return result;
}

static int32_t nextWord()
{
    ring[next] += ring[(next + DEGREE - SEPARATION) % DEGREE];
    const int32_t out = (int32_t)(ring[next] >> 1);
    next = (next + 1) % DEGREE;
    return out;
}

void glibcSrand(uint32_t seed)
{
    if (seed == 0)
        seed = 1;
    int32_t word = (int32_t)seed;
    ring[0] = seed;
    for (int i = 1; i < DEGREE; ++i) {
        word = minimalStandardNext(word);
        ring[i] = (uint32_t)word;
    }
    /* r[31..33] are r[0..2]: they already lie in their slots. */
    next = (DEGREE + SEPARATION) % DEGREE;
    seeded = 1;
    for (int i = 0; i < DISCARDED; ++i)
        nextWord();
}

int32_t glibcRand()
{
    if (!seeded)
        glibcSrand(1);
    return nextWord();
}

#ifdef __EMSCRIPTEN__
/* The browser's C library's own rand and srand are replaced by these. */
extern "C" void srand(unsigned int seed)
{
    glibcSrand(seed);
}

extern "C" int rand(void)
{
    return glibcRand();
}
#endif
