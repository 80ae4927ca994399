/* Cursor navigation, the per-pass frame update and the cursor markers. */
#ifndef CURSOR_H
#define CURSOR_H

#include <stdint.h>

/* navigation.cpp */
void selectColumn(int8_t column);
void relocateCursor(int8_t column);
void selectFoundation(int8_t foundation);

/* frame.cpp */
void updateFrame();
void drawCursor();

#endif
