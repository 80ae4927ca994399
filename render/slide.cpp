/*
 * Animates one card by drawing it straight on screen, sending the touched area to the display and
 * then restoring the surface from backBuffer. backBuffer must therefore already show the table
 * without the moving card. The caller saves the new table afterwards.
 */
#include <stdio.h>
#include <stdlib.h>

#include "render.h"

/* Sends a rectangle to the display, clipped to the screen. */
static void updateClipped(int x, int y, int width, int height)
{
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    if (x + width > SCREEN_WIDTH)
        width = SCREEN_WIDTH - x;
    if (y + height > SCREEN_HEIGHT)
        height = SCREEN_HEIGHT - y;
    if (width <= 0 || height <= 0)
        return;
    SDL_UpdateRect(screen, x, y, (Uint32)width, (Uint32)height);
}

void slideCard(int16_t fromX, int16_t fromY, int16_t toX, int16_t toY, uint8_t kind,
               uint8_t num)
{
    const int16_t dx = (int16_t)(toX - fromX);
    const int16_t dy = (int16_t)(toY - fromY);
    const int16_t longer = (int16_t)(abs(dx) > abs(dy) ? abs(dx) : abs(dy));
    // Counting by the longer axis keeps steps under 20 pixels: 96 across gives 9 steps of 10, and
    // the final draw at the target absorbs the remainder.
    const int16_t stepCount = (int16_t)(longer / 10);
    /* places closer than 10 pixels get no intermediate positions */
    const int16_t stepX = stepCount > 0 ? (int16_t)(dx / stepCount) : 0;
    const int16_t stepY = stepCount > 0 ? (int16_t)(dy / stepCount) : 0;
    printf("t=%d/xt=%d/yt=%d\n", stepCount, stepX, stepY);
    const int spanX = abs(stepX);
    const int spanY = abs(stepY);
    for (int16_t i = 0; i < stepCount; ++i) {
        const int16_t px = (int16_t)(fromX + i * stepX);
        const int16_t py = (int16_t)(fromY + i * stepY);
        drawCard(screen, px, py, kind, num, 0);
        // Reaches one step either way, to clear the previous card too: the blit below wiped it
        // from the surface but not from the display.
        updateClipped(px - spanX, py - spanY, 2 * spanX + CARD_WIDTH, 2 * spanY + CARD_HEIGHT);
        blit(backBuffer, screen, px, py, px, py, CARD_WIDTH, CARD_HEIGHT);
    }
    drawCard(screen, toX, toY, kind, num, 0);
    updateClipped(toX - CARD_WIDTH, toY - CARD_HEIGHT, 3 * CARD_WIDTH, 3 * CARD_HEIGHT);
}
