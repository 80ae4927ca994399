/* The runtime's SDL 2, looked up, not linked: under sdl12-compat (the
   desktop's runtime, SDL 1.2 on SDL 2) SDL 2 is loaded already, and the
   desktop's window and the game reach a few of its calls here; under
   classic SDL 1.2 there is none. Shared by the window library and the
   desktop's host, which are built apart (the one is loaded ahead of SDL,
   the other is the game). Also what the two share of the window's layers
   (below). */
#ifndef SDL2_LOOKUP_H
#define SDL2_LOOKUP_H

#include <dlfcn.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

/* A looked-up address copied into a call's type. */
template <typename Call> inline Call callAt(void *symbol)
{
    Call call;
    memcpy(&call, &symbol, sizeof call);
    return call;
}

/* A call of the loaded SDL 2, or 0 where there is none. */
template <typename Call> inline Call sdl2Call(const char *name)
{
    void *sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!sdl2)
        return callAt<Call>(0);
    void *symbol = dlsym(sdl2, name);
    /* the runtime keeps SDL 2 loaded until the process ends */
    dlclose(sdl2);
    return callAt<Call>(symbol);
}

/* A call of sdl12-compat's own (SDL12COMPAT_GetWindow), or 0. */
template <typename Call> inline Call compatCall(const char *name)
{
    return callAt<Call>(dlsym(RTLD_DEFAULT, name));
}

/* ---- the window's layers (desktopWindow.cpp, windowPicture.cpp, statusFont.cpp) ----

   The window shows the game's 320x240 picture as the game draws it, at the
   top left of its own, and a panel of its own, beside the table (at its
   right) where the screen is wide, below it where it is tall, in which the
   game's state and the lines told to the player are written; what the
   player carries with the pointer is drawn above the table there too. The
   game draws into a 320x240 surface of its own; each update it makes is
   composed with the panel and the layer above the table into the window's
   surface. Both are scaled with the table, by the same whole number; in
   full screen at the largest whole scale that leaves the panel room in the
   border, the whole centred on black.

   The game's process hands in what to show: the window library exports
   ATTACH_WINDOW_LAYERS, which the desktop's host looks up (dlsym) and calls
   once with its callbacks; without the library (a test, classic SDL run by
   hand) nothing is looked up or drawn, and the game's SDL calls are as
   ever. An update of the game's surface (SDL_UpdateRect) composes and
   shows the whole window anew. */

/* In the table's pixels: the panel's width beside the table, its height
   below it, the least of each that full screen may leave it, a line's
   height, a character's width, and the margin before the first line and
   the first character. */
enum {
    STATUS_PANEL_WIDTH = 112,
    STATUS_STRIP_HEIGHT = 24,
    STATUS_LEAST_WIDTH = 64,
    STATUS_LEAST_HEIGHT = 14,
    STATUS_LINE_HEIGHT = 10,
    STATUS_CHAR_WIDTH = 6,
    STATUS_MARGIN = 2,
    STATUS_GLYPH_HEIGHT = 8
};

/* The panel's colour (never black, so that the picture stands out from
   the letterbox around it). */
#define STATUS_PANEL_RGB 16, 40, 24

struct SDL_Surface;

struct WindowLayers {
    /* The panel's text for a panel of so many columns and rows, lines
       ended by '\n', written into text (size bytes); a line beginning
       with STATUS_BRIGHT is written in the bright colour. Lines longer
       than the panel are folded at spaces; lines past its last are left
       out. */
    void (*status)(char *text, size_t size, int columns, int rows);
    /* Draws what lies above the table on the window's surface, whose
       table lies at (0, 0); clipped to the table. */
    void (*drawAbove)(SDL_Surface *picture);
};

#define STATUS_BRIGHT '\x01'
#define ATTACH_WINDOW_LAYERS "desktopWindowAttachLayers"
typedef void (*AttachWindowLayersCall)(const WindowLayers *layers);

/* The rows of a printable ASCII character's glyph (anything else: '?'):
   STATUS_GLYPH_HEIGHT bytes, the leftmost of 5 pixels in bit 4. */
const uint8_t *statusGlyph(uint8_t c);

/* The window library's own (windowPicture.cpp): where the panel goes for
   the game's mode of so many pixels (in full screen, or in a window with
   so much of the desktop left around it), the window's picture's size, and
   the game's mode opened through open (the runtime's SDL_SetVideoMode) as
   that picture, the game's surface returned. */
void choosePanel(int width, int height, uint8_t fullScreen, int marginX, int marginY);
int pictureWidth(int tableWidth);
int pictureHeight(int tableHeight);
SDL_Surface *openPicture(SDL_Surface *(*open)(int, int, int, uint32_t), int width, int height, int bpp,
                         uint32_t flags);

#endif
