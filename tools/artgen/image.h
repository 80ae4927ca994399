// An RGBA image in memory, 8 bits per channel, origin top left.
#pragma once

#include <cstdint>
#include <vector>

namespace artgen {

struct Rgba {
    uint8_t r, g, b, a;
    // Alpha counts too, so two fully transparent pixels with different colours are unequal.
    bool operator==(const Rgba &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba &o) const { return !(*this == o); }
};

// Only the low eight bits of each value are kept, so callers must stay within 0 to 255: 256 would
// come out as 0.
inline Rgba rgb(int r, int g, int b, int a = 255)
{
    return Rgba{(uint8_t)r, (uint8_t)g, (uint8_t)b, (uint8_t)a};
}

const Rgba TRANSPARENT = {0, 0, 0, 0};

// Pixels are stored row by row, width * height of them, so changing one of the three fields alone
// breaks the indexing. No bounds are checked by at, while set drops points outside, which is how
// fillRect and paste clip.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    Image() = default;
    Image(int w, int h, Rgba fill = TRANSPARENT) : width(w), height(h), pixels((size_t)w * h, fill) {}

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgba &at(int x, int y) { return pixels[(size_t)y * width + x]; }
    const Rgba &at(int x, int y) const { return pixels[(size_t)y * width + x]; }
    void set(int x, int y, Rgba c)
    {
        if (inside(x, y))
            at(x, y) = c;
    }
    void fillRect(int x, int y, int w, int h, Rgba c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                set(i, j, c);
    }
    // Copies (replaces, alpha included) another image onto this one.
    void paste(const Image &src, int x, int y)
    {
        for (int j = 0; j < src.height; ++j)
            for (int i = 0; i < src.width; ++i)
                set(x + i, y + j, src.at(i, j));
    }
    // Draws another image over this one, blending by the source's alpha.
    void blend(const Image &src, int x, int y);
    Image rotated180() const
    {
        Image out(width, height);
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i)
                out.at(width - 1 - i, height - 1 - j) = at(i, j);
        return out;
    }
    // The result has the full w x h size; parts outside the source stay transparent, so the
    // rectangle may overhang the edges.
    Image crop(int x, int y, int w, int h) const
    {
        Image out(w, h);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (inside(x + i, y + j))
                    out.at(i, j) = at(x + i, y + j);
        return out;
    }
};

// Source-over blend of one pixel, in integers.
inline Rgba blendPixel(Rgba dst, Rgba src)
{
    if (src.a == 255)
        return src;
    if (src.a == 0)
        return dst;
    const int a = src.a;
    const int outA = a + dst.a * (255 - a) / 255;
    if (outA == 0)
        return TRANSPARENT;
    // The destination counts by its own alpha times the share the source leaves uncovered, and
    // outA / 2 rounds to nearest. Source 200 at alpha 128 over an opaque 100: outA is 255, and
    // (25600 + 12700 + 127) / 255 gives 150.
    auto mix = [&](int s, int d) { return (s * a + d * dst.a * (255 - a) / 255 + outA / 2) / outA; };
    return rgb(mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA);
}

inline void Image::blend(const Image &src, int x, int y)
{
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i)
            if (inside(x + i, y + j))
                at(x + i, y + j) = blendPixel(at(x + i, y + j), src.at(i, j));
}

} // namespace artgen
