/* The desktop's window: loaded ahead of SDL by the run command (LD_PRELOAD)
   so that the game's full-screen 320x240 mode opens as a window instead,
   which the runtime (sdl12-compat, SDL12COMPAT_WINDOW_SCALING) then scales
   by a whole number with square, unblurred pixels. The game's own calls are
   unchanged; only what answers them differs.

   With SDL12COMPAT_WINDOW_SCALING unset, the scale is chosen here: the one
   KLONDIKE_SCALE asks for where the screen has room for it, or else the
   largest whole number at which the window still fits the desktop with room
   for a title bar and a panel, and at least 2.

   The window may be resized: SDL 2 under sdl12-compat (looked up, not
   linked) draws the table at the largest whole scale that fits, letterboxed,
   and maps the pointer to the table at every size.

   With KLONDIKE_FULLSCREEN=1 (the run command's --fullscreen) the mode stays
   full screen. There sdl12-compat turns a hidden pointer into SDL 2's
   relative mouse mode, in which a move does not show the pointer and the
   click that does is not taken where the pointer is: the pointer is hidden
   here with a blank image instead, so that it stays an ordinary pointer.

   The window's picture is the table with a panel beside or below it
   (windowPicture.cpp), in a window and in full screen, where the whole is
   drawn at a whole scale, centred on black.

   F11 (the game's desktop host, through klondikeToggleFullScreen below)
   takes the window to full screen and back at any time; the pointer keeps
   the way it was opened with.

   The window carries the game's icon: the PNG named by KLONDIKE_ICON (the
   run command names the one the package installs), read with the game's
   SDL_image and handed to SDL before the window opens. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <SDL.h>

#include "fullScreen.h"
#include "sdl2Lookup.h"

typedef SDL_Surface *(*SetVideoModeCall)(int width, int height, int bpp, Uint32 flags);
typedef int (*ShowCursorCall)(int toggle);

/* SDL 2's calls used here, as SDL 2 declares them. */
typedef void *(*GetWindowCall)(void);
typedef void *(*GetRendererCall)(void *window);
typedef int (*SetIntegerScaleCall)(void *renderer, int enable);
typedef void (*SetMinimumSizeCall)(void *window, int width, int height);
typedef void (*SetResizableCall)(void *window, int resizable);
typedef int (*SetFullscreenCall)(void *window, Uint32 flags);
typedef Uint32 (*GetWindowFlagsCall)(void *window);
typedef void (*SetWindowSizeCall)(void *window, int width, int height);
typedef void (*SetWindowPositionCall)(void *window, int x, int y);
typedef SDL_Surface *(*ImageLoadCall)(const char *file);

/* SDL 2's window flags and its centred position. */
static const Uint32 SDL2_WINDOW_FULLSCREEN = 0x00000001;
static const Uint32 SDL2_WINDOW_FULLSCREEN_DESKTOP = 0x00001001;
static const int SDL2_WINDOWPOS_CENTERED = 0x2FFF0000;

/* Room left on the desktop around the window, in desktop pixels. */
static const int DESKTOP_MARGIN_X = 32;
static const int DESKTOP_MARGIN_Y = 100;

static int fullScreen()
{
    const char *setting = getenv("KLONDIKE_FULLSCREEN");
    return setting && strcmp(setting, "1") == 0;
}

/* The scale asked for in KLONDIKE_SCALE (the run command has made sure it
   is a whole number of at least 1), lowered with a line on standard error to
   the largest at which the table fits the screen; 0 when none is asked for. */
static int askedScale(int width, int height, const SDL_VideoInfo *info)
{
    const char *text = getenv("KLONDIKE_SCALE");
    if (!text || !*text)
        return 0;
    long asked = strtol(text, 0, 10);
    if (asked < 1)
        asked = 1;
    /* with no screen size known, as asked, within what no screen needs more than */
    if (!info || info->current_w <= 0 || info->current_h <= 0)
        return asked > 16 ? 16 : (int)asked;
    long fits = info->current_w / width < info->current_h / height ? info->current_w / width
                                                                    : info->current_h / height;
    if (fits < 1)
        fits = 1;
    if (asked <= fits)
        return (int)asked;
    fprintf(stderr, "klondike: KLONDIKE_SCALE=%s is larger than the screen (%dx%d) allows: the window is drawn at scale %ld\n",
            text, info->current_w, info->current_h, fits);
    return (int)fits;
}

static void chooseScale(int width, int height)
{
    if (getenv("SDL12COMPAT_WINDOW_SCALING"))
        return;
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    int scale = askedScale(width, height, info);
    if (scale == 0) {
        scale = 2;
        if (info && info->current_w > 0 && info->current_h > 0) {
            const int byWidth = (info->current_w - DESKTOP_MARGIN_X) / width;
            const int byHeight = (info->current_h - DESKTOP_MARGIN_Y) / height;
            const int fits = byWidth < byHeight ? byWidth : byHeight;
            if (fits > scale)
                scale = fits;
        }
    }
    char text[16];
    snprintf(text, sizeof text, "%d", scale);
    setenv("SDL12COMPAT_WINDOW_SCALING", text, 1);
}

/* Whole scales only, and never smaller than the table. Under classic SDL
   (no SDL 2 loaded) the window simply stays as it opened. */
static void letResize(int width, int height)
{
    GetWindowCall getWindow = compatCall<GetWindowCall>("SDL12COMPAT_GetWindow");
    if (!getWindow)
        return;
    GetRendererCall getRenderer = sdl2Call<GetRendererCall>("SDL_GetRenderer");
    SetIntegerScaleCall setIntegerScale = sdl2Call<SetIntegerScaleCall>("SDL_RenderSetIntegerScale");
    SetMinimumSizeCall setMinimumSize = sdl2Call<SetMinimumSizeCall>("SDL_SetWindowMinimumSize");
    SetResizableCall setResizable = sdl2Call<SetResizableCall>("SDL_SetWindowResizable");
    void *window = getWindow();
    void *renderer = window && getRenderer ? getRenderer(window) : 0;
    if (renderer && setIntegerScale)
        setIntegerScale(renderer, 1);
    if (window && setMinimumSize)
        setMinimumSize(window, width, height);
    if (window && setResizable)
        setResizable(window, 1);
}

/* The icon, set once before the first window opens (SDL keeps its own). */
static void setIcon()
{
    static int done = 0;
    const char *path = getenv("KLONDIKE_ICON");
    if (done || !path || !*path)
        return;
    done = 1;
    ImageLoadCall load = callAt<ImageLoadCall>(dlsym(RTLD_DEFAULT, "IMG_Load"));
    SDL_Surface *icon = load ? load(path) : 0;
    if (!icon) {
        fprintf(stderr, "klondike: the icon %s cannot be read: the window has none\n", path);
        return;
    }
    SDL_WM_SetIcon(icon, 0);
    SDL_FreeSurface(icon);
}

/* The table's size, once a mode is open. */
static int tableWidth = 0;
static int tableHeight = 0;

extern "C" int klondikeFullScreen(void)
{
    GetWindowCall getWindow = compatCall<GetWindowCall>("SDL12COMPAT_GetWindow");
    GetWindowFlagsCall getFlags = sdl2Call<GetWindowFlagsCall>("SDL_GetWindowFlags");
    void *window = getWindow ? getWindow() : 0;
    return window && getFlags && (getFlags(window) & SDL2_WINDOW_FULLSCREEN) ? 1 : 0;
}

/* Leaving full screen, the window gets the size it opens with: the
   picture (the table and its panel, laid out when the mode opened) at the
   scale chooseScale gives, centred. */
static void restoreWindow(void *window)
{
    SetWindowSizeCall setSize = sdl2Call<SetWindowSizeCall>("SDL_SetWindowSize");
    SetWindowPositionCall setPosition = sdl2Call<SetWindowPositionCall>("SDL_SetWindowPosition");
    const int width = pictureWidth(tableWidth);
    const int height = pictureHeight(tableHeight);
    chooseScale(width, height);
    const int scale = atoi(getenv("SDL12COMPAT_WINDOW_SCALING"));
    if (setSize && scale > 0)
        setSize(window, width * scale, height * scale);
    if (setPosition)
        setPosition(window, SDL2_WINDOWPOS_CENTERED, SDL2_WINDOWPOS_CENTERED);
    letResize(width, height);
}

extern "C" int klondikeToggleFullScreen(void)
{
    GetWindowCall getWindow = compatCall<GetWindowCall>("SDL12COMPAT_GetWindow");
    SetFullscreenCall setFullscreen = sdl2Call<SetFullscreenCall>("SDL_SetWindowFullscreen");
    void *window = getWindow ? getWindow() : 0;
    if (!window || !setFullscreen || tableWidth <= 0)
        return -1;
    const int on = klondikeFullScreen();
    if (setFullscreen(window, on ? 0 : SDL2_WINDOW_FULLSCREEN_DESKTOP) != 0)
        return -1;
    if (on)
        restoreWindow(window);
    else
        letResize(pictureWidth(tableWidth), pictureHeight(tableHeight));
    return !on;
}

extern "C" SDL_Surface *SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    static SetVideoModeCall next = 0;
    if (!next)
        next = (SetVideoModeCall)dlsym(RTLD_NEXT, "SDL_SetVideoMode");
    if (!next)
        return 0;
    SDL_Surface *surface;
    setIcon();
    tableWidth = width;
    tableHeight = height;
    if (fullScreen()) {
        choosePanel(width, height, 1, 0, 0);
        surface = openPicture(next, width, height, bpp, flags);
    } else {
        choosePanel(width, height, 0, DESKTOP_MARGIN_X, DESKTOP_MARGIN_Y);
        chooseScale(pictureWidth(width), pictureHeight(height));
        surface = openPicture(next, width, height, bpp, flags & ~(Uint32)SDL_FULLSCREEN);
        if (surface)
            letResize(pictureWidth(width), pictureHeight(height));
    }
    if (surface)
        SDL_WM_SetCaption("Klondike", "Klondike");
    return surface;
}

/* The pointer hidden in full screen: a blank image on a shown pointer, the
   runtime's own image again when shown. What the game asks and is told is
   as if the pointer itself were hidden. */
static int pointerShown = SDL_ENABLE;
static SDL_Cursor *blankPointer = 0;
static SDL_Cursor *ownPointer = 0;

extern "C" int SDL_ShowCursor(int toggle)
{
    static ShowCursorCall next = 0;
    if (!next)
        next = (ShowCursorCall)dlsym(RTLD_NEXT, "SDL_ShowCursor");
    if (!next)
        return SDL_DISABLE;
    if (!fullScreen() || !SDL_GetVideoSurface())
        return next(toggle);
    if (toggle == SDL_QUERY)
        return pointerShown;
    if (!blankPointer) {
        Uint8 empty[8] = { 0, 0, 0, 0, 0, 0, 0, 0 };
        ownPointer = SDL_GetCursor();
        blankPointer = SDL_CreateCursor(empty, empty, 8, 8, 0, 0);
        if (!blankPointer)
            return next(toggle);
    }
    const int was = pointerShown;
    pointerShown = toggle ? SDL_ENABLE : SDL_DISABLE;
    next(SDL_ENABLE);
    SDL_SetCursor(pointerShown ? ownPointer : blankPointer);
    return was;
}
