/* The browser: the page's keyboard, pointer (the mouse, a finger) and
   gamepads as the console's buttons (the same translations and the same
   pacing of a held direction as the desktop's), the page's own buttons, an
   idle wait that sleeps until the page has input, passes that never pause
   made to yield, the colour key applied by hand, and partial display
   updates that let the page show a sliding card.

   The game runs as one long call under ASYNCIFY: every sleep here unwinds it
   back to the browser, which then handles input, paints the canvas and wakes
   the game up again where it stopped. */
#include <stdio.h>
#include <string.h>

#include <emscripten.h>

#include "dealNumber.h"
#include "directionRepeat.h"
#include "history.h"
#include "rules.h"
#include "input.h"
#include "platform.h"
#include "session.h"

/* A gamepad's buttons and sticks come with no event of the page's: while
   one is open the idle wait looks at them this often, well under a display
   frame. */
static const int32_t GAMEPAD_POLL_MS = 8;

/* A number the page handed over that is no number has been told on the
   page: a random deal is dealt instead. */
uint8_t platformPrepare()
{
    prepareSession();
    return 1;
}

/* Nothing to start: the page's mixer only makes a Web Audio context, which
   nothing feeds while no sound is played. */
void platformStart()
{
}

/* The idle wait's sleep (platform/web.js): until the page has input, or
   the time given is out (-1: no time limit). The game wakes as from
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

/* Wakes the idle wait, once the page's event being handled is done. */
EM_JS(void, wakeFromInput, (), {
    Module['klondikeWake']();
})

/* The page's commands arrive as user events: code the command, data1 its
   argument, data2 this mark. */
static const char webCommandMark = 0;

static uint8_t takeWebCommand(SDL_Event *event)
{
    if (event->type != SDL_USEREVENT || event->user.data2 != (const void *)&webCommandMark)
        return 0;
    const uint8_t command = (uint8_t)event->user.code;
    const uint32_t argument = (uint32_t)(uintptr_t)event->user.data1;
    event->type = SDL_NOEVENT;
    runCommand(command, argument);
    return 1;
}

void platformTranslateEvent(SDL_Event *event)
{
    if (!takeWebCommand(event))
        translateForConsole(event, 0);
}

uint8_t platformNextEvent(SDL_Event *event)
{
    return nextForConsole(event);
}

/* 1 undo, 2 redo, 3 the current deal again, 4 the deal numbered argument:
   queued behind what the page has queued before, so that a command never
   runs inside a slide. */
extern "C" EMSCRIPTEN_KEEPALIVE void webCommand(int command, unsigned int argument)
{
    if (command < COMMAND_UNDO || command > COMMAND_DEAL)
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

EM_JS(void, tellPageStore, (const uint8_t *bytes, size_t size), {
    if (typeof window !== 'undefined' && typeof window.klondikeStore === 'function')
        window.klondikeStore(size ? HEAPU8.slice(bytes, bytes + size) : null);
})

/* The page keeps the game after every change: the file, and a copy handed
   to the page for its storage. */
void showSession()
{
    keepGameInProgress();
    const uint8_t *bytes;
    const size_t size = encodeGameInProgress(&bytes);
    tellPageStore(bytes, size);
    tellPageState(currentDeal(), movesMade(), secondsPlayed(), gameWon(), table.holding || undoableSteps() > 0,
                  redoableSteps() > 0);
}

void tellPlayer(const char *line)
{
    fprintf(stderr, "%s\n", line);
    tellPageNotice(line);
}

/* The first gamepad the browser lists, in its standard mapping, once it is
   open. */
uint8_t findGamepad()
{
    return SDL_JoystickOpened(0) ? GAMEPAD_BROWSER : GAMEPAD_NONE;
}

/* The browser shows a gamepad to the page only once it is used, often after
   the game has opened its joystick: joystick 0 is opened when it appears. */
static void watchGamepad()
{
    if (!SDL_JoystickOpened(0) && SDL_JoystickName(0) && SDL_JoystickOpen(0))
        setGamepadLayout(GAMEPAD_BROWSER);
}

/* The page's buttons for what has no place on the table (a new deal, the
   peek, the volume): the console's button goes down or up, queued behind
   what the page has queued before. */
extern "C" EMSCRIPTEN_KEEPALIVE void webPressButton(int button, int down)
{
    if (button < 0 || button >= BUTTON_COUNT)
        return;
    SDL_Event event;
    makeButtonEvent(&event, down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, (uint8_t)button,
                    TRANSLATED_JOYSTICK);
    SDL_PushEvent(&event);
    wakeFromInput();
}

/* Declared by the browser's SDL headers but left to the program. */
extern "C" void *SDL_memset(void *target, int value, size_t length)
{
    return memset(target, value, length);
}

/* The browser's SDL has no blocking wait: the game sleeps until the page
   has input (which the browser's SDL has queued by then), until a held
   direction's first delay is over, or, while a gamepad is open, until it is
   time to look at the gamepad again. */
int platformWaitEvent(SDL_Event *event)
{
    settleSession();
    for (;;) {
        watchGamepad();
        int32_t waitMs = -1;
        if (SDL_PollEvent(event) || paceDuePress(event, &waitMs))
            return 1;
        if (SDL_JoystickOpened(0) && (waitMs < 0 || waitMs > GAMEPAD_POLL_MS))
            waitMs = GAMEPAD_POLL_MS;
        sleepUntilInput(waitMs);
    }
}

/* A pass that does not pause (A, the click or SELECT held) would otherwise
   keep the page from running at all: its input would never arrive. */
void platformYield()
{
    watchGamepad();
    paceAfterPass();
    emscripten_sleep(0);
}

/* Blits here ignore colour keys, and SDL_SetColorKey does nothing: it is
   replaced at link time by one that notes the key, and the key colour is
   then made transparent in the pixels themselves, once. Surfaces here are
   32-bit red-green-blue-alpha whatever their file held, so the key (pure
   green, 0x00FF00) compares against the colour bits of each pixel. */
static Uint32 lastColorKey = 0;
static SDL_Surface *lastKeyedSurface = 0;

extern "C" int __wrap_SDL_SetColorKey(SDL_Surface *surface, Uint32 flag, Uint32 key)
{
    lastKeyedSurface = (flag & SDL_SRCCOLORKEY) ? surface : 0;
    lastColorKey = key;
    return 0;
}

void platformPrepareKeyedSurface(SDL_Surface *surface)
{
    if (!surface || surface != lastKeyedSurface || surface->format->BytesPerPixel != 4)
        return;
    const Uint32 colourBits =
        surface->format->Rmask | surface->format->Gmask | surface->format->Bmask;
    const Uint32 key = lastColorKey & colourBits;
    if (SDL_LockSurface(surface) != 0)
        return;
    for (int y = 0; y < surface->h; ++y) {
        Uint32 *row = (Uint32 *)((Uint8 *)surface->pixels + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & colourBits) == key)
                row[x] = 0;
    }
    SDL_UnlockSurface(surface);
}

/* Display updates here are no-ops: the canvas shows what was drawn when the
   game next yields, and the browser paints it at its next display frame. A
   partial update is a step of a slide, which would otherwise never be seen:
   it waits for the browser to paint that frame, as a display update waits
   for the screen. Whole-screen presentations need no wait: the game yields
   soon after each one (at the latest in its idle wait). */
EM_ASYNC_JS(void, waitForDisplayFrame, (), {
    await new Promise(function(painted) { requestAnimationFrame(function() { painted(); }); });
})

extern "C" void __real_SDL_UpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 width,
                                      Uint32 height);

/* The wait then ends with a sleep: a wake-up from the display frame's wait
   alone is not the runtime's own, and should the game end before it next
   sleeps (START queued behind a slide), the page would never learn that it
   ended (no exit, no exit handler) or would see the exit as an error. */
void webUpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 width, Uint32 height)
{
    __real_SDL_UpdateRect(surface, x, y, width, height);
    if (width < (Uint32)surface->w || height < (Uint32)surface->h) {
        waitForDisplayFrame();
        emscripten_sleep(0);
    }
}
