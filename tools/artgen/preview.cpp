// The preview sheet: the images zoomed with a faint pixel grid, transparent
// pixels over a checkerboard, and the cards and table as the game draws them
// (on a 16-bit screen).
#include "art.h"

#include <algorithm>
#include <vector>

namespace artgen {

namespace {

const Rgba PAPER = rgb(40, 44, 48);

// Offset of a pip's 7 x 8 sprite from the card's top left corner.
struct Pip {
    int x, y;
};
// The card renderer's pip tables.
const Pip PIP_POSITIONS[17] = {{14, 20}, {14, 5}, {14, 35}, {7, 5},   {21, 5},  {7, 35},
                               {21, 35}, {7, 20}, {21, 20}, {14, 12}, {14, 28}, {7, 15},
                               {21, 15}, {7, 25}, {21, 25}, {14, 10}, {14, 30}};
// Row n lists n + 1 indices into PIP_POSITIONS. The unused rest of a row is zero, and 0 is also
// the real centre position, so the count must come from n and not from a terminator.
const int PIP_LAYOUTS[10][10] = {{0},
                                 {1, 2},
                                 {0, 1, 2},
                                 {3, 4, 5, 6},
                                 {0, 3, 4, 5, 6},
                                 {3, 4, 5, 6, 7, 8},
                                 {3, 4, 5, 6, 7, 8, 9},
                                 {3, 4, 5, 6, 7, 8, 9, 10},
                                 {0, 3, 4, 5, 6, 11, 12, 13, 14},
                                 {3, 4, 5, 6, 11, 12, 13, 14, 15, 16}};

// Blends instead of pasting, so the transparent corners and the translucent shadow of a card let
// the target show through.
void sprite(Image &target, const Image &sheet, int sx, int sy, int w, int h, int x, int y)
{
    target.blend(sheet.crop(sx, sy, w, h), x, y);
}

// The card renderer's drawCard; kind 1..4, num 0..12, or num < 0 for the back.
void drawCard(Image &target, const Image &sheet, int x, int y, int kind, int num, bool highlight)
{
    // The back ignores kind, so face-down cards can pass 0, which would otherwise give a suit
    // index of -1 below.
    if (num < 0) {
        sprite(target, sheet, 106, 0, 36, 49, x, y);
        return;
    }
    // Suits 0 and 1 take the red rank rows, 2 and 3 the black ones: kind 3 gives s = 2, row = 1,
    // hence ranks at y = 16.
    const int s = kind - 1, n = num, row = s / 2;
    sprite(target, sheet, 70, highlight ? 90 : 41, 36, 49, x, y);
    sprite(target, sheet, 6 * n, 16 * row, 6, 7, x + 1, y + 2);
    // The turned copy mirrors the upright one within the 35 x 48 card without its shadow: 35 - 1 -
    // 6 = 28 and 48 - 2 - 7 = 39.
    sprite(target, sheet, 6 * n, 16 * row + 8, 6, 7, x + 28, y + 39);
    sprite(target, sheet, 57 + 10 * s, 32, 5, 7, x + 1, y + 10);
    sprite(target, sheet, 62 + 10 * s, 32, 5, 7, x + 29, y + 31);
    if (n >= 10) {
        sprite(target, sheet, 23 * (n - 10), 41 + 41 * s, 23, 40, x + 6, y + 4);
    } else {
        for (int i = 0; i <= n; ++i) {
            const Pip p = PIP_POSITIONS[PIP_LAYOUTS[n][i]];
            // Pips below the centre row use the turned copy 7 columns to the right; y = 20 itself
            // stays upright.
            sprite(target, sheet, 14 * s + (p.y > 20 ? 7 : 0), 32, 7, 8, x + p.x, y + p.y);
        }
    }
    if (n == 0 && kind == 3)
        sprite(target, sheet, 79, 0, 19, 28, x + 8, y + 10);
}

// As SDL shows a colour on the 16-bit (565) screen.
void toScreen(Image &img)
{
    for (auto &p : img.pixels) {
        // Repeating the high bits in the freed low ones keeps full white at 255, while a green of
        // 127 becomes 31 and then 125.
        const int r = p.r >> 3, g = p.g >> 2, b = p.b >> 3;
        p = rgb((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
    }
}

// Exact green (0, 255, 0) is the colour key; a pixel even one step off it is drawn.
void drawLogo(Image &target, const Image &logo, int x, int y)
{
    for (int j = 0; j < logo.height; ++j)
        for (int i = 0; i < logo.width; ++i)
            if (logo.at(i, j) != rgb(0, 255, 0))
                target.set(x + i, y + j, logo.at(i, j));
}

} // namespace

// Leaves out toScreen, so the card keeps its full colours and its alpha for blending onto another
// image.
Image cardPicture(const Image &sheet, int kind, int num)
{
    Image img(36, 49);
    drawCard(img, sheet, 0, 0, kind, num, false);
    return img;
}

Image cardGallery(const Image &sheet)
{
    // A pitch of 38 x 51 leaves 2 pixels between the 36 x 49 sprites; the last 51 makes room for a
    // fifth row with the back and two highlighted cards.
    Image img(13 * 38 + 4, 4 * 51 + 4 + 51, rgb(0, 127, 0));
    for (int k = 0; k < 4; ++k)
        for (int n = 0; n < 13; ++n)
            drawCard(img, sheet, 2 + 38 * n, 2 + 51 * k, k + 1, n, false);
    drawCard(img, sheet, 2, 2 + 51 * 4, 0, -1, false);
    drawCard(img, sheet, 2 + 38, 2 + 51 * 4, 1, 12, true);
    drawCard(img, sheet, 2 + 76, 2 + 51 * 4, 3, 0, true);
    // Comes after all blending, so that the mixed shadow pixels are reduced to 16-bit colours too.
    toScreen(img);
    return img;
}

Image zoom(const Image &src, int factor, bool grid, bool checker)
{
    Image out(src.width * factor, src.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // The squares are 8 output pixels wide whatever the factor, since x and y are not
            // divided by it.
            Rgba base = checker ? (((x / 8 + y / 8) % 2) ? rgb(150, 150, 150) : rgb(185, 185, 185)) : PAPER;
            Rgba p = blendPixel(base, src.at(x / factor, y / factor));
            p.a = 255;
            // The lines darken the first row and column of each block: at factor 4 they leave 3 x
            // 3 clear pixels, at 2 they would leave just one.
            if (grid && factor >= 3 && (x % factor == 0 || y % factor == 0))
                p = blendPixel(p, rgb(0, 0, 0, 30));
            out.at(x, y) = p;
        }
    return out;
}

// A table in play, drawn with the game's geometry.
Image mockTable(const Image &sheet, const Image &background, const Image &logo)
{
    Image screen = background;
    struct C {
        int kind, num; // num < 0: face down
    };
    const std::vector<std::vector<C>> columns = {
        {{4, 12}, {1, 11}, {3, 10}, {2, 9}},
        {{0, -1}, {2, 0}},
        {{0, -1}, {0, -1}, {3, 7}, {1, 6}, {4, 5}, {2, 4}, {3, 3}},
        {{0, -1}, {0, -1}, {0, -1}, {1, 12}, {3, 11}, {2, 10}},
        {{0, -1}, {0, -1}, {0, -1}, {0, -1}, {4, 9}},
        {{0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {1, 8}, {4, 7}},
        {},
    };
    // Later cards overlap earlier ones, so each list runs from the rearmost card to the front one.
    for (size_t c = 0; c < columns.size(); ++c)
        for (size_t i = 0; i < columns[c].size(); ++i)
            drawCard(screen, sheet, 46 * (int)c + 4, 11 * (int)i + 57, columns[c][i].kind, columns[c][i].num,
                     c == 3 && i >= 4);
    // the lifted run in column 3 from row 4: one frame around it
    const int c = 3, first = 4, last = 5;
    // The frame sprite is stretched over the run: its top 2 rows once, its 46 middle rows once per
    // card, 11 pixels apart, and its bottom 2 rows once. Here that spans y = 100 to 160, around
    // cards starting at 101 and 112.
    sprite(screen, sheet, 69, 139, 37, 2, 46 * c + 3, 11 * first + 56);
    for (int i = first; i <= last; ++i)
        sprite(screen, sheet, 69, 141, 37, 46, 46 * c + 3, 11 * i + 58);
    sprite(screen, sheet, 69, 187, 37, 2, 46 * c + 3, 11 * last + 104);
    // stock, waste, foundations
    drawCard(screen, sheet, 4, 3, 0, -1, false);
    drawCard(screen, sheet, 46, 3, 1, 1, false);
    drawCard(screen, sheet, 142, 3, 1, 0, false);
    drawCard(screen, sheet, 188, 3, 3, 1, false);
    drawCard(screen, sheet, 234, 3, 2, 0, false);
    // the cursor frame on a foundation, arrows under columns 6 and 1
    sprite(screen, sheet, 69, 139, 37, 50, 46 * 3 + 141, 2);
    sprite(screen, sheet, 79, 190, 10, 14, 46 * 6 + 17, 96);
    // Column 1 holds two cards, the front one from y = 68 to 116, so its arrow starts at 11 * 2 +
    // 96 = 118; the empty column 6 adds nothing to 96.
    sprite(screen, sheet, 69, 190, 10, 14, 46 * 1 + 17, 11 * 2 + 96);
    drawLogo(screen, logo, 135, 229);
    toScreen(screen);
    return screen;
}

Image buildPreview(const Image &sheet, const Image &background, const Image &logo)
{
    const Image sheetZoom = zoom(sheet, 4, true, true);
    const Image table = mockTable(sheet, background, logo);
    const Image tableZoom = zoom(table, 2, false, false);
    const Image gallery = zoom(cardGallery(sheet), 2, false, false);
    // Works on a copy with the key colour made transparent, because zoom knows only alpha;
    // drawLogo still needs the green in the original.
    Image logoKeyed = logo;
    for (auto &p : logoKeyed.pixels)
        if (p == rgb(0, 255, 0))
            p = TRANSPARENT;
    const Image logoZoom = zoom(logoKeyed, 4, true, true);
    Image logoOnTable(50, 10, rgb(0, 127, 0));
    drawLogo(logoOnTable, logo, 0, 0);
    const Image logoTableZoom = zoom(logoOnTable, 4, true, false);

    const int pad = 16;
    const int rightX = pad + sheetZoom.width + pad;
    const int width = std::max(rightX + tableZoom.width + pad, pad + gallery.width + pad);
    // The 240 reserves the height of the unzoomed background and table, which stand side by side
    // 320 pixels apart under the logos.
    const int topHeight = std::max(sheetZoom.height, tableZoom.height + pad + logoZoom.height + pad + 240);
    Image out(width, pad + topHeight + pad + gallery.height + pad, PAPER);
    out.paste(sheetZoom, pad, pad);
    out.paste(tableZoom, rightX, pad);
    int y = pad + tableZoom.height + pad;
    out.paste(logoZoom, rightX, y);
    out.paste(logoTableZoom, rightX + logoZoom.width + pad, y);
    y += logoZoom.height + pad;
    out.paste(background, rightX, y);
    out.paste(table, rightX + 320, y);
    // Starts below the taller of the two upper columns, so neither can run into the gallery.
    out.paste(gallery, pad, pad + topHeight + pad);
    return out;
}

} // namespace artgen
