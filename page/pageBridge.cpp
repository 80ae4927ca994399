/* The bridge between the game and the page's JavaScript (web.js,
   webGame.js): the idle wait's sleep and its wake-up, what the game tells
   the page, and the page's commands and buttons. */
#include <emscripten.h>

#include "controls.h"
#include "input.h"
#include "page.h"
#include "session.h"

/* The idle wait's sleep (page/web.js): until the page has input, or the
   time given is out (-1: no time limit). The game wakes as from
   emscripten_sleep, so that the page's runtime ends when the game has ended
   (after START). Listed in the build's ASYNCIFY_IMPORTS. */
EM_JS(void, sleepUntilInput, (int timeoutMs), {
    Asyncify.handleSleep(function(wakeUp) {
        runtimeKeepalivePush();
        Module['klondikeSleep'](timeoutMs).then(function() {
            runtimeKeepalivePop();
            callUserCallback(wakeUp);
        });
    });
})

void pageSleep(int timeoutMs)
{
    sleepUntilInput(timeoutMs);
}

/* Wakes the idle wait, once the page's event being handled is done. */
EM_JS(void, wakeFromInput, (), {
    Module['klondikeWake']();
})

/* The page's commands arrive as user events: code the command, data1 its
   argument, data2 this mark. */
static const char webCommandMark = 0;

uint8_t takePageCommand(SDL_Event *event)
{
    if (event->type != SDL_USEREVENT || event->user.data2 != (const void *)&webCommandMark)
        return 0;
    const uint8_t command = (uint8_t)event->user.code;
    const uint32_t argument = (uint32_t)(uintptr_t)event->user.data1;
    event->type = SDL_NOEVENT;
    runCommand(command, argument);
    return 1;
}

/* A command of session.h's (undo, redo, the current deal again, the deal
   numbered argument, the solver's help): queued behind what the page has queued before, so that a command never
   runs inside a slide. */
extern "C" EMSCRIPTEN_KEEPALIVE void webCommand(int command, unsigned int argument)
{
    if ((command < COMMAND_UNDO || command > COMMAND_WINNABILITY) && command != COMMAND_STATISTICS)
        return;
    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    event.type = SDL_USEREVENT;
    event.user.type = SDL_USEREVENT;
    event.user.code = command;
    event.user.data1 = (void *)(uintptr_t)argument;
    event.user.data2 = (void *)&webCommandMark;
    SDL_PushEvent(&event);
    wakeFromInput();
}

/* The page's buttons for what has no place on the table (a new deal, the
   peek, the volume): the console's button goes down or up, queued behind
   what the page has queued before. */
extern "C" EMSCRIPTEN_KEEPALIVE void webPressButton(int button, int down)
{
    if (button < 0 || button >= BUTTON_COUNT)
        return;
    /* the game plays no sound: its volume buttons say so */
    if (down && (button == BUTTON_VOL_UP || button == BUTTON_VOL_DOWN))
        sessionTell("No sound: the game plays none");
    SDL_Event event;
    makeButtonEvent(&event, down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, (uint8_t)button,
                    TRANSLATED_JOYSTICK);
    SDL_PushEvent(&event);
    wakeFromInput();
}

/* What the game tells the page, each only where the page defines it. */
EM_JS(void, tellPageState, (unsigned int deal, unsigned int moves, unsigned int seconds, int won, int canUndo,
                            int canRedo), {
    if (typeof window !== 'undefined' && typeof window.klondikeState === 'function')
        window.klondikeState({ deal: deal >>> 0, moves: moves >>> 0, seconds: seconds >>> 0, won: !!won,
                               canUndo: !!canUndo, canRedo: !!canRedo });
})

EM_JS(void, tellPageNotice, (const char *text), {
    if (typeof window !== 'undefined' && typeof window.klondikeNotice === 'function')
        window.klondikeNotice(UTF8ToString(text));
})

/* The saved game's bytes as a view of the game's memory, not a copy: the
   page reads them at once. */
EM_JS(void, tellPageStore, (const uint8_t *bytes, size_t size), {
    if (typeof window !== 'undefined' && typeof window.klondikeStore === 'function')
        window.klondikeStore(size ? HEAPU8.subarray(bytes, bytes + size) : null);
})

void pageTellState(uint32_t deal, uint32_t moves, uint32_t seconds, uint8_t won, uint8_t canUndo,
                   uint8_t canRedo)
{
    tellPageState(deal, moves, seconds, won, canUndo, canRedo);
}

void pageTellNotice(const char *text)
{
    tellPageNotice(text);
}

void pageTellStore(const uint8_t *bytes, size_t size)
{
    tellPageStore(bytes, size);
}

/* The game kept as it stands now, the cursor included (the page keeps it
   after every step; this when the page is left or reloaded). */
extern "C" EMSCRIPTEN_KEEPALIVE void webKeepGame()
{
    keepGameInProgress();
}

/* The statistics' bytes, and the damaged ones set aside: as the saved
   game's, read at once. */
EM_JS(void, tellPageStatistics, (const uint8_t *bytes, size_t size), {
    if (typeof window !== 'undefined' && typeof window.klondikeStatistics === 'function')
        window.klondikeStatistics(HEAPU8.subarray(bytes, bytes + size));
})

EM_JS(void, tellPageStatisticsAside, (), {
    if (typeof window !== 'undefined' && typeof window.klondikeStatisticsAside === 'function')
        window.klondikeStatisticsAside();
})

void pageKeepStatistics(const uint8_t *bytes, size_t size)
{
    tellPageStatistics(bytes, size);
}

void pageSetStatisticsAside()
{
    tellPageStatisticsAside();
}
