/* The cards a drag carries, drawn under the pointer or the finger in a
   canvas of the page's above the table's (#carried): the table as it is
   under them, with the hand drawn over it by the game's own card art, into
   a surface of the page's own, copied to that canvas where the hand is.
   The table's canvas itself is never drawn on. Brought up to date after
   every pointer event and every picture the game shows. */
#include <emscripten.h>

#include "controls.h"
#include "page.h"
#include "render.h"
#include "rules.h"

EM_JS(void, paintCarried, (SDL_Surface *layer, int x, int y, int width, int height), {
    var overlay = document.getElementById('carried');
    if (!overlay)
        return;
    var context = overlay.getContext('2d');
    context.clearRect(0, 0, overlay.width, overlay.height);
    var source = layer && SDL.surfaces[layer];
    if (source && width > 0 && height > 0)
        context.drawImage(source.canvas, x, y, width, height, x, y, width, height);
});

static SDL_Surface *layer = 0; /* kept for as long as the page runs */
static uint8_t painted = 0;

void showCarriedCards()
{
    int16_t x = 0;
    int16_t y = 0;
    if (!screen || !cardSheet || !carriedCardsAt(&x, &y)) {
        if (painted)
            paintCarried(0, 0, 0, 0, 0);
        painted = 0;
        return;
    }
    if (!layer)
        layer = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, 32, 0x000000FF, 0x0000FF00,
                                     0x00FF0000, 0xFF000000);
    if (!layer)
        return;
    SDL_BlitSurface(screen, 0, layer, 0);
    drawCarriedCards(layer);
    const int height = CARD_HEIGHT + ROW_STEP * (table.handCount - 1);
    paintCarried(layer, x, y, CARD_WIDTH, height);
    painted = 1;
}
