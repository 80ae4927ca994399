/* The window's picture: the game's 320x240 surface at its top left as the
   game drew it, the panel beside or below it, and what the pointer carries
   above the table. The game is handed a surface of its own instead of the
   window's; every update it makes of it (or of the window's own surface,
   which SDL_GetVideoSurface still gives) is composed into the window's
   surface, which is then shown whole. Kept for as long as the process runs:
   the game holds its surface to the end, and a mode opened again keeps it. */
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

#include <SDL.h>

#include "sdl2Lookup.h"

typedef void (*UpdateRectCall)(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
typedef void (*UpdateRectsCall)(SDL_Surface *surface, int count, SDL_Rect *rects);
typedef int (*FlipCall)(SDL_Surface *surface);
typedef void *(*GetWindowCall)(void);
typedef void *(*GetRendererCall)(void *window);
typedef int (*SetIntegerScaleCall)(void *renderer, int enable);

static SDL_Surface *gameSurface = 0;   /* what the game draws into */
static SDL_Surface *windowSurface = 0; /* the mode opened */
static SDL_Surface *panel = 0;
static const WindowLayers *layers = 0;
static char panelText[1024];
static uint8_t panelDrawn = 0;

/* The panel: beside the table (its width) or below it (its height). */
static uint8_t panelBeside = 1;
static int panelSize = STATUS_PANEL_WIDTH;

static const Uint8 PANEL_SHADE[3] = { STATUS_PANEL_RGB };
static const Uint8 TEXT_SHADE[3] = { 208, 216, 208 };
static const Uint8 BRIGHT_SHADE[3] = { 255, 214, 64 };

extern "C" void desktopWindowAttachLayers(const WindowLayers *attached)
{
    layers = attached;
}

template <typename Call> static Call nextCall(const char *name)
{
    return callAt<Call>(dlsym(RTLD_NEXT, name));
}

static Uint32 shade(SDL_Surface *surface, const Uint8 *rgb)
{
    return SDL_MapRGB(surface->format, rgb[0], rgb[1], rgb[2]);
}

static void drawGlyph(SDL_Surface *target, int x, int y, uint8_t c, Uint32 colour)
{
    const uint8_t *rows = statusGlyph(c);
    for (int row = 0; row < STATUS_GLYPH_HEIGHT; ++row) {
        for (int column = 0; column < 5; ++column) {
            if (!(rows[row] & (0x10 >> column)))
                continue;
            SDL_Rect dot = { (Sint16)(x + column), (Sint16)(y + row), 1, 1 };
            SDL_FillRect(target, &dot, colour);
        }
    }
}

/* The length of the next line of at most width characters, folded at the
   last space that fits; *skip is what follows it (the space folded at). */
static int foldedLength(const char *text, int length, int width, int *skip)
{
    *skip = 0;
    if (length <= width)
        return length;
    for (int i = width; i > 0; --i) {
        if (text[i] == ' ') {
            *skip = 1;
            return i;
        }
    }
    return width;
}

static int panelColumns()
{
    return (panel->w - 2 * STATUS_MARGIN) / STATUS_CHAR_WIDTH;
}

static int panelRows()
{
    return (panel->h - 2 * STATUS_MARGIN + STATUS_LINE_HEIGHT - STATUS_GLYPH_HEIGHT) / STATUS_LINE_HEIGHT;
}

static void drawPanel()
{
    const int width = panelColumns();
    const int lines = panelRows();
    SDL_FillRect(panel, 0, shade(panel, PANEL_SHADE));
    const char *at = panelText;
    int line = 0;
    while (*at && line < lines) {
        const char *end = strchr(at, '\n');
        int length = end ? (int)(end - at) : (int)strlen(at);
        const char *next = at + length + (end ? 1 : 0);
        Uint32 colour = shade(panel, TEXT_SHADE);
        if (*at == STATUS_BRIGHT) {
            colour = shade(panel, BRIGHT_SHADE);
            ++at;
            --length;
        }
        do {
            int skip = 0;
            const int shown = foldedLength(at, length, width, &skip);
            for (int i = 0; i < shown; ++i)
                drawGlyph(panel, STATUS_MARGIN + i * STATUS_CHAR_WIDTH,
                          STATUS_MARGIN + line * STATUS_LINE_HEIGHT, (uint8_t)at[i], colour);
            at += shown + skip;
            length -= shown + skip;
            ++line;
        } while (length > 0 && line < lines);
        at = next;
    }
}

/* The panel drawn anew when its text changed. */
static void preparePanel()
{
    if (!panel)
        return;
    char text[sizeof panelText];
    text[0] = 0;
    if (layers && layers->status)
        layers->status(text, sizeof text, panelColumns(), panelRows());
    text[sizeof text - 1] = 0;
    if (panelDrawn && strcmp(text, panelText) == 0)
        return;
    strcpy(panelText, text);
    drawPanel();
    panelDrawn = 1;
}

static void compose()
{
    preparePanel();
    SDL_Rect tableAt = { 0, 0, (Uint16)gameSurface->w, (Uint16)gameSurface->h };
    SDL_BlitSurface(gameSurface, 0, windowSurface, &tableAt);
    if (panel) {
        SDL_Rect panelAt = { (Sint16)(panelBeside ? gameSurface->w : 0), (Sint16)(panelBeside ? 0 : gameSurface->h),
                             (Uint16)panel->w, (Uint16)panel->h };
        SDL_BlitSurface(panel, 0, windowSurface, &panelAt);
    }
    if (layers && layers->drawAbove) {
        SDL_Rect table = { 0, 0, (Uint16)gameSurface->w, (Uint16)gameSurface->h };
        SDL_SetClipRect(windowSurface, &table);
        layers->drawAbove(windowSurface);
        SDL_SetClipRect(windowSurface, 0);
    }
}

/* Once the video is shut down (SDL_Quit) the window's surface is gone. */
static uint8_t composes(SDL_Surface *surface)
{
    if (windowSurface && !SDL_WasInit(SDL_INIT_VIDEO))
        windowSurface = 0;
    return gameSurface && windowSurface && (surface == gameSurface || surface == windowSurface);
}

/* SDL 2's own scaling of the picture (sdl12-compat's renderer) in whole
   numbers, in a window and in full screen alike: letterboxed on black. */
static void keepWholeScale()
{
    GetWindowCall getWindow = compatCall<GetWindowCall>("SDL12COMPAT_GetWindow");
    GetRendererCall getRenderer = sdl2Call<GetRendererCall>("SDL_GetRenderer");
    SetIntegerScaleCall setIntegerScale = sdl2Call<SetIntegerScaleCall>("SDL_RenderSetIntegerScale");
    void *window = getWindow ? getWindow() : 0;
    void *renderer = window && getRenderer ? getRenderer(window) : 0;
    if (renderer && setIntegerScale)
        setIntegerScale(renderer, 1);
}

static uint8_t isGameMode(int width, int height)
{
    return width == 320 && height == 240;
}

static int smaller(int a, int b)
{
    return a < b ? a : b;
}

/* The largest whole scale at which a picture fits a room, at least 1. */
static int fitting(int roomWidth, int roomHeight, int width, int height)
{
    const int fits = smaller(roomWidth / width, roomHeight / height);
    return fits > 1 ? fits : 1;
}

/* Full screen: the largest whole scale of the table that leaves a panel
   room beside it (preferred: more lines) or below it, at most its usual
   size. */
static void chooseFullScreenPanel(int width, int height, int screenWidth, int screenHeight)
{
    for (int scale = fitting(screenWidth, screenHeight, width, height); scale >= 1; --scale) {
        const int besideRoom = screenWidth / scale - width;
        const int belowRoom = screenHeight / scale - height;
        if (besideRoom >= STATUS_LEAST_WIDTH) {
            panelBeside = 1;
            panelSize = smaller(besideRoom, STATUS_PANEL_WIDTH);
            return;
        }
        if (belowRoom >= STATUS_LEAST_HEIGHT) {
            panelBeside = 0;
            panelSize = smaller(belowRoom, STATUS_STRIP_HEIGHT);
            return;
        }
    }
}

/* A window: where the panel lets the table be drawn larger on this desktop
   (as the window's scale is chosen), beside it on a tie. */
static int windowScale(int width, int height, const SDL_VideoInfo *info, int marginX, int marginY)
{
    const char *text = getenv("KLONDIKE_SCALE");
    const long asked = text && *text ? strtol(text, 0, 10) : 0;
    if (asked > 0)
        return (int)(asked < fitting(info->current_w, info->current_h, width, height)
                         ? asked
                         : fitting(info->current_w, info->current_h, width, height));
    const int fits = fitting(info->current_w - marginX, info->current_h - marginY, width, height);
    return fits > 2 ? fits : 2;
}

void choosePanel(int width, int height, uint8_t fullScreen, int marginX, int marginY)
{
    panelBeside = 1;
    panelSize = STATUS_PANEL_WIDTH;
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    if (!isGameMode(width, height) || !info || info->current_w <= 0 || info->current_h <= 0)
        return;
    if (fullScreen) {
        chooseFullScreenPanel(width, height, info->current_w, info->current_h);
        return;
    }
    if (getenv("SDL12COMPAT_WINDOW_SCALING"))
        return;
    const int beside = windowScale(width + STATUS_PANEL_WIDTH, height, info, marginX, marginY);
    const int below = windowScale(width, height + STATUS_STRIP_HEIGHT, info, marginX, marginY);
    if (below > beside) {
        panelBeside = 0;
        panelSize = STATUS_STRIP_HEIGHT;
    }
}

/* Only the game's own mode has the panel. */
int pictureWidth(int tableWidth)
{
    return tableWidth == 320 && panelBeside ? tableWidth + panelSize : tableWidth;
}

int pictureHeight(int tableHeight)
{
    return tableHeight == 240 && !panelBeside ? tableHeight + panelSize : tableHeight;
}

SDL_Surface *openPicture(SDL_Surface *(*open)(int, int, int, Uint32), int width, int height, int bpp,
                         Uint32 flags)
{
    if (!isGameMode(width, height))
        return open(width, height, bpp, flags);
    SDL_Surface *opened = open(pictureWidth(width), pictureHeight(height), bpp, flags);
    if (!opened)
        return 0;
    keepWholeScale();
    const SDL_PixelFormat *f = opened->format;
    if (!gameSurface)
        gameSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, f->BitsPerPixel, f->Rmask, f->Gmask,
                                           f->Bmask, f->Amask);
    /* the panel's shape may change with the mode; the game's surface never */
    if (panel)
        SDL_FreeSurface(panel);
    panel = 0;
    panelDrawn = 0;
    const int panelWidth = opened->w - (panelBeside ? width : 0);
    const int panelHeight = opened->h - (panelBeside ? 0 : height);
    if (panelWidth > 0 && panelHeight > 0)
        panel = SDL_CreateRGBSurface(SDL_SWSURFACE, panelWidth, panelHeight, f->BitsPerPixel, f->Rmask,
                                     f->Gmask, f->Bmask, f->Amask);
    if (!gameSurface || gameSurface->format->BitsPerPixel != f->BitsPerPixel)
        return opened;
    windowSurface = opened;
    return gameSurface;
}

extern "C" void SDL_UpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    static UpdateRectCall next = nextCall<UpdateRectCall>("SDL_UpdateRect");
    if (!next)
        return;
    if (!composes(surface)) {
        next(surface, x, y, w, h);
        return;
    }
    compose();
    next(windowSurface, 0, 0, 0, 0);
}

extern "C" void SDL_UpdateRects(SDL_Surface *surface, int count, SDL_Rect *rects)
{
    static UpdateRectsCall next = nextCall<UpdateRectsCall>("SDL_UpdateRects");
    if (!next)
        return;
    if (!composes(surface)) {
        next(surface, count, rects);
        return;
    }
    compose();
    SDL_Rect whole = { 0, 0, (Uint16)windowSurface->w, (Uint16)windowSurface->h };
    next(windowSurface, 1, &whole);
}

extern "C" int SDL_Flip(SDL_Surface *surface)
{
    static FlipCall next = nextCall<FlipCall>("SDL_Flip");
    if (!next)
        return -1;
    if (!composes(surface))
        return next(surface);
    compose();
    return next(windowSurface);
}
