/* What the desktop's window shows beside and above the game's picture: the
   side panel's text (the deal, the moves and the time; a won game with the
   keys that go on; the last lines told to the player) and the cards a drag
   carries, drawn under the pointer with the game's own card art. Handed to
   the window library, when it is loaded, through the call it exports
   (sdl2Lookup.h); without it nothing here draws or calls SDL.

   The time shown while the game's clock runs is brought up to date once a
   second, by the idle wait's timeout, and only while the window is shown:
   a game not begun, a won game and a hidden window wake nothing. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "controls.h"
#include "desktop.h"
#include "sdl2Lookup.h"
#include "session.h"

enum { TOLD_LINES = 3, TOLD_LENGTH = 160 };

static uint8_t attached = 0;
static char told[TOLD_LINES][TOLD_LENGTH];
static uint8_t toldCount = 0;
static uint8_t toldFresh = 0; /* told since the state last changed */
static uint8_t carriedShown = 0;
static uint32_t shownSeconds = 0;
static uint32_t shownAtMs = 0;

static uint32_t nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)t.tv_sec * 1000u + (uint32_t)(t.tv_nsec / 1000000);
}

static int appendLine(char *text, size_t size, int at, const char *line)
{
    if (at < 0 || (size_t)at >= size)
        return at;
    const int written = snprintf(text + at, size - (size_t)at, "%s\n", line);
    return written < 0 ? at : at + written;
}

static void formatTime(char *text, size_t size, uint32_t seconds)
{
    snprintf(text, size, "%lu:%02lu", (unsigned long)(seconds / 60), (unsigned long)(seconds % 60));
}

/* A panel beside the table: a line for each. */
static int formatNarrow(char *text, size_t size, const SessionState &state)
{
    char line[64];
    char time[16];
    formatTime(time, sizeof time, state.seconds);
    snprintf(line, sizeof line, "Deal %lu", (unsigned long)state.deal);
    int at = appendLine(text, size, 0, line);
    if (state.won) {
        snprintf(line, sizeof line, "%cWon!", STATUS_BRIGHT);
        at = appendLine(text, size, at, line);
        snprintf(line, sizeof line, "%c%lu %s, %s", STATUS_BRIGHT, (unsigned long)state.moves,
                 state.moves == 1 ? "move" : "moves", time);
        at = appendLine(text, size, at, line);
        at = appendLine(text, size, at, "");
        at = appendLine(text, size, at, "Tab: new deal");
        return appendLine(text, size, at, "Ctrl+R: restart");
    }
    snprintf(line, sizeof line, "Moves %lu", (unsigned long)state.moves);
    at = appendLine(text, size, at, line);
    snprintf(line, sizeof line, "Time %s", time);
    return appendLine(text, size, at, line);
}

/* A strip below the table: the whole state in one line. */
static int formatWide(char *text, size_t size, const SessionState &state)
{
    char line[96];
    char time[16];
    formatTime(time, sizeof time, state.seconds);
    if (state.won)
        snprintf(line, sizeof line, "%cWon! %lu %s, %s  Tab: new deal  Ctrl+R: restart", STATUS_BRIGHT,
                 (unsigned long)state.moves, state.moves == 1 ? "move" : "moves", time);
    else
        snprintf(line, sizeof line, "Deal %lu   Moves %lu   Time %s", (unsigned long)state.deal,
                 (unsigned long)state.moves, time);
    return appendLine(text, size, 0, line);
}

void formatStatus(char *text, size_t size, const SessionState &state, int columns, int rows)
{
    text[0] = 0;
    const uint8_t wide = columns >= 40;
    /* a single line shows a line told until the next step, but never
       instead of a won game's */
    if (rows == 1 && toldFresh && toldCount > 0 && !state.won) {
        appendLine(text, size, 0, told[toldCount - 1]);
        return;
    }
    int at = wide ? formatWide(text, size, state) : formatNarrow(text, size, state);
    for (uint8_t i = wide && toldCount + 1 > rows ? (uint8_t)(toldCount + 1 - rows) : 0; i < toldCount; ++i) {
        if (!wide)
            at = appendLine(text, size, at, "");
        at = appendLine(text, size, at, told[i]);
    }
}

static SessionState sessionState()
{
    SessionState state;
    state.deal = currentDeal();
    state.won = gameWon();
    state.moves = movesMade();
    state.seconds = secondsPlayed();
    return state;
}

static void panelText(char *text, size_t size, int columns, int rows)
{
    const SessionState state = sessionState();
    shownSeconds = state.seconds;
    formatStatus(text, size, state, columns, rows);
}

static void drawCarried(SDL_Surface *picture)
{
    int16_t x = 0;
    int16_t y = 0;
    carriedShown = carriedCardsAt(&x, &y);
    drawCarriedCards(picture);
}

void attachWindowLayers()
{
    static const WindowLayers layers = { panelText, drawCarried };
    AttachWindowLayersCall attach = compatCall<AttachWindowLayersCall>(ATTACH_WINDOW_LAYERS);
    if (!attach)
        return;
    attach(&layers);
    attached = 1;
}

/* The window composed and shown anew, while it is open. */
static void showWindowAgain()
{
    SDL_Surface *shown = SDL_GetVideoSurface();
    if (!attached || !shown || !SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_UpdateRect(shown, 0, 0, 0, 0);
    shownAtMs = nowMs();
}

/* The moves and the won game, as a change of them is noticed (the time
   ticks apart). */
void showStatus()
{
    static SessionState shown = { 0, 0, 0, 0 };
    if (!attached)
        return;
    const SessionState state = sessionState();
    if (state.deal == shown.deal && state.won == shown.won && state.moves == shown.moves)
        return;
    shown = state;
    toldFresh = 0;
    showWindowAgain();
}

void tellInWindow(const char *line)
{
    if (!attached)
        return;
    if (toldCount == TOLD_LINES) {
        memmove(told[0], told[1], sizeof told[0] * (TOLD_LINES - 1));
        --toldCount;
    }
    snprintf(told[toldCount++], TOLD_LENGTH, "%s", line);
    toldFresh = 1;
    showWindowAgain();
}

void showCarriedCards()
{
    int16_t x = 0;
    int16_t y = 0;
    if (attached && (carriedShown || carriedCardsAt(&x, &y)))
        showWindowAgain();
}

/* The clock runs from the first move to the win. */
static uint8_t clockShown()
{
    return attached && movesMade() > 0 && !gameWon() && (SDL_GetAppState() & SDL_APPACTIVE);
}

int32_t statusTickMs()
{
    if (!clockShown())
        return -1;
    const int32_t since = (int32_t)(nowMs() - shownAtMs);
    return since >= 1000 ? 0 : 1000 - since;
}

void tickStatus()
{
    if (!clockShown())
        return;
    if (secondsPlayed() != shownSeconds)
        showWindowAgain();
    else
        /* the second not yet over: looked at again a little later */
        shownAtMs = nowMs() - 950;
}
