// Plays a byte sequence as a player's button sequence through the real
// dispatch: presses and releases of all 19 buttons and of numbers outside
// them, in any order and with several held at once, passes of the main loop
// with and without a held step, clicks, drags and double taps of the
// pointer anywhere on the table, events of other types, the quit event,
// bursts queued faster than they are handled, and buttons pressed while a
// card slides or a frame is being presented.
//
// The random soak feeds it from a seeded generator, the fuzz target from its
// input. After every handled event and every pass all invariants are checked
// (checkAllInvariants, the sprite watch); the first broken one stops the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include <SDL.h>

struct MashOptions {
    // Fill dead slots with a value that is no card after every check.
    bool poison = false;
    // START and SELECT presses nearly all become R presses (otherwise
    // three in four become B presses), so that one game goes on for long.
    bool keepGame = false;
    // When set, every event of the mash is offered to it before it is
    // pushed to SDL's queue; it returns true when it has queued the event
    // itself, by another way in (the browser's long run sends some as real
    // page events: keys, mouse, the page's buttons).
    bool (*deliver)(const SDL_Event &event) = nullptr;
    // When set, called before each action, with every event before it
    // handled: the game at rest between two of the player's actions.
    void (*betweenActions)() = nullptr;
};

class ByteSource {
public:
    virtual ~ByteSource() {}
    // The next byte; exhausted() once no more are left (then 0 is returned).
    virtual uint8_t next() = 0;
    virtual bool exhausted() const = 0;
};

// A given count of random bytes, the same for the same seed.
class RandomBytes : public ByteSource {
public:
    RandomBytes(uint32_t seed, unsigned long count) : engine(seed), left(count) {}
    uint8_t next() override
    {
        if (left == 0)
            return 0;
        --left;
        return (uint8_t)(engine() >> 24);
    }
    bool exhausted() const override { return left == 0; }

private:
    std::mt19937 engine;
    unsigned long left;
};

struct MashResult {
    std::string fault;        // "" when every check held
    std::string lastAction;   // what was done when the fault showed
    unsigned long events = 0; // events handled by the dispatch
    unsigned long passes = 0; // passes of the main loop
    unsigned long games = 0;  // games dealt (start-ups and SELECT)
};

// Sets up SDL once (dummy drivers) and a fresh process state: every record
// zeroed, the art present, nothing queued, then a game dealt from `dealSeed`
// (which also seeds the later deals). stdout is not touched.
void startMashGame(uint32_t dealSeed);

// Plays until the source is exhausted or a check fails.
MashResult mash(ByteSource &bytes, const MashOptions &options);

// Like startMashGame, but the table is then laid out anew from `layoutSeed`:
// each suit up to a random height on the foundations, a random number of the
// other cards in the deck (the waste anywhere in it), and the rest spread
// over the columns, up to 15 a column, face down under face up. The states a
// long game reaches (full columns, an empty deck, foundations nearly done)
// are then as near as a few presses.
void startMashLateGame(uint32_t dealSeed, uint32_t layoutSeed);
