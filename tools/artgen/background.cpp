// The table background and the credit strip.
#include "art.h"
#include "mathx.h"

#include <vector>

namespace artgen {

namespace {

const Rgba TABLE = rgb(0, 127, 0);
const Rgba INK = rgb(22, 114, 16);
const Rgba PANEL = rgb(0, 166, 80);
const Rgba STOCK_SLOT = rgb(130, 202, 156);
const Rgba FOUNDATION_SLOT = rgb(0, 45, 14);

// The watermark word as a stroke font: each letter a list of polylines in a
// 4 x 6 unit box (y down); a polyline is a list of points ended by a
// negative x.
struct Stroke {
    double x0, y0, x1, y1;
};

struct Letter {
    std::vector<Stroke> strokes;
    double width; // in units
};

void polyline(Letter &l, std::initializer_list<double> pts)
{
    std::vector<double> v(pts);
    for (size_t i = 0; i + 3 < v.size(); i += 2)
        l.strokes.push_back(Stroke{v[i], v[i + 1], v[i + 2], v[i + 3]});
}

Letter letter(char c)
{
    Letter l;
    l.width = 4;
    switch (c) {
    case 'K':
        polyline(l, {0, 0, 0, 6});
        polyline(l, {4, 0, 0, 4});
        polyline(l, {1.5, 2.9, 4, 6});
        break;
    case 'L':
        polyline(l, {0, 0, 0, 6, 3.5, 6});
        l.width = 3.5;
        break;
    case 'O':
        polyline(l, {1.2, 0, 2.8, 0, 4, 1.2, 4, 4.8, 2.8, 6, 1.2, 6, 0, 4.8, 0, 1.2, 1.2, 0});
        break;
    case 'N':
        polyline(l, {0, 6, 0, 0, 4, 6, 4, 0});
        break;
    case 'D':
        polyline(l, {0, 0, 0, 6, 2.4, 6, 4, 4.4, 4, 1.6, 2.4, 0, 0, 0});
        break;
    case 'I':
        polyline(l, {0, 0, 0, 6});
        l.width = 0;
        break;
    case 'E':
        polyline(l, {3.6, 0, 0, 0, 0, 6, 3.6, 6});
        polyline(l, {0, 3, 2.8, 3});
        l.width = 3.6;
        break;
    default:
        break;
    }
    return l;
}

double segmentDistance(double px, double py, const Stroke &s)
{
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double ex = px - (s.x0 + t * dx), ey = py - (s.y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// The watermark: the word in hollow (outlined) strokes, in bands rising to
// the right at the angle of a 3-4-5 triangle.
struct Watermark {
    const char *word = "KLONDIKE";
    double unit = 3.2;       // pixels per font unit
    double thick = 2.6;      // half width of a letter stroke, pixels
    double line = 0.55;      // half width of the outline, pixels
    double spacing = 2.6;    // units between letters
    double gap = 14.0;       // pixels between repeats of the word
    double bandPitch = 50.0; // pixels between bands
    double stagger = 83.0;   // shift of each band along its direction
    std::vector<Stroke> strokes; // the word, in pixels, baseline box from v 0
    double period = 0;

    Watermark()
    {
        double x = 0;
        for (const char *p = word; *p; ++p) {
            const Letter l = letter(*p);
            for (const Stroke &s : l.strokes)
                strokes.push_back(Stroke{(x + s.x0) * unit, s.y0 * unit, (x + s.x1) * unit, s.y1 * unit});
            x += l.width + spacing;
        }
        period = (x - spacing) * unit + 2 * thick + gap;
    }

    // Coverage of the outline at a screen point, 0 to 1.
    double coverage(double sx, double sy) const
    {
        const double u = (4.0 * sx - 3.0 * sy) / 5.0; // along the band
        const double v = (3.0 * sx + 4.0 * sy) / 5.0; // across it
        const double band = std::floor(v / bandPitch);
        const double lv = v - band * bandPitch - (bandPitch - 6 * unit) / 2;
        double lu = u + band * stagger;
        lu -= std::floor(lu / period) * period;
        lu -= thick;
        double d = 1e9;
        for (const Stroke &s : strokes) {
            const double e = segmentDistance(lu, lv, s);
            if (e < d)
                d = e;
        }
        const double a = line + 0.5 - std::fabs(d - thick);
        return a < 0 ? 0 : (a > 1 ? 1 : a);
    }
};

Rgba mix(Rgba a, Rgba b, double t)
{
    return rgb(roundByte(a.r + (b.r - a.r) * t), roundByte(a.g + (b.g - a.g) * t), roundByte(a.b + (b.b - a.b) * t));
}

void slot(Image &img, int x, int y, Rgba colour)
{
    img.fillRect(x, y, 35, 48, colour);
    img.set(x, y, PANEL);
    img.set(x + 34, y, PANEL);
    img.set(x, y + 47, PANEL);
    img.set(x + 34, y + 47, PANEL);
}

} // namespace

Image buildBackground(const ArtBook &)
{
    Image img(320, 240, TABLE);
    const Watermark mark;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            img.at(x, y) = mix(TABLE, INK, mark.coverage(x + 0.5, y + 0.5));
    // the deck panel, its bottom-right corner pixel table green
    img.fillRect(0, 0, 86, 54, PANEL);
    img.set(85, 53, TABLE);
    slot(img, 4, 3, STOCK_SLOT);
    // the foundation panel, its bottom-left corner pixel table green
    img.fillRect(137, 0, 183, 54, PANEL);
    img.set(137, 53, TABLE);
    for (int f = 0; f < 4; ++f)
        slot(img, 142 + 46 * f, 3, FOUNDATION_SLOT);
    return img;
}

Image buildLogo(const ArtBook &book)
{
    const Rgba KEY = rgb(0, 255, 0);
    Image img = book.render("logo", "", 50, 10);
    Image out = img;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 50; ++x) {
            if (img.at(x, y) != KEY)
                continue;
            bool near = false;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i)
                    if (img.inside(x + i, y + j) && img.at(x + i, y + j) != KEY &&
                        img.at(x + i, y + j) != rgb(0, 0, 0))
                        near = true;
            if (near)
                out.at(x, y) = rgb(0, 0, 0);
        }
    for (auto &p : out.pixels)
        p.a = 255;
    return out;
}

} // namespace artgen
