/* The desktop: the keyboard, the mouse and a game controller when one is
   plugged in, as the console's buttons. Closing the window is SDL's quit
   event, which the main loop handles as the console's own.

   The mouse pointer, hidden at start-up as on the console, is shown while
   the mouse is used and hidden again by a key or a gamepad button. */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "controls.h"
#include "desktop.h"
#include "host.h"
#include "session.h"
#include "words.h"
#include "solver.h"

/* The exit status of a start refused for what it was asked. */
static const int BAD_ARGUMENT_STATUS = 2;

static uint8_t pointerShown = 0;
static uint8_t pointerSeen = 0;
static int pointerX = 0;
static int pointerY = 0;

/* The dummy video driver has no display, and SDL would draw its pointer into
   the screen's own pixels there. */
static uint8_t onDummyDriver()
{
    char driver[32];
    return SDL_VideoDriverName(driver, sizeof driver) && strcmp(driver, "dummy") == 0;
}

static void showPointer(uint8_t shown)
{
    if (shown == pointerShown)
        return;
    pointerShown = shown;
    if (!onDummyDriver())
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

uint8_t pointerVisible()
{
    return pointerShown;
}

/* A pointer that moves from where it was last seen is in use; the first
   place seen may be only where the window opened under it. */
static void notePointerUse(const SDL_Event *event)
{
    switch (event->type) {
    case SDL_MOUSEMOTION:
        if (pointerSeen && (event->motion.x != pointerX || event->motion.y != pointerY))
            showPointer(1);
        pointerSeen = 1;
        pointerX = event->motion.x;
        pointerY = event->motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        showPointer(1);
        pointerSeen = 1;
        pointerX = event->button.x;
        pointerY = event->button.y;
        break;
    case SDL_KEYDOWN:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYHATMOTION:
        showPointer(0);
        break;
    default:
        break;
    }
}

int SDLCALL keepPointerEvent(const SDL_Event *event)
{
    return event->type != SDL_MOUSEMOTION || !pointerShown || pointerHeld();
}

/* sdl12-compat reports itself as 1.2.50 or later. */
static uint8_t onSdl12Compat()
{
    const SDL_version *version = SDL_Linked_Version();
    return version->major == 1 && version->minor == 2 && version->patch >= 50;
}

/* KLONDIKE_WINNABLE=1 (the run command's --winnable): each deal the clock
   picks is moved on to the next number the solver proves can be won. */
static uint8_t winnableOnly = 0;

uint8_t hostPrepare()
{
    /* --stats: the statistics printed for a script, and no game */
    if (statisticsAsked())
        exit(reportStatistics());
    desktopAttach();
    const char *winnable = getenv("KLONDIKE_WINNABLE");
    winnableOnly = winnable && strcmp(winnable, "1") == 0;
    /* KLONDIKE_AUTO_FINISH=1 (--auto-finish): the finish starts by itself
       once every card is face up */
    const char *autoFinish = getenv("KLONDIKE_AUTO_FINISH");
    finishByItself(autoFinish && strcmp(autoFinish, "1") == 0);
    /* the run command's random first deal is moved on as the clock's is */
    const char *random = getenv("KLONDIKE_RANDOM_DEAL");
    uint32_t number = 0;
    if (winnableOnly && random && parseDealNumber(random, &number)) {
        char picked[16];
        snprintf(picked, sizeof picked, "%u", (unsigned)winnableDealFrom(number));
        setenv("KLONDIKE_RANDOM_DEAL", picked, 1);
    }
    prepareWindowTitle();
    /* a deal asked for that is no deal number, told in one line: the
       status of the run command's own refusals (a bad --deal among them) */
    if (!prepareSession())
        exit(BAD_ARGUMENT_STATUS);
    return 1;
}

/* SDL ends the game on SIGTERM and SIGINT as on a closed window (a quit
   event, taken by the main loop: the game is kept on the way out). A hang-up
   (the terminal closed, a remote session dropped) is handed to the same
   handler as SIGTERM; nothing else is done inside a handler. */
static void onHangUp(int signalNumber)
{
    (void)signalNumber;
    raise(SIGTERM);
}

static void endOnHangUpAsOnTerminate()
{
    struct sigaction terminate, hangUp;
    if (sigaction(SIGTERM, 0, &terminate) != 0 || terminate.sa_handler == SIG_DFL ||
        terminate.sa_handler == SIG_IGN || sigaction(SIGHUP, 0, &hangUp) != 0 || hangUp.sa_handler != SIG_DFL)
        return;
    memset(&hangUp, 0, sizeof hangUp);
    hangUp.sa_handler = onHangUp;
    sigemptyset(&hangUp.sa_mask);
    sigaction(SIGHUP, &hangUp, 0);
}

/* Under sdl12-compat, the desktop's runtime, the events of no use are
   dropped as they arrive. Classic SDL would empty its queue on setting a
   filter, losing what came during start-up (a quit request among them). */
void hostStart()
{
    watchDisplay();
    endOnHangUpAsOnTerminate();
    if (onSdl12Compat())
        SDL_SetEventFilter(keepPointerEvent);
    /* no sound is ever played: the device need not be kept fed */
    SDL_PauseAudio(1);
    startIdleWait(onSdl12Compat());
    attachWindowLayers();
    startSpeech();
    checkWinnabilityApart(1);
}

/* The runtime shows the table again only when the game updates the screen:
   a window resized or uncovered is given the last picture anew at once. */
static void showAgain(const SDL_Event *event)
{
    if (event->type != SDL_VIDEORESIZE && event->type != SDL_VIDEOEXPOSE)
        return;
    SDL_Surface *shown = SDL_GetVideoSurface();
    if (shown)
        SDL_UpdateRect(shown, 0, 0, 0, 0);
}

uint32_t hostDealSeed(uint32_t clockSeed)
{
    /* (a deal picked so counts in the statistics' winnable set) */
    if (winnableOnly && !dealAskedFor())
        askForWinnableDeal(winnableDealFrom(clockSeed));
    return sessionDealSeed(clockSeed);
}

/* The game plays no sound: a volume key says so. */
static void tellNoSound(const SDL_Event *event)
{
    if (isVolumeKeyPress(event))
        sessionTell("No sound: the game plays none");
}

void hostTranslateEvent(SDL_Event *event)
{
    showAgain(event);
    notePointerUse(event);
    translateWindowKey(event);
    tellNoSound(event);
    if (speechOn())
        takeWordsKey(event);
    const uint8_t type = event->type;
    translateForConsole(event, 1);
    if (speechOn())
        noteConsolePress(event);
    if (type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP)
        showCarriedCards();
}

/* The finish's presses follow the controls' own. */
uint8_t hostNextEvent(SDL_Event *event)
{
    if (!nextForConsole(event) && !nextFinishEvent(event))
        return 0;
    if (speechOn())
        noteConsolePress(event);
    return 1;
}

/* How often the wait looks whether "can it still be won?" has its verdict,
   while a check runs. */
static const int32_t CHECK_LOOK_MS = 10;

/* Blocks until an event comes or a held direction's first delay is over;
   the window's clock is brought up to date meanwhile. The frame of the last
   event is shown by now: the game is kept here, after it, when it changed. */
int hostWaitEvent(SDL_Event *event)
{
    settleSession();
    keepChangedGame();
    speakChanges();
    /* once a step is over: the solver's answers, and the finish begun with
       an event that stands for nothing, its presses following it */
    if (settleSolverHelp()) {
        event->type = SDL_NOEVENT;
        return 1;
    }
    startWinnabilityCheck();
    for (;;) {
        int32_t waitMs = -1;
        if (SDL_PollEvent(event) || paceDuePress(event, &waitMs))
            return 1;
        /* a verdict told is a pass of the loop, as an event is */
        if (collectWinnabilityCheck()) {
            event->type = SDL_NOEVENT;
            return 1;
        }
        const int32_t tickMs = statusTickMs();
        const uint8_t ticks = tickMs >= 0 && (waitMs < 0 || tickMs < waitMs);
        int32_t timeoutMs = ticks ? tickMs : waitMs;
        const uint8_t looks = winnabilityCheckRunning() && (timeoutMs < 0 || CHECK_LOOK_MS < timeoutMs);
        if (looks)
            timeoutMs = CHECK_LOOK_MS;
        if (waitForEvent(event, timeoutMs))
            return 1;
        if (looks)
            continue;
        if (ticks)
            tickStatus();
        else if (waitMs < 0)
            return 0;
    }
}

void hostYield()
{
    speakChanges();
    paceAfterPass();
}

void hostPrepareKeyedSurface(SDL_Surface *surface)
{
    (void)surface;
}

/* With sdl12-compat's game-controller setting on, pads arrive in the
   game-controller numbering. */
static uint8_t runtimeUsesControllers()
{
    if (!onSdl12Compat())
        return 0;
    const char *setting = getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    if (!setting || !*setting)
        return 0;
    return strcmp(setting, "0") != 0 && strcmp(setting, "false") != 0 &&
           strcmp(setting, "no") != 0;
}

/* A desktop has no console controls: an open joystick 0 is a gamepad. With
   the dummy video driver nobody is playing (the tests drive joystick 0 with
   the console's numbers there), so no gamepad is looked for. */
static uint8_t findGamepad()
{
    if (!onDummyDriver() && SDL_NumJoysticks() > 0 && SDL_JoystickOpened(0) && SDL_JoystickName(0))
        return runtimeUsesControllers() ? GAMEPAD_CONTROLLER : GAMEPAD_CLASSIC;
    return GAMEPAD_NONE;
}

/* A line told goes to standard error, and to the window's panel. */
static void tellLine(const char *line)
{
    fprintf(stderr, "%s\n", line);
    tellInWindow(line);
    speakLine(line);
}

static void showSession()
{
    showWindowTitle();
    showStatus();
}

void desktopAttach()
{
    static const SessionHost desktopSession = { showSession, tellLine, resetPointer, 0 };
    sessionAttach(&desktopSession);
    sessionAttachCommands(runSolverCommand);
    setGamepadFinder(findGamepad);
}
