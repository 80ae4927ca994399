/* Surfaces, sprite regions, the blit primitive, the card and table renderers
   and the slide animation. */
#ifndef RENDER_H
#define RENDER_H

#include <stdint.h>
#include <SDL.h>

extern SDL_Surface *screen;     /* 320 x 240 x 16, the display */
extern SDL_Surface *backBuffer; /* 320 x 240 x 32, the table as last saved */
extern SDL_Surface *cardSheet;  /* 142 x 204 RGBA sprite sheet */
extern SDL_Surface *background; /* 320 x 240 table background */
extern SDL_Surface *logoImage;  /* 50 x 10 credit strip, made on first use */

/* A rectangle of the card sheet, in sheet pixels. */
struct SpriteRect {
    int16_t x;
    int16_t y;
    uint16_t width;
    uint16_t height;
};

static const SpriteRect SPRITE_BIG_SPADE = { 79, 0, 19, 28 };
static const SpriteRect SPRITE_CARD_BACK = { 106, 0, 36, 49 };
static const SpriteRect SPRITE_FACE_PLAIN = { 70, 41, 36, 49 };
static const SpriteRect SPRITE_FACE_HIGHLIGHT = { 70, 90, 36, 49 };
static const SpriteRect SPRITE_FRAME = { 69, 139, 37, 50 };
static const SpriteRect SPRITE_FRAME_HEAD = { 69, 139, 37, 12 };
static const SpriteRect SPRITE_FRAME_TOP = { 69, 139, 37, 2 };
static const SpriteRect SPRITE_FRAME_SIDES = { 69, 141, 37, 46 };
static const SpriteRect SPRITE_FRAME_BOTTOM = { 69, 187, 37, 2 };
static const SpriteRect SPRITE_ARROW_BLACK = { 69, 190, 10, 14 };
static const SpriteRect SPRITE_ARROW_WHITE = { 79, 190, 10, 14 };

/* The table geometry, in screen pixels from the top left: where every card,
   place, frame and arrow lies. Columns are 46 pixels apart and the cards of a
   column overlap at 11-pixel steps; a frame lies one pixel up and left of its
   card and ends on the card's last column and row; the drop arrow is centred
   under its column, one blank row below the last card. */
enum {
    SCREEN_WIDTH = 320,
    SCREEN_HEIGHT = 240,
    CARD_WIDTH = 36,
    CARD_HEIGHT = 49,
    COLUMN_STEP = 46,         /* from one column (or foundation) to the next */
    ROW_STEP = 11,            /* from one card of a column to the next */
    COLUMN_TOP = 55,          /* the column strips, each COLUMN_STEP wide */
    COLUMN_STRIP_HEIGHT = 185,
    COLUMN_DRAWN_WIDTH = 41,  /* what a column draws: frame edge to card shadow */
    TOP_ROW_Y = 3,            /* the stock, the waste and the foundation cards */
    STOCK_X = 4,
    WASTE_X = 46,
    TOP_AREA_HEIGHT = 54,     /* the deck area and the foundation area */
    DECK_AREA_WIDTH = 86,
    FOUNDATION_AREA_X = 137,
    FOUNDATION_AREA_WIDTH = 183,
    ARROW_WIDTH = 10,
    LOGO_X = 135,
    LOGO_Y = 229
};

inline int16_t columnStripX(int column) { return (int16_t)(COLUMN_STEP * column); }
inline int16_t columnCardX(int column) { return (int16_t)(columnStripX(column) + 4); }
inline int16_t columnCardY(int row) { return (int16_t)(ROW_STEP * row + 57); }
inline int16_t foundationCardX(int foundation)
{
    return (int16_t)(FOUNDATION_AREA_X + 5 + COLUMN_STEP * foundation);
}
inline int16_t frameX(int16_t cardX) { return (int16_t)(cardX - 1); }
inline int16_t frameY(int16_t cardY) { return (int16_t)(cardY - 1); }
/* Under a column of cardCount cards; under an empty one where its first card
   would end. */
inline int16_t arrowX(int column)
{
    return (int16_t)(columnCardX(column) + (CARD_WIDTH - ARROW_WIDTH) / 2);
}
inline int16_t arrowY(int cardCount)
{
    return (int16_t)(columnCardY(cardCount - 1) + CARD_HEIGHT + 1);
}

/* The sprite families: n is a card's num, s its kind - 1, and the colour
   row s / 2. */
SpriteRect SPRITE_RANK(uint8_t n, uint8_t colourRow);
SpriteRect SPRITE_RANK_ROTATED(uint8_t n, uint8_t colourRow);
SpriteRect SPRITE_PIP(uint8_t s);
SpriteRect SPRITE_PIP_ROTATED(uint8_t s);
SpriteRect SPRITE_SUIT_SMALL(uint8_t s);
SpriteRect SPRITE_SUIT_SMALL_ROTATED(uint8_t s);
SpriteRect SPRITE_PICTURE(uint8_t n, uint8_t s);

/* blit.cpp */
void blit(SDL_Surface *source, SDL_Surface *target, int16_t sourceX, int16_t sourceY,
          int16_t targetX, int16_t targetY, uint16_t width, uint16_t height);
void blitSprite(SpriteRect sprite, SDL_Surface *target, int16_t targetX, int16_t targetY);

/* cardRenderer.cpp */
struct PipPosition {
    uint8_t x;
    uint8_t y;
};
extern const PipPosition pipPositions[17];
extern const uint8_t pipLayouts[10][10];
void drawCard(SDL_Surface *target, int16_t x, int16_t y, uint8_t kind, uint8_t num,
              uint8_t highlight);

/* tableRenderer.cpp */
void drawColumn(uint8_t column, uint8_t save);
void drawFoundations();
void drawDeck();
void redrawTable();
void presentFrame();
void drawLogo(int16_t x, int16_t y);

/* slide.cpp */
void slideCard(int16_t fromX, int16_t fromY, int16_t toX, int16_t toY, uint8_t kind,
               uint8_t num);

#endif
