/*
 * Drives the real game code from the benchmarks: button events are built by hand and passed
 * straight to handleEvent, so they never wait in SDL's queue. Doubles for SDL's delay and clock
 * remove the pauses and let a deal be repeated. silenceGameOutput comes first, then
 * startBenchGame; the helpers that press buttons or lay out a table act on the global game state
 * it leaves.
 */
#include "benchSupport.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include <SDL_mixer.h>

#include "cursor.h"
#include "input.h"
#include "render.h"
#include "rules.h"
#include "shell.h"

extern "C" {
unsigned long delayCount = 0;
static std::vector<Uint32> pendingTicks;

// The linker's --wrap option sends calls of SDL_GetTicks to the __wrap_ name and leaves SDL's own
// under __real_. C linkage keeps both names unmangled, as the linker needs them.
Uint32 __real_SDL_GetTicks(void);
void __real_SDL_UpdateRect(SDL_Surface *s, Sint32 x, Sint32 y, Uint32 w, Uint32 h);

void __wrap_SDL_Delay(Uint32 ms)
{
    (void)ms;
    ++delayCount;
}

Uint32 __wrap_SDL_GetTicks(void)
{
    if (!pendingTicks.empty()) {
        Uint32 t = pendingTicks.front();
        pendingTicks.erase(pendingTicks.begin());
        return t;
    }
    return __real_SDL_GetTicks();
}

void __wrap_SDL_UpdateRect(SDL_Surface *s, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    __real_SDL_UpdateRect(s, x, y, w, h);
}
}

FILE *silenceGameOutput()
{
    // Text still buffered must go out before descriptor 1 is redirected, or it would end up in
    // /dev/null.
    fflush(stdout);
    int keep = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    return fdopen(keep, "w");
}

static void event(Uint8 type, int button)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.jbutton.type = type;
    e.jbutton.button = (Uint8)button;
    e.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    handleEvent(&e);
}

void startBenchGame(uint32_t seed)
{
    static bool started = false;
    if (!started) {
        // The final 0 keeps a driver already set in the environment. Both must be set before
        // initSystem runs.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!initSystem()) {
            std::fprintf(stderr, "bench: start-up failed\n");
            std::exit(1);
        }
        started = true;
    }
    std::memset(&buttons, 0, sizeof buttons);
    quitRequested = 0;
    // seed = 1 * 1 * seed + seed / seed
    pendingTicks.assign({1, 1, seed - 1, seed, seed});
    startNewGame();
    // Readings left over would otherwise be handed to later callers in place of the real clock.
    pendingTicks.clear();
}

void holdStep(int button) { event(SDL_JOYBUTTONDOWN, button); }

void releaseAll()
{
    for (int b = 0; b < BUTTON_COUNT; ++b)
        event(SDL_JOYBUTTONUP, b);
}

bool liftSomeRun()
{
    // Tries the top card of each column from the left until one is lifted: with four cards in a
    // column, the cursor goes to row 3.
    for (int c = 0; c < 7 && !table.holding; ++c) {
        if (table.columnCount[c] == 0)
            continue;
        cursor.moveArea = AREA_COLUMNS;
        cursor.cursorColumn = (int16_t)c;
        cursor.cursorRow = (int16_t)(table.columnCount[c] - 1);
        event(SDL_JOYBUTTONDOWN, BUTTON_B);
        event(SDL_JOYBUTTONUP, BUTTON_B);
    }
    return table.holding != 0;
}

void holdPeek() { event(SDL_JOYBUTTONDOWN, BUTTON_A); }

void onePass() { updateFrame(); }

void blitFloor() { blit(backBuffer, screen, 0, 0, 0, 0, 320, 240); }

void memcpyFloor()
{
    static std::vector<uint8_t> from(320 * 240 * 4), to(320 * 240 * 4);
    std::memcpy(to.data(), from.data(), from.size());
    // Tells the compiler that the copy is read, so it can't drop the memcpy as dead work.
    asm volatile("" : : "r"(to.data()) : "memory");
}

void layOutFinishableGame()
{
    std::memset(&table, 0, sizeof table);
    for (int s = 0; s < 4; ++s) {
        for (int i = 0; i < 13; ++i) {
            table.columns[s][i].kind = (uint8_t)(s + 1);
            // Row 0 gets 12, the king, and row 12 gets 0, the ace.
            table.columns[s][i].num = (uint8_t)(12 - i);
        }
        table.columnCount[s] = 13;
    }
    for (int i = 0; i < 52; ++i)
        table.dealt[i] = 1;
    cursor.moveArea = AREA_COLUMNS;
    cursor.cursorColumn = 0;
    cursor.cursorRow = 12;
    redrawTable();
    presentFrame();
}

void shutDownForRestart()
{
    SDL_FreeSurface(cardSheet);
    SDL_FreeSurface(background);
    SDL_FreeSurface(backBuffer);
    SDL_FreeSurface(logoImage);
    // screen isn't freed above because SDL_Quit releases the video surface itself.
    cardSheet = background = backBuffer = logoImage = 0;
    Mix_CloseAudio();
    SDL_Quit();
    screen = 0;
}

void startUpToFirstFrame()
{
    if (!initSystem()) {
        std::fprintf(stderr, "bench: start-up failed\n");
        std::exit(1);
    }
    // No clock readings are queued here, so the real clock is read, unlike in startBenchGame.
    startNewGame();
}
