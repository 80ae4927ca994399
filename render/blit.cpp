/*
 * Holds the shared surfaces and copies rectangles between them. Card sprites go through
 * blitSprite, which reads cardSheet, while whole areas go straight to blit. The sprite functions
 * compute a rank, suit or picture's place in the sheet from its index and do not check the range.
 */
#include "render.h"

SDL_Surface *screen = 0;
SDL_Surface *backBuffer = 0;
SDL_Surface *cardSheet = 0;
SDL_Surface *background = 0;
SDL_Surface *logoImage = 0;

/* SDL clips the copy to both surfaces and applies the source's alpha channel
   or colour key. */
void blit(SDL_Surface *source, SDL_Surface *target, int16_t sourceX, int16_t sourceY,
          int16_t targetX, int16_t targetY, uint16_t width, uint16_t height)
{
    // A surface that was not made, such as logoImage after a failed load, turns the call into a
    // no-op.
    if (!source || !target)
        return;
    SDL_Rect from;
    from.x = sourceX;
    from.y = sourceY;
    from.w = width;
    from.h = height;
    SDL_Rect to;
    to.x = targetX;
    to.y = targetY;
    to.w = width;
    to.h = height;
    SDL_UpperBlit(source, &from, target, &to);
}

void blitSprite(SpriteRect sprite, SDL_Surface *target, int16_t targetX, int16_t targetY)
{
    blit(cardSheet, target, sprite.x, sprite.y, targetX, targetY, sprite.width, sprite.height);
}

static SpriteRect spriteAt(int x, int y, int width, int height)
{
    SpriteRect rect;
    rect.x = (int16_t)x;
    rect.y = (int16_t)y;
    rect.width = (uint16_t)width;
    rect.height = (uint16_t)height;
    return rect;
}

SpriteRect SPRITE_RANK(uint8_t n, uint8_t colourRow)
{
    return spriteAt(6 * n, 16 * colourRow, 6, 7);
}

SpriteRect SPRITE_RANK_ROTATED(uint8_t n, uint8_t colourRow)
{
    return spriteAt(6 * n, 16 * colourRow + 8, 6, 7);
}

SpriteRect SPRITE_PIP(uint8_t s)
{
    return spriteAt(14 * s, 32, 7, 8);
}

SpriteRect SPRITE_PIP_ROTATED(uint8_t s)
{
    return spriteAt(14 * s + 7, 32, 7, 8);
}

SpriteRect SPRITE_SUIT_SMALL(uint8_t s)
{
    return spriteAt(57 + 10 * s, 32, 5, 7);
}

SpriteRect SPRITE_SUIT_SMALL_ROTATED(uint8_t s)
{
    return spriteAt(62 + 10 * s, 32, 5, 7);
}

// n must be 10 to 12, since a lower one gives a negative x. For n 12 and s 3, x is 46 and y is
// 164, so the 40 rows end at the sheet's height of 204.
SpriteRect SPRITE_PICTURE(uint8_t n, uint8_t s)
{
    return spriteAt(23 * (n - 10), 41 + 41 * s, 23, 40);
}
