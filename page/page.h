/* The page's host: the game in a browser tab. The game reaches it through
   host.h's hooks, the page's JavaScript (web.js, webGame.js) through the
   functions it exports; this header is what the page's own files share,
   and what its tests see. */
#ifndef PAGE_H
#define PAGE_H

#include <stddef.h>
#include <stdint.h>
#include <SDL.h>

/* Hands the page's callbacks to the session and the controls (the page's
   banner and storage, a line told on the page, the pointer's gesture
   forgotten, the browser's gamepad). Called by hostPrepare; a program that
   runs the game without it (a test) calls it itself. */
void pageAttach();

/* ---- the solver's help (pageSolver.cpp) ---- */

/* Hands the commands of the solver's help to the session: they are asked
   of the page's solver. */
void pageAttachSolver();

/* The deal's seed: a number asked for, else the next winnable deal's number
   when the page's solver has found one (winnable deals only), else the
   clock's. */
uint32_t pageDealSeed(uint32_t clockSeed);

/* ---- the bridge to the page's JavaScript (pageBridge.cpp) ---- */

/* The idle wait's sleep: until the page has input, or the time given is
   out (-1: no time limit). */
void pageSleep(int timeoutMs);

/* What the game tells the page, each only where the page defines it. */
void pageTellState(uint32_t deal, uint32_t moves, uint32_t seconds, uint8_t won, uint8_t canUndo,
                   uint8_t canRedo);
void pageTellNotice(const char *text);
void pageTellStore(const uint8_t *bytes, size_t size);
void pageKeepStatistics(const uint8_t *bytes, size_t size);
void pageSetStatisticsAside();

/* Tells the page's live region what changed since the last call, if
   anything did (pageWords.cpp). */
void pageTellWords();

/* A command of the page's (webCommand) arriving in the queue: it is carried
   out, the event becomes SDL_NOEVENT and 1 is returned; 0 for any other
   event. */
uint8_t takePageCommand(SDL_Event *event);

/* ---- the carried cards (carriedLayer.cpp) ---- */

/* The cards a drag carries drawn where the pointer now is, in the page's
   canvas above the table (#carried), or taken away. */
void showCarriedCards();

/* ---- the browser's gamepad (gamepadWatch.cpp) ---- */

/* The layout of joystick 0: the browser's standard mapping once it is
   open. */
uint8_t findPageGamepad();

/* Opens joystick 0 once the browser shows it. */
void watchGamepad();

/* ---- the display update (displayUpdate.cpp) ---- */

/* A display update; a partial one (a frame of a slide) waits until the
   browser has painted it. SDL_UpdateRect of the browser's build leads here
   (webUpdateRect.cpp). */
void pageUpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 width, Uint32 height);

/* ---- glibc's rand (glibcRandom.cpp) ----

   The GNU C library's rand, for the browser, whose C library has another
   generator: seed N then deals the same cards in the page as on the
   desktop and the console. The page's rand and srand are these two. */

/* Seeds the generator as glibc's srand does (seed 0 is taken as 1). */
void glibcSrand(uint32_t seed);

/* The next number, 0 to 2147483647, as glibc's rand gives it. Seeded with 1
   until glibcSrand is first called, as glibc is. */
int32_t glibcRand();

#endif
