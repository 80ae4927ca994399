// The editable art: text files of palettes and pixel grids.
//
//   # a comment (only outside blocks)
//   palette NAME
//     C  R G B [A]   any words after the numbers are a description
//     C  transparent
//   end
//   sprite NAME [PALETTE]
//     one line of characters per pixel row, every line the same length
//   end
//
// Inside a sprite block each character is one pixel, looked up in the
// sprite's palette (or in one the generator chooses); leading and trailing
// blanks of a row are ignored, so rows may be indented.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "image.h"

namespace artgen {

struct Palette {
    std::string name;
    std::map<char, Rgba> colours;
};

struct Sprite {
    std::string name;
    std::string palette; // may be empty
    std::vector<std::string> rows;
    std::string where;   // file:line, for messages
    int width() const { return rows.empty() ? 0 : (int)rows[0].size(); }
    int height() const { return (int)rows.size(); }
};

class ArtBook {
public:
    // Reads every *.txt file of the folder, in name order. Returns false and
    // fills error on the first problem.
    bool load(const std::string &folder, std::string &error);

    const Sprite &sprite(const std::string &name) const;
    const Palette &palette(const std::string &name) const;
    bool hasSprite(const std::string &name) const { return sprites.count(name) != 0; }

    // The sprite's pixels through a palette (its own when name is empty).
    // Checks the size when width and height are given.
    Image render(const std::string &spriteName, const std::string &paletteName = "",
                 int width = -1, int height = -1) const;

private:
    bool loadFile(const std::string &path, std::string &error);
    std::map<std::string, Sprite> sprites;
    std::map<std::string, Palette> palettes;
};

// Stops the program with a message (the generator has no other error path).
[[noreturn]] void fail(const std::string &message);

} // namespace artgen
