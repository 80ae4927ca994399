// The card sprite sheet: every region at its rectangle of the sprite map.
#include "art.h"
#include "mathx.h"

#include <string>

namespace artgen {

namespace {

const Rgba OUTLINE = rgb(215, 215, 215);
const Rgba SHADOW = rgb(0, 0, 0, 49);
const Rgba WHITE = rgb(255, 255, 255);
const Rgba LIGHT_BLUE = rgb(198, 231, 244);
const Rgba BACK_MARGIN = rgb(125, 125, 125);
const Rgba BLACK = rgb(0, 0, 0);

const char *const RANK_NAMES[13] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
const char *const SUIT_NAMES[4] = {"heart", "diamond", "spade", "club"};
const char *const SUIT_PLURALS[4] = {"hearts", "diamonds", "spades", "clubs"};
const char *const COURT_NAMES[3] = {"jack", "queen", "king"};

// The card shape of the back and both faces, 36 x 49: a 35 x 48 card with a
// light-grey outline and three transparent corners, the body filled, and a
// one-pixel shadow to the right and below.
Image cardShape(Rgba body)
{
    Image img(36, 49);
    img.fillRect(1, 1, 33, 46, body);
    img.fillRect(1, 0, 33, 1, OUTLINE);
    img.fillRect(1, 47, 33, 1, OUTLINE);
    img.fillRect(0, 1, 1, 46, OUTLINE);
    img.fillRect(34, 1, 1, 46, OUTLINE);
    img.fillRect(35, 2, 1, 46, SHADOW);
    img.fillRect(2, 48, 33, 1, SHADOW);
    img.set(34, 47, SHADOW);
    return img;
}

// Blue-grey ramp of the back, t from 0 (dark) to 1 (light).
Rgba backRamp(double t)
{
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return rgb(roundByte(48 + (106 - 48) * t), roundByte(48 + (119 - 48) * t), roundByte(48 + (136 - 48) * t));
}

// The swirl field of the back: concentric rings at the centre and a swirl
// turning out of each corner (the left and right ones, and the top and
// bottom ones, turning opposite ways, so the back is symmetric both ways).
// Each centre's waves fade with distance; their weighted mean is the shade.
double backPattern(double dx, double dy)
{
    const double PERIOD = 4.5;                // pixels between rings
    const double CORNER_X = 8, CORNER_Y = 13; // swirl centres, from the middle
    const double FALL = 40;                   // squared distance of half weight
    const double centres[5][3] = {{0, 0, 0},
                                  {-CORNER_X, -CORNER_Y, 2},
                                  {CORNER_X, -CORNER_Y, -2},
                                  {-CORNER_X, CORNER_Y, -2},
                                  {CORNER_X, CORNER_Y, 2}};
    double sum = 0, weights = 0;
    for (const auto &c : centres) {
        const double x = dx - c[0], y = dy - c[1];
        const double r = std::sqrt(x * x + y * y);
        const double q = r * r / FALL;
        const double w = 1.0 / (1.0 + q * q);
        sum += w * xsin(2 * PI * r / PERIOD + c[2] * xatan2(y, x));
        weights += w;
    }
    return 0.5 + 0.5 * sum / weights;
}

// The back: a grey margin around the swirls over columns 3..31 and rows
// 3..44.
Image cardBack()
{
    Image img = cardShape(BACK_MARGIN);
    for (int y = 3; y <= 44; ++y)
        for (int x = 3; x <= 31; ++x)
            img.at(x, y) = backRamp(backPattern(x - 17.0, y - 23.5));
    return img;
}

Image frameSprite()
{
    Image img(37, 50);
    img.fillRect(0, 0, 37, 2, BLACK);
    img.fillRect(0, 48, 37, 2, BLACK);
    img.fillRect(0, 0, 2, 50, BLACK);
    img.fillRect(35, 0, 2, 50, BLACK);
    img.set(0, 0, TRANSPARENT);
    img.set(36, 0, TRANSPARENT);
    img.set(0, 49, TRANSPARENT);
    img.set(36, 49, TRANSPARENT);
    return img;
}

// The arrow's shape: the head over rows 0..9, two rows per step, 2, 4, 6, 8
// and 10 pixels wide; the shaft over columns 3..6, rows 10..13.
bool inArrow(int x, int y)
{
    if (x < 0 || x > 9 || y < 0 || y > 13)
        return false;
    if (y >= 10)
        return x >= 3 && x <= 6;
    const int half = y / 2 + 1; // pixels on each side of the middle
    return x >= 5 - half && x <= 4 + half;
}

// The outermost pixel on each side of the first row of every step.
bool isStepEdge(int x, int y)
{
    if (y >= 10 || y % 2 != 0)
        return false;
    const int half = y / 2 + 1;
    return x == 5 - half || x == 4 + half;
}

// The pixel just inside a step edge (not on the tip row, whose two pixels
// are both edges).
bool isStepInner(int x, int y)
{
    if (y == 0 || y >= 10 || y % 2 != 0)
        return false;
    const int half = y / 2 + 1;
    return x == 6 - half || x == 3 + half;
}

Image arrowSprite(bool white)
{
    const Rgba EDGE = rgb(0, 0, 0, 89);
    const Rgba STEP_GREY = rgb(137, 137, 137);
    Image img(10, 14);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 10; ++x) {
            if (!inArrow(x, y))
                continue;
            if (isStepEdge(x, y)) {
                img.at(x, y) = EDGE;
            } else if (!white) {
                img.at(x, y) = BLACK;
            } else {
                const bool border = !inArrow(x - 1, y) || !inArrow(x + 1, y) || !inArrow(x, y - 1) ||
                                    !inArrow(x, y + 1) || y == 13;
                if (border)
                    img.at(x, y) = BLACK;
                else if (isStepInner(x, y))
                    img.at(x, y) = STEP_GREY;
                else
                    img.at(x, y) = WHITE;
            }
        }
    return img;
}

Image courtPicture(const ArtBook &book, int court, int suit)
{
    Image top = book.render(std::string("court.") + COURT_NAMES[court],
                            std::string("court.") + SUIT_PLURALS[suit], 23, 20);
    top.paste(book.render(std::string("small.") + SUIT_NAMES[suit], "", 5, 7), 1, 1);
    Image pic(23, 40);
    pic.paste(top, 0, 0);
    pic.paste(top.rotated180(), 0, 20);
    return pic;
}

} // namespace

Image buildCardSheet(const ArtBook &book)
{
    Image sheet(142, 204);
    // rank block
    for (int n = 0; n < 13; ++n) {
        const std::string name = std::string("rank.") + RANK_NAMES[n];
        const Image red = book.render(name, "rank.red", 6, 7);
        const Image black = book.render(name, "rank.black", 6, 7);
        sheet.paste(red, 6 * n, 0);
        sheet.paste(red.rotated180(), 6 * n, 8);
        sheet.paste(black, 6 * n, 16);
        sheet.paste(black.rotated180(), 6 * n, 24);
    }
    // pips and small symbols
    for (int s = 0; s < 4; ++s) {
        const Image pip = book.render(std::string("pip.") + SUIT_NAMES[s], "", 7, 8);
        sheet.paste(pip, 14 * s, 32);
        sheet.paste(pip.rotated180(), 14 * s + 7, 32);
        const Image small = book.render(std::string("small.") + SUIT_NAMES[s], "", 5, 7);
        sheet.paste(small, 57 + 10 * s, 32);
        sheet.paste(small.rotated180(), 62 + 10 * s, 32);
    }
    sheet.paste(book.render("bigspade", "", 19, 28), 79, 0);
    sheet.paste(cardBack(), 106, 0);
    sheet.paste(cardShape(WHITE), 70, 41);
    sheet.paste(cardShape(LIGHT_BLUE), 70, 90);
    for (int s = 0; s < 4; ++s)
        for (int c = 0; c < 3; ++c)
            sheet.paste(courtPicture(book, c, s), 23 * c, 41 + 41 * s);
    sheet.paste(frameSprite(), 69, 139);
    sheet.paste(arrowSprite(false), 69, 190);
    sheet.paste(arrowSprite(true), 79, 190);
    return sheet;
}

} // namespace artgen
