// One shard of the long run (bench/longRun.sh): seeded random button
// sequences played through the real dispatch by the soak's driver
// (tests/stress/stressDriver), with every invariant checked after every
// event and every pass, until EVENTS events have been handled. The starts
// rotate through the soak's kinds: fresh deals, one long game, late-game
// layouts, with and without poisoned dead slots.
//
//   klondike_long_run SHARD EVENTS
//
// The game's own lines go to /dev/null. The shard's figures go to stderr as
// one line, "long run: shard S: E events, G games, P passes, F faults, T s";
// a broken invariant is reported there ("long run: fault: ...") and makes the
// exit status 1.
//
// In the browser (the web configuration's build of this program, run in
// headless Chromium by bench/longRunPage.mjs) some of the events go in as
// the page's: key presses and mouse events dispatched on the page (through
// the browser's SDL and the page's own key fixes), and buttons pressed
// through the entry point of the page's buttons.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

#include "stressDriver.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "input.h"

extern "C" void webPressButton(int button, int down);

// A key of the page's keyboard by its index in a list of keys (the game's
// own and a few it does not use), pressed or let go on the page. Returns 1
// when the browser's SDL took it (it then keeps the browser from acting on
// it), 0 when the page kept it from the game (a browser's key).
EM_JS(int, sendPageKey, (int index, int down), {
    var keys = [
        [ 'ArrowUp', 'ArrowUp', 38 ], [ 'ArrowDown', 'ArrowDown', 40 ], [ 'ArrowLeft', 'ArrowLeft', 37 ],
        [ 'ArrowRight', 'ArrowRight', 39 ], [ 'a', 'KeyA', 65 ], [ 'b', 'KeyB', 66 ], [ 'x', 'KeyX', 88 ],
        [ 'y', 'KeyY', 89 ], [ 'l', 'KeyL', 76 ], [ 'r', 'KeyR', 82 ], [ 'Enter', 'Enter', 13 ],
        [ 'Escape', 'Escape', 27 ], [ 'Tab', 'Tab', 9 ], [ '=', 'Equal', 187 ], [ '-', 'Minus', 189 ],
        [ '+', 'NumpadAdd', 107 ], [ 'Home', 'Numpad7', 36 ], [ '8', 'Numpad8', 104 ], [ 'PageUp', 'Numpad9', 33 ],
        [ '5', 'Numpad5', 101 ], [ 'Clear', 'Numpad5', 12 ], [ 'End', 'Numpad1', 35 ], [ '2', 'Numpad2', 98 ],
        [ 'PageDown', 'Numpad3', 34 ], [ ' ', 'Space', 32 ], [ 'q', 'KeyQ', 81 ], [ 'F5', 'F5', 116 ],
        [ 'Shift', 'ShiftLeft', 16 ]
    ];
    var key = keys[index % keys.length];
    var event = new KeyboardEvent(down ? 'keydown' : 'keyup',
                                  {key : key[0], code : key[1], bubbles : true, cancelable : true});
    // the legacy code a browser sets, which the browser's SDL reads
    Object.defineProperty(event, 'keyCode', {value : key[2], configurable : true});
    document.dispatchEvent(event);
    return event.defaultPrevented ? 1 : 0;
});

// A mouse event on the canvas at a point of the table (type 0 a move, 1 a
// press, 2 a release; button 0 the left, 1 the middle, 2 the right).
// Returns 1 when the browser's SDL took it.
EM_JS(int, sendPageMouse, (int type, int x, int y, int button), {
    var canvas = Module['canvas'];
    var rect = canvas.getBoundingClientRect();
    var names = [ 'mousemove', 'mousedown', 'mouseup' ];
    var event = new MouseEvent(names[type], {
        clientX : rect.left + (x + 0.5) * rect.width / canvas.width,
        clientY : rect.top + (y + 0.5) * rect.height / canvas.height,
        button : button,
        buttons : type == 1 ? 1 << button : 0,
        bubbles : true,
        cancelable : true,
        view : window
    });
    canvas.dispatchEvent(event);
    return event.defaultPrevented ? 1 : 0;
});

namespace {

unsigned long offered = 0;
// Page events sent and taken by the browser's SDL: keys, mouse, the page's
// buttons.
unsigned long keysSent = 0, keysTaken = 0, mouseSent = 0, mouseTaken = 0, pageButtons = 0;

// One event in two of the kinds the page has goes in by the page's way.
bool deliverAsPage(const SDL_Event &e)
{
    if (++offered % 2)
        return false;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        ++keysSent;
        keysTaken += sendPageKey(e.key.keysym.sym, e.type == SDL_KEYDOWN);
        return true;
    case SDL_MOUSEMOTION:
        ++mouseSent;
        mouseTaken += sendPageMouse(0, e.motion.x, e.motion.y, 0);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button < SDL_BUTTON_LEFT || e.button.button > SDL_BUTTON_RIGHT)
            return false;
        ++mouseSent;
        mouseTaken += sendPageMouse(e.type == SDL_MOUSEBUTTONDOWN ? 1 : 2, e.button.x, e.button.y,
                                    e.button.button - 1);
        return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (e.jbutton.button >= BUTTON_COUNT)
            return false;
        ++pageButtons;
        webPressButton(e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
        return true;
    default:
        return false;
    }
}

} // namespace
#endif

namespace {

// The soak's kinds of start, in turn.
struct Kind {
    bool lateGame, poison, keepGame;
    unsigned long bytes; // bytes played from one start
};
const Kind KINDS[] = {
    {false, false, false, 8000}, {false, true, false, 8000}, {false, false, true, 8000},
    {false, true, true, 8000},   {true, false, true, 2000},  {true, true, true, 2000},
    {true, true, false, 2000},
};
const unsigned KIND_COUNT = sizeof KINDS / sizeof KINDS[0];

void silenceStdout()
{
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: klondike_long_run SHARD EVENTS\n");
        std::exit(2);
    }
    const unsigned long shard = std::strtoul(argv[1], 0, 10);
    const unsigned long target = std::strtoul(argv[2], 0, 10);
    silenceStdout();

    const auto started = std::chrono::steady_clock::now();
    MashResult total;
    unsigned long runs = 0;
    while (total.events < target && total.fault.empty()) {
        const Kind &kind = KINDS[runs % KIND_COUNT];
        const uint32_t seed = (uint32_t)(shard * 2654435761u + runs * 40503u + 1);
        if (kind.lateGame)
            startMashLateGame(seed, seed ^ 0x9e3779b9u);
        else
            startMashGame(seed);
        MashOptions options;
        options.poison = kind.poison;
        options.keepGame = kind.keepGame;
#ifdef __EMSCRIPTEN__
        options.deliver = deliverAsPage;
#endif
        RandomBytes bytes(seed, kind.bytes);
        const MashResult r = mash(bytes, options);
        total.events += r.events;
        total.passes += r.passes;
        total.games += r.games + 1; // and the one it started with
        if (!r.fault.empty()) {
            total.fault = r.fault;
            total.lastAction = r.lastAction;
            std::fprintf(stderr, "long run: fault: shard %lu, run %lu (seed %u): %s after %s\n", shard, runs,
                         (unsigned)seed, r.fault.c_str(), r.lastAction.c_str());
        }
        ++runs;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "long run: shard %lu: %lu events, %lu games, %lu passes, %d faults, %.2f s\n", shard,
                 total.events, total.games, total.passes, total.fault.empty() ? 0 : 1, seconds);
#ifdef __EMSCRIPTEN__
    std::fprintf(stderr,
                 "long run: shard %lu: page events: %lu keys (%lu taken by SDL), %lu mouse (%lu taken), "
                 "%lu page buttons\n",
                 shard, keysSent, keysTaken, mouseSent, mouseTaken, pageButtons);
#endif
    std::fflush(stderr);
    // exit, not return: in the browser the status of a main that has slept
    // is not passed on by the return
    std::exit(total.fault.empty() ? 0 : 1);
}
