/*
 * Reads text art files into named palettes and sprites, and turns a sprite into an image by
 * looking up each of its characters in a palette. Loading comes first and reports bad input
 * through an error string and a false result; the lookups and rendering that follow end the
 * program instead. A sprite refers to its palette by name only, resolved when it is rendered, so
 * the two may stand in different files and in either order.
 */
#include "artsource.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace artgen {

// Does not return. The lookups below rely on that: after a failed find they would otherwise go on
// to dereference the end iterator.
void fail(const std::string &message)
{
    std::fprintf(stderr, "artgen: %s\n", message.c_str());
    std::exit(1);
}

// Dropping '\r' as well lets files with CR LF line ends load; without it the carriage return would
// count as a pixel of each sprite row.
static std::string trim(const std::string &s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r'))
        --b;
    return s.substr(a, b - a);
}

// Digits only, so an empty word, "-1" and "+5" are all refused. That is why the colour check
// further down tests the upper bound alone.
static bool isNumber(const std::string &s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ArtBook::load(const std::string &folder, std::string &error)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back(entry.path().string());
    if (ec) {
        error = "cannot read " + folder + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting makes the same folder load the same way each time,
    // so that a duplicate name is reported at the same place.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        error = "no .txt art files in " + folder;
        return false;
    }
    for (const auto &f : files)
        if (!loadFile(f, error))
            return false;
    return true;
}

// A line-by-line state machine: outside a block it expects a header, inside one it collects
// entries or rows until "end". A finished block is stored only at its "end"; blocks stored before
// an error stay in the book.
bool ArtBook::loadFile(const std::string &path, std::string &error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    const std::string shortName = std::filesystem::path(path).filename().string();
    enum { NONE, PALETTE, SPRITE } state = NONE;
    Palette pal;
    Sprite spr;
    std::string line;
    int number = 0;
    auto where = [&]() { return shortName + ":" + std::to_string(number); };
    while (std::getline(in, line)) {
        ++number;
        const std::string t = trim(line);
        if (state == NONE) {
            // Comments are recognised only between blocks. Inside a block '#' and ';' are ordinary
            // characters that can name a colour or be a pixel.
            if (t.empty() || t[0] == '#' || t[0] == ';')
                continue;
            std::istringstream words(t);
            std::string keyword, name, extra;
            words >> keyword >> name >> extra;
            if (keyword == "palette" && !name.empty()) {
                pal = Palette();
                pal.name = name;
                state = PALETTE;
            } else if (keyword == "sprite" && !name.empty()) {
                spr = Sprite();
                spr.name = name;
                spr.palette = extra;
                // Keeps the place of the header, such as "cards.txt:12", so that errors found
                // later in rendering can still point into the art file.
                spr.where = where();
                state = SPRITE;
            } else {
                error = where() + ": expected 'palette NAME' or 'sprite NAME [PALETTE]'";
                return false;
            }
            continue;
        }
        // Tested before palette entries and sprite rows, so a row that reads exactly "end" closes
        // the sprite and cannot be a pixel row.
        if (t == "end") {
            if (state == PALETTE) {
                // Names are shared by all files of the folder, so this also catches a palette
                // repeated in another file.
                if (palettes.count(pal.name)) {
                    error = where() + ": palette " + pal.name + " defined twice";
                    return false;
                }
                palettes[pal.name] = pal;
            } else {
                if (spr.rows.empty()) {
                    error = where() + ": sprite " + spr.name + " has no rows";
                    return false;
                }
                if (sprites.count(spr.name)) {
                    error = where() + ": sprite " + spr.name + " defined twice";
                    return false;
                }
                sprites[spr.name] = spr;
            }
            state = NONE;
            continue;
        }
        if (state == PALETTE) {
            if (t.empty())
                continue;
            std::istringstream words(t);
            std::string key, a, b, c, d;
            words >> key >> a >> b >> c >> d;
            if (key.size() != 1) {
                error = where() + ": a palette entry starts with one character";
                return false;
            }
            Rgba colour;
            if (a == "transparent") {
                colour = TRANSPARENT;
            } else if (isNumber(a) && isNumber(b) && isNumber(c)) {
                // Alpha may be left out and is then 255, fully opaque: "k 0 0 0" is solid black.
                const int alpha = isNumber(d) ? std::atoi(d.c_str()) : 255;
                const int r = std::atoi(a.c_str()), g = std::atoi(b.c_str()), bl = std::atoi(c.c_str());
                if (r > 255 || g > 255 || bl > 255 || alpha > 255) {
                    error = where() + ": colour values are 0 to 255";
                    return false;
                }
                colour = rgb(r, g, bl, alpha);
            } else {
                error = where() + ": expected 'C R G B [A]' or 'C transparent'";
                return false;
            }
            // Within one palette a character listed twice keeps its last colour, unlike a repeated
            // palette name, which is an error.
            pal.colours[key[0]] = colour;
            continue;
        }
        // a sprite row
        if (t.empty()) {
            error = where() + ": empty row in sprite " + spr.name;
            return false;
        }
        // The first row sets the width for the whole sprite, which lets rendering index every row
        // up to that width. The line has been trimmed by now, so blanks at either edge are not
        // counted as pixels.
        if (!spr.rows.empty() && t.size() != spr.rows[0].size()) {
            error = where() + ": row of " + std::to_string(t.size()) + " pixels in sprite " + spr.name +
                    ", whose first row has " + std::to_string(spr.rows[0].size());
            return false;
        }
        spr.rows.push_back(t);
    }
    // Without this check a file that lacks its last "end" would silently lose that block.
    if (state != NONE) {
        error = shortName + ": block not closed by 'end' at the end of the file";
        return false;
    }
    return true;
}

const Sprite &ArtBook::sprite(const std::string &name) const
{
    auto it = sprites.find(name);
    if (it == sprites.end())
        fail("missing sprite " + name);
    return it->second;
}

const Palette &ArtBook::palette(const std::string &name) const
{
    auto it = palettes.find(name);
    if (it == palettes.end())
        fail("missing palette " + name);
    return it->second;
}

// An empty paletteName selects the palette named in the sprite's header; a given one overrides it,
// so one drawing can be rendered in several colourings. A negative width or height means that side
// is not checked.
Image ArtBook::render(const std::string &spriteName, const std::string &paletteName, int width,
                      int height) const
{
    const Sprite &s = sprite(spriteName);
    const std::string palName = paletteName.empty() ? s.palette : paletteName;
    if (palName.empty())
        fail(s.where + ": sprite " + s.name + " names no palette");
    const Palette &p = palette(palName);
    if ((width >= 0 && s.width() != width) || (height >= 0 && s.height() != height))
        fail(s.where + ": sprite " + s.name + " is " + std::to_string(s.width()) + "x" +
             std::to_string(s.height()) + ", expected " + std::to_string(width) + "x" +
             std::to_string(height));
    Image img(s.width(), s.height());
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const char c = s.rows[y][x];
            auto it = p.colours.find(c);
            // A character without a colour ends the program rather than leaving a hole;
            // see-through pixels need a palette entry marked transparent.
            if (it == p.colours.end())
                fail(s.where + ": sprite " + s.name + " row " + std::to_string(y) + " uses '" +
                     std::string(1, c) + "', which palette " + palName + " does not have");
            img.at(x, y) = it->second;
        }
    return img;
}

} // namespace artgen
