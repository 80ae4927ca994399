// How the fuzz target reads its input: a five-byte header, then the button
// sequence that tests/stress/stressDriver plays (one action a byte; see
// Mash::action there).
//
//   bytes 0..3  the deal seed, little-endian (later deals follow from it)
//   byte 4      bit 0: start from a late-game layout instead of a deal
//               bit 1: fill dead pile slots with a value that is no card
//               bit 2: START and SELECT presses nearly all become R presses
//   byte 5..    the actions
#pragma once

#include <cstddef>
#include <cstdint>

#include "stressDriver.h"

enum { FUZZ_HEADER = 5, FUZZ_LATE_GAME = 1, FUZZ_POISON = 2, FUZZ_KEEP_GAME = 4 };

class InputBytes : public ByteSource {
public:
    InputBytes(const uint8_t *data, size_t size) : at(data), end(data + size) {}
    uint8_t next() override { return at < end ? *at++ : 0; }
    bool exhausted() const override { return at >= end; }

private:
    const uint8_t *at;
    const uint8_t *end;
};

// Starts the game the header asks for and returns the options; `data` and
// `size` are left at the actions.
inline MashOptions startFromHeader(const uint8_t *&data, size_t &size)
{
    uint8_t header[FUZZ_HEADER] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < FUZZ_HEADER && i < size; ++i)
        header[i] = data[i];
    const size_t used = size < (size_t)FUZZ_HEADER ? size : (size_t)FUZZ_HEADER;
    data += used;
    size -= used;
    const uint32_t seed = header[0] | (header[1] << 8) | (header[2] << 16) | ((uint32_t)header[3] << 24);
    if (header[4] & FUZZ_LATE_GAME)
        startMashLateGame(seed, seed ^ 0x5bd1e995u);
    else
        startMashGame(seed);
    MashOptions options;
    options.poison = (header[4] & FUZZ_POISON) != 0;
    options.keepGame = (header[4] & FUZZ_KEEP_GAME) != 0;
    return options;
}
