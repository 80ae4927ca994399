/* The desktop's window title tells the deal's number, and once the game is
   won, the moves and the time: nothing is drawn over the table. */
#include <stdio.h>
#include <string.h>

#include "dealNumber.h"
#include "session.h"
#include "windowTitle.h"

void formatWindowTitle(char *title, size_t size, uint32_t deal, uint8_t won, uint32_t moves, uint32_t seconds)
{
    /* an em dash, in UTF-8 */
    if (won)
        snprintf(title, size, "Klondike \xe2\x80\x94 deal %lu \xe2\x80\x94 won in %lu moves, %lu:%02lu",
                 (unsigned long)deal, (unsigned long)moves, (unsigned long)(seconds / 60),
                 (unsigned long)(seconds % 60));
    else
        snprintf(title, size, "Klondike \xe2\x80\x94 deal %lu", (unsigned long)deal);
}

void showSession()
{
    static char shown[128];
    char title[128];
    formatWindowTitle(title, sizeof title, currentDeal(), gameWon(), movesMade(), secondsPlayed());
    if (strcmp(title, shown) == 0)
        return;
    strcpy(shown, title);
    SDL_WM_SetCaption(title, "Klondike");
}

void tellPlayer(const char *line)
{
    fprintf(stderr, "%s\n", line);
}
