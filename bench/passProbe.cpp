// Instruction counts of one pass, under valgrind --tool=callgrind
// --collect-atstart=no: each case below is collected on its own and dumped
// under its name; bench/callgrind.sh runs it and prints the table. The
// console's ARM build counts the same cases under qemu-arm
// (bench/arm-instructions.sh, probeMarks.h).
//
// Every case is run once before it is measured, so that one-time work (the
// logo decoded on the first presentation, SDL's blit maps) is not counted.
#include <cstdio>
#include <cstring>

#include "benchSupport.h"
#include "input.h"
#include "probeMarks.h"
#include "render.h"
#include "rules.h"

static FILE *report;

template <typename F>
static void measure(const char *name, F work)
{
    work();
    probeStart();
    work();
    probeStop(report, name);
}

int main()
{
    report = silenceGameOutput();
    startBenchGame();

    measure("floor-memcpy", memcpyFloor);
    measure("floor-blit", blitFloor);

    holdStep(BUTTON_RIGHT);
    measure("pass-cursor-moved", onePass);
    // the same pass with the back buffer blended as its alpha channel would
    // have it (the flag that initSystem clears set again): the literal design
    SDL_SetAlpha(backBuffer, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
    measure("pass-cursor-moved-blended-restore", onePass);
    measure("floor-blit-blended", blitFloor);
    SDL_SetAlpha(backBuffer, 0, SDL_ALPHA_OPAQUE);
    releaseAll();

    holdPeek();
    measure("pass-peek", onePass);
    releaseAll();

    if (!liftSomeRun()) {
        std::fprintf(stderr, "probe: no run could be lifted\n");
        return 1;
    }
    holdStep(BUTTON_RIGHT);
    measure("pass-run-carried", onePass);
    releaseAll();

    measure("redrawTable", redrawTable);
    measure("drawCard", [] { drawCard(screen, 100, 100, KIND_HEART, 9, 0); });
    measure("presentFrame", presentFrame);
    measure("slideCard-column-to-foundation",
            [] { slideCard(46 * 3 + 4, 11 * 3 + 57, 142, 3, KIND_SPADE, 4); });
    measure("dealNewGame", dealNewGame);
    std::fprintf(report, "probe: %lu pauses skipped\n", delayCount);
    return 0;
}
