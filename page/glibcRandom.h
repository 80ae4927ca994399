/* The GNU C library's rand, for the browser, whose C library has another
   generator: seed N then deals the same cards in the page as on the desktop
   and the console. The web build's rand and srand are these two. */
#ifndef GLIBC_RANDOM_H
#define GLIBC_RANDOM_H

#include <stdint.h>

/* Seeds the generator as glibc's srand does (seed 0 is taken as 1). */
void glibcSrand(uint32_t seed);

/* The next number, 0 to 2147483647, as glibc's rand gives it. Seeded with 1
   until glibcSrand is first called, as glibc is. */
int32_t glibcRand();

#endif
