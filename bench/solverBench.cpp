// The solver over a range of deals, each dealt by the real game, solved
// within 1 s of processor time and 64 MB, and every won line played through
// the real game. One line a deal:
//   deal verdict milliseconds positions peak-bytes line-length played
// (played: 1 when the line ended with 52 cards up, 0 when it did not, - for
// a verdict other than won). bench/solverBench.sh runs it and sums up.
//
// With --hints, each deal is first played partway by a random player through
// the real game (40 to 80 of the game's moves, each as its presses), and the
// solve is timed from there, as a hint would be; the line has the same
// fields, with the moves played before the solve added at the end. With
// --hints --positions FILE, each of those positions is also written to FILE
// for the page's bench (bench/pageHint.mjs), one line a position:
//   deal verdict milliseconds table cursor
// (the table and cursor as the game's records' bytes in hexadecimal, the
// bytes the page's solver worker takes).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rules.h"
#include "solverReplay.h"
#include "testSupport.h"

namespace {

// How often the random player picks a move of each kind: sends and builds
// more than turns of the deck, a card brought down seldom, as a player does.
int weightOf(uint8_t kind)
{
    switch (kind) {
    case SOLVER_TURN: return 2;
    case SOLVER_WASTE_UP:
    case SOLVER_COLUMN_UP: return 6;
    case SOLVER_FOUNDATION_DOWN: return 1;
    default: return 4;
    }
}

// Plays `count` moves picked at random among those the game accepts, each
// through the game as its presses. Returns the moves played.
int playAtRandom(uint32_t seed, int count)
{
    std::mt19937 random(seed);
    int played = 0;
    for (; played < count; ++played) {
        SolverPosition position;
        solverReadTable(&table, &position);
        SolverMove moves[SOLVER_MAX_MOVES];
        const uint16_t n = solverListMoves(&position, moves, SOLVER_MAX_MOVES);
        if (n == 0 || solverIsWon(&position))
            break;
        int total = 0;
        for (uint16_t i = 0; i < n; ++i)
            total += weightOf(moves[i].kind);
        int pick = (int)(random() % (uint32_t)total);
        uint16_t i = 0;
        while (pick >= weightOf(moves[i].kind))
            pick -= weightOf(moves[i++].kind);
        std::vector<uint8_t> presses;
        if (!pressesFor(&moves[i], 1, &presses))
            break;
        playPresses(presses);
    }
    return played;
}

void writeHex(std::FILE *file, const void *bytes, size_t size)
{
    const uint8_t *at = static_cast<const uint8_t *>(bytes);
    for (size_t i = 0; i < size; ++i)
        std::fprintf(file, "%02x", (unsigned)at[i]);
}

} // namespace

int main(int argc, char **argv)
{
    const bool hints = (argc == 4 || argc == 6) && std::strcmp(argv[1], "--hints") == 0;
    if (argc != 3 && !hints)
        return 2;
    std::FILE *positions = nullptr;
    if (argc == 6) {
        if (std::strcmp(argv[2], "--positions") != 0)
            return 2;
        positions = std::fopen(argv[3], "w");
        if (!positions) {
            std::perror(argv[3]);
            return 1;
        }
    }
    const uint32_t first = (uint32_t)std::strtoul(argv[argc - 2], nullptr, 10);
    const uint32_t last = (uint32_t)std::strtoul(argv[argc - 1], nullptr, 10);
    if (!startSystem())
        return 1;
    const char *const words[3] = {"won", "lost", "unknown"};
    for (uint32_t deal = first; deal <= last; ++deal) {
        dealThroughGame(deal);
        int before = 0;
        if (hints)
            before = playAtRandom(deal, 40 + (int)(deal % 41));
        // the position as asked, before the line is played from it
        uint8_t asked[sizeof table], askedCursor[sizeof cursor];
        std::memcpy(asked, &table, sizeof table);
        std::memcpy(askedCursor, &cursor, sizeof cursor);
        SolverResult result;
        const std::string fault = solveAndPlay({1000, 64u << 20, 0}, &result);
        if (positions) {
            std::fprintf(positions, "%u %s %u ", (unsigned)deal, words[result.verdict], (unsigned)result.milliseconds);
            writeHex(positions, asked, sizeof asked);
            std::fputc(' ', positions);
            writeHex(positions, askedCursor, sizeof askedCursor);
            std::fputc('\n', positions);
            std::fflush(positions);
        }
        std::printf("%u %s %u %u %u %u %s", (unsigned)deal, words[result.verdict], (unsigned)result.milliseconds,
                    (unsigned)result.positions, (unsigned)result.peakBytes, (unsigned)result.lineLength,
                    result.verdict != SOLVER_WON ? "-" : fault.empty() ? "1" : "0");
        if (hints)
            std::printf(" %d", before);
        std::printf("\n");
        std::fflush(stdout);
    }
    if (positions && std::fclose(positions) != 0)
        return 1;
    return 0;
}
