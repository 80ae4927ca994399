/* The desktop's window title tells the deal's number, and once the game is
   won, the moves and the time: nothing is drawn over the table. */
#include <langinfo.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>

#include "desktop.h"
#include "sdl2Lookup.h"
#include "session.h"

void formatWindowTitle(char *title, size_t size, uint32_t deal, uint8_t won, uint32_t moves, uint32_t seconds)
{
    /* an em dash, in UTF-8 */
    if (won)
        snprintf(title, size, "Klondike \xe2\x80\x94 deal %lu \xe2\x80\x94 won in %lu %s, %lu:%02lu",
                 (unsigned long)deal, (unsigned long)moves, moves == 1 ? "move" : "moves",
                 (unsigned long)(seconds / 60),
                 (unsigned long)(seconds % 60));
    else
        snprintf(title, size, "Klondike \xe2\x80\x94 deal %lu", (unsigned long)deal);
}

/* The X libraries turn a UTF-8 title into the window's names only in a
   locale whose characters are UTF-8: the user's where it is, else C.UTF-8.
   Only the character type is set: what the game prints is unchanged. */
void prepareWindowTitle()
{
    const char *chosen = setlocale(LC_CTYPE, "");
    if (!chosen || strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        setlocale(LC_CTYPE, "C.UTF-8");
}

/* sdl12-compat, the desktop's runtime, takes a caption for Latin-1, which
   has no em dash: there the title is handed to its SDL 2 window, which takes
   UTF-8, as classic SDL's caption does. */
typedef void *(*GetWindowCall)(void);
typedef void (*SetWindowTitleCall)(void *window, const char *title);

static void setTitle(const char *title)
{
    SDL_WM_SetCaption(title, "Klondike");
    GetWindowCall getWindow = compatCall<GetWindowCall>("SDL12COMPAT_GetWindow");
    if (!getWindow)
        return;
    SetWindowTitleCall setWindowTitle = sdl2Call<SetWindowTitleCall>("SDL_SetWindowTitle");
    if (!setWindowTitle)
        return;
    void *window = getWindow();
    if (window)
        setWindowTitle(window, title);
}

void showWindowTitle()
{
    static char shown[128];
    char title[128];
    formatWindowTitle(title, sizeof title, currentDeal(), gameWon(), movesMade(), secondsPlayed());
    if (strcmp(title, shown) == 0)
        return;
    strcpy(shown, title);
    setTitle(title);
}
