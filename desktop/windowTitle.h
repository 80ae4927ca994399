/* windowTitle.cpp (desktop): the window's title. */
#ifndef WINDOW_TITLE_H
#define WINDOW_TITLE_H

#include <stddef.h>
#include <stdint.h>

/* "Klondike — deal N", or once won "Klondike — deal N — won in M moves,
   m:ss". */
void formatWindowTitle(char *title, size_t size, uint32_t deal, uint8_t won, uint32_t moves, uint32_t seconds);

/* Called before the display is opened: the character type the title needs. */
void prepareWindowTitle();

#endif
