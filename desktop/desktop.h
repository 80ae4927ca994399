/* The desktop's host: the keyboard, the mouse and a game controller when
   one is plugged in as the console's buttons (the controls), the session
   around the game, the window's title, the idle wait and the display's
   loss. The game reaches it through host.h's hooks; this header is what
   its own files share, and what its tests see. */
#ifndef DESKTOP_H
#define DESKTOP_H

#include <stddef.h>
#include <stdint.h>
#include <SDL.h>

/* Hands the desktop's callbacks to the session and the controls (the
   window's title, a line told on standard error, the pointer's gesture
   forgotten, the gamepad looked for). Called by hostPrepare; a program that
   runs the game without it (a test) calls it itself. */
void desktopAttach();

/* ---- the mouse pointer (desktop.cpp) ---- */

/* Whether the mouse pointer is shown. Hidden at start-up, it is shown while
   the mouse is used and hidden by a key or a gamepad button. */
uint8_t pointerVisible();

/* Whether an event arriving is of use. A move is only while the pointer is
   hidden (it shows it) or its button is held (a drag); any other would
   only fill SDL's queue, while a card slides, with what is of no use.
   SDL's event filter on the desktop's runtime. */
int SDLCALL keepPointerEvent(const SDL_Event *event);

/* ---- the window's title (windowTitle.cpp) ---- */

/* "Klondike — deal N", or once won "Klondike — deal N — won in M moves,
   m:ss". */
void formatWindowTitle(char *title, size_t size, uint32_t deal, uint8_t won, uint32_t moves, uint32_t seconds);

/* Called before the display is opened: the character type the title needs. */
void prepareWindowTitle();

/* The session's state as the window's title, set when it changed. */
void showWindowTitle();

/* ---- the window's panel and the carried cards (windowLayers.cpp) ----

   Drawn by the window library when it is loaded (sdl2Lookup.h); without it
   these do nothing. */

struct SessionState {
    uint32_t deal;
    uint8_t won;
    uint32_t moves;
    uint32_t seconds;
};

/* The panel's text for a session in this state, in a panel of so many
   columns and rows (sdl2Lookup.h's WindowLayers), the lines told last
   after it. */
void formatStatus(char *text, size_t size, const SessionState &state, int columns, int rows);

/* Hands the panel's text and the carried cards to the window library, when
   it is loaded. Called once the display is open. */
void attachWindowLayers();

/* The session's state shown in the panel, when it changed. */
void showStatus();

/* A line told to the player, shown in the panel with the two before it. */
void tellInWindow(const char *line);

/* After a mouse event: the carried cards drawn where the pointer now is,
   or taken away. */
void showCarriedCards();

/* The time until the panel's clock is to be looked at again (-1: never,
   while the clock stands or the window is hidden), and that look. */
int32_t statusTickMs();
void tickStatus();

/* ---- the window's keys (windowKeys.cpp) ---- */

/* F11 and Escape, before the controls see them: F11 turns full screen on or
   off (SDL_NOEVENT); Escape is X while a hand is carried, else leaves full
   screen (SDL_NOEVENT), else is left as it is (START); its release is made
   the same. */
void translateWindowKey(SDL_Event *event);

/* ---- the display's loss (displayLoss.cpp) ---- */

/* From here on, the desktop's display going away under the game (its X
   server) ends the game at once, with a failure status, instead of through
   the exit handler. */
void watchDisplay();

/* ---- the idle wait (idleWait.cpp) ----

   The game sleeps until an event comes, waking for nothing else. */

/* Called once at start-up, once the display is open; onCompat says whether
   the runtime is sdl12-compat (SDL 1.2 on SDL 2). */
void startIdleWait(uint8_t onCompat);

/* Waits up to timeoutMs (-1: for as long as it takes) for an event and
   takes it: returns 1. Returns 0 when the time is out, or on an error. */
int waitForEvent(SDL_Event *event, int32_t timeoutMs);

/* ---- "can it still be won?" apart (winnabilityThread.cpp) ---- */

struct WinnabilityCheck;

/* The check due (solver.h's takeWinnabilityCheck), started on its own
   thread when none runs. */
void startWinnabilityCheck();

/* Whether a check runs. */
uint8_t winnabilityCheckRunning();

/* Once the check running is over: its verdict told and the next started;
   returns 1. 0 while it runs, or when none does. */
uint8_t collectWinnabilityCheck();

/* The search a check makes (0: the solver's own); a test's stands in. */
void setWinnabilitySearch(void (*search)(WinnabilityCheck *));

/* ---- the words spoken (speech.cpp) ---- */

/* With KLONDIKE_SPEAK=1, opens the speech service's socket (said once on
   standard error where there is none). */
void startSpeech();

/* Whether the words are spoken. */
uint8_t speechOn();

/* Says what changed since the last call (words.h's wordsOfChange), the
   line before it cut short; never waits. */
void speakChanges();

/* Says a line told to the player (a hint, a warning), without the
   program's name. */
void speakLine(const char *text);

#endif
