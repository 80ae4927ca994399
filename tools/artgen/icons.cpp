// The desktop's application icon, at the sizes of the hicolor theme: two of
// the game's cards, its back behind and the ace of spades in front, laid on
// a 64 x 64 square at their own size. Larger icons are that square blown up
// by a whole number (square pixels, as the game's window shows them);
// smaller ones are averaged down over exact fractions of its pixels, in
// integers, so every size comes out the same on any machine.
#include "art.h"

namespace artgen {

namespace {

const int BASE = 64;

void sprite(Image &target, const Image &sheet, int sx, int sy, int w, int h, int x, int y)
{
    target.blend(sheet.crop(sx, sy, w, h), x, y);
}

// The ace of spades as the card renderer draws it, at (x, y).
void aceOfSpades(Image &target, const Image &sheet, int x, int y)
{
    sprite(target, sheet, 70, 41, 36, 49, x, y);      // the face
    sprite(target, sheet, 0, 16, 6, 7, x + 1, y + 2);  // A, black
    sprite(target, sheet, 0, 24, 6, 7, x + 28, y + 39); // A, turned
    sprite(target, sheet, 77, 32, 5, 7, x + 1, y + 10); // small spade
    sprite(target, sheet, 82, 32, 5, 7, x + 29, y + 31); // small spade, turned
    sprite(target, sheet, 79, 0, 19, 28, x + 8, y + 10); // the big spade
}

Image baseIcon(const Image &sheet)
{
    Image icon(BASE, BASE);
    sprite(icon, sheet, 106, 0, 36, 49, 5, 3); // the back
    aceOfSpades(icon, sheet, 23, 12);
    return icon;
}

int gcd(int a, int b)
{
    while (b) {
        const int t = a % b;
        a = b;
        b = t;
    }
    return a;
}

} // namespace

Image buildIcon(const Image &sheet, int size)
{
    const Image base = baseIcon(sheet);
    // Each base pixel is split into `up` x `up` parts, and each icon pixel
    // averages `down` x `down` parts, colours weighted by their alpha.
    const int g = gcd(BASE, size);
    const int up = size / g, down = BASE / g;
    const int parts = down * down;
    Image icon(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            long r = 0, gr = 0, b = 0, a = 0;
            for (int j = 0; j < down; ++j)
                for (int i = 0; i < down; ++i) {
                    const Rgba p = base.at((x * down + i) / up, (y * down + j) / up);
                    r += p.r * p.a;
                    gr += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                }
            if (a == 0)
                continue;
            icon.at(x, y) = rgb((int)((r + a / 2) / a), (int)((gr + a / 2) / a), (int)((b + a / 2) / a),
                                (int)((a + parts / 2) / parts));
        }
    return icon;
}

} // namespace artgen
