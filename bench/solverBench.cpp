// The solver over a range of deals, each dealt by the real game, solved
// within 1 s of processor time and 64 MB, and every won line played through
// the real game. One line a deal:
//   deal verdict milliseconds positions peak-bytes line-length played
// (played: 1 when the line ended with 52 cards up, 0 when it did not, - for
// a verdict other than won). bench/solverBench.sh runs it and sums up.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "solverReplay.h"
#include "testSupport.h"

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const uint32_t first = (uint32_t)std::strtoul(argv[1], nullptr, 10);
    const uint32_t last = (uint32_t)std::strtoul(argv[2], nullptr, 10);
    if (!startSystem())
        return 1;
    const char *const words[3] = {"won", "lost", "unknown"};
    for (uint32_t deal = first; deal <= last; ++deal) {
        dealThroughGame(deal);
        SolverResult result;
        const std::string fault = solveAndPlay({1000, 64u << 20, 0}, &result);
        std::printf("%u %s %u %u %u %u %s\n", (unsigned)deal, words[result.verdict], (unsigned)result.milliseconds,
                    (unsigned)result.positions, (unsigned)result.peakBytes, (unsigned)result.lineLength,
                    result.verdict != SOLVER_WON ? "-" : fault.empty() ? "1" : "0");
        std::fflush(stdout);
    }
    return 0;
}
