#include "render.h"
#include "rules.h"

const PipPosition pipPositions[17] = {
    { 14, 20 }, /* centre */
    { 14, 5 },  /* top, middle */
    { 14, 35 }, /* bottom, middle */
    { 7, 5 },   /* top left */
    { 21, 5 },  /* top right */
    { 7, 35 },  /* bottom left */
    { 21, 35 }, /* bottom right */
    { 7, 20 },  /* middle left */
    { 21, 20 }, /* middle right */
    { 14, 12 }, /* centre line, upper */
    { 14, 28 }, /* centre line, lower */
    { 7, 15 },  /* left, upper */
    { 21, 15 }, /* right, upper */
    { 7, 25 },  /* left, lower */
    { 21, 25 }, /* right, lower */
    { 14, 10 }, /* centre line, high */
    { 14, 30 }  /* centre line, low */
};

/* Row n: the pipPositions of the n + 1 pips of rank n, in drawing order. */
const uint8_t pipLayouts[10][10] = {
    { 0 },
    { 1, 2 },
    { 0, 1, 2 },
    { 3, 4, 5, 6 },
    { 0, 3, 4, 5, 6 },
    { 3, 4, 5, 6, 7, 8 },
    { 3, 4, 5, 6, 7, 8, 9 },
    { 3, 4, 5, 6, 7, 8, 9, 10 },
    { 0, 3, 4, 5, 6, 11, 12, 13, 14 },
    { 3, 4, 5, 6, 11, 12, 13, 14, 15, 16 }
};

void drawCard(SDL_Surface *target, int16_t x, int16_t y, uint8_t kind, uint8_t num,
              uint8_t highlight)
{
    if ((kind == CARD_BACK && num == CARD_BACK) || num > 99) {
        blitSprite(SPRITE_CARD_BACK, target, x, y);
        return;
    }
    const uint8_t s = (uint8_t)(kind - 1);
    const uint8_t n = num;
    const uint8_t colourRow = (uint8_t)(s / 2);
    blitSprite(highlight ? SPRITE_FACE_HIGHLIGHT : SPRITE_FACE_PLAIN, target, x, y);
    blitSprite(SPRITE_RANK(n, colourRow), target, (int16_t)(x + 1), (int16_t)(y + 2));
    blitSprite(SPRITE_RANK_ROTATED(n, colourRow), target, (int16_t)(x + 28), (int16_t)(y + 39));
    blitSprite(SPRITE_SUIT_SMALL(s), target, (int16_t)(x + 1), (int16_t)(y + 10));
    blitSprite(SPRITE_SUIT_SMALL_ROTATED(s), target, (int16_t)(x + 29), (int16_t)(y + 31));
    if (n >= 10) {
        blitSprite(SPRITE_PICTURE(n, s), target, (int16_t)(x + 6), (int16_t)(y + 4));
    } else {
        for (int i = 0; i <= n; ++i) {
            const PipPosition pip = pipPositions[pipLayouts[n][i]];
            /* pips below the centre row are drawn turned */
            blitSprite(pip.y > 20 ? SPRITE_PIP_ROTATED(s) : SPRITE_PIP(s), target,
                       (int16_t)(x + pip.x), (int16_t)(y + pip.y));
        }
    }
    if (n == 0 && kind == KIND_SPADE)
        blitSprite(SPRITE_BIG_SPADE, target, (int16_t)(x + 8), (int16_t)(y + 10));
}
