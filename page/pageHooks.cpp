/* The browser: the page's keyboard, pointer (the mouse, a finger) and
   gamepads as the console's buttons (the same controls and the same pacing
   of a held direction as the desktop's), the page's own buttons, an idle
   wait that sleeps until the page has input, and passes that never pause
   made to yield. These are the page's hooks of host.h.

   The game runs as one long call under ASYNCIFY: every sleep here unwinds it
   back to the browser, which then handles input, paints the canvas and wakes
   the game up again where it stopped. */
#include <emscripten.h>

#include "controls.h"
#include "host.h"
#include "page.h"
#include "session.h"
#include "words.h"

/* A gamepad's buttons and sticks come with no event of the page's: while
   one is open the idle wait looks at them this often, well under a display
   frame. */
static const int32_t GAMEPAD_POLL_MS = 8;

/* A number the page handed over that is no number has been told on the
   page: a random deal is dealt instead. */
uint8_t hostPrepare()
{
    pageAttach();
    pageAttachSolver();
    prepareSession();
    return 1;
}

uint32_t hostDealSeed(uint32_t clockSeed)
{
    return pageDealSeed(clockSeed);
}

/* Nothing to start: the page's mixer only makes a Web Audio context, which
   nothing feeds while no sound is played. */
void hostStart()
{
}

void hostTranslateEvent(SDL_Event *event)
{
    takeWordsKey(event);
    const uint8_t type = event->type;
    if (!takePageCommand(event))
        translateForConsole(event, 0);
    noteConsolePress(event);
    if (type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP)
        showCarriedCards();
}

uint8_t hostNextEvent(SDL_Event *event)
{
    if (!nextForConsole(event))
        return 0;
    noteConsolePress(event);
    return 1;
}

/* The browser's SDL has no blocking wait: the game sleeps until the page
   has input (which the browser's SDL has queued by then), until a held
   direction's first delay is over, or, while a gamepad is open, until it is
   time to look at the gamepad again. */
int hostWaitEvent(SDL_Event *event)
{
    settleSession();
    pageTellWords();
    for (;;) {
        watchGamepad();
        int32_t waitMs = -1;
        if (SDL_PollEvent(event) || paceDuePress(event, &waitMs))
            return 1;
        if (SDL_JoystickOpened(0) && (waitMs < 0 || waitMs > GAMEPAD_POLL_MS))
            waitMs = GAMEPAD_POLL_MS;
        pageSleep(waitMs);
    }
}

/* A pass that does not pause (A, the click or SELECT held) would otherwise
   keep the page from running at all: its input would never arrive. */
void hostYield()
{
    watchGamepad();
    pageTellWords();
    paceAfterPass();
    emscripten_sleep(0);
}
