// The page's icons: a card back and the ace of spades fanned over the table,
// drawn with the game's own art and zoomed by whole factors, so every art
// pixel stays a sharp square.
#include "art.h"

namespace artgen {

namespace {

// The two cards over transparency, 52 x 56: the back behind, the ace in
// front, lower and to the right.
Image cardPair(const Image &sheet)
{
    Image pair(52, 56);
    pair.blend(cardPicture(sheet, 0, -1), 0, 0);
    pair.blend(cardPicture(sheet, 3, 0), 16, 7);
    return pair;
}

// The table under the pair: the background's plain green, without the
// watermark, whose texture doubled the icons' bytes on the page's first
// visit.
Image tableSquare(int side)
{
    return Image(side, side, rgb(0, 127, 0));
}

Image zoomOpaque(const Image &src, int factor)
{
    Image out(src.width * factor, src.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.at(x, y) = src.at(x / factor, y / factor);
    return out;
}

} // namespace

Image appIcon(const Image &sheet, int side)
{
    Image base = tableSquare(64);
    base.blend(cardPair(sheet), 6, 4);
    return zoomOpaque(base, side / 64);
}

// The pair in the middle at 52 / 128 of the side: its corners lie within the
// circle of radius 40 % of the side about the middle, the zone no mask cuts.
Image maskableIcon(const Image &sheet, int side)
{
    const int factor = side / 128;
    Image base = tableSquare(128);
    const Image pair = cardPair(sheet);
    base.blend(pair, (128 - pair.width) / 2, (128 - pair.height) / 2);
    return zoomOpaque(base, factor);
}

} // namespace artgen
