// The three images of the game and the preview sheet.
#pragma once

#include "artsource.h"
#include "image.h"

namespace artgen {

Image buildCardSheet(const ArtBook &book); // 142 x 204 RGBA
Image buildBackground(const ArtBook &book); // 320 x 240, opaque
Image buildLogo(const ArtBook &book);       // 50 x 10, opaque, key green

// A zoomed sheet of all three, with a table laid out as the game draws it.
Image buildPreview(const Image &sheet, const Image &background, const Image &logo);

// Parts of the preview, for a closer look (artgen --parts DIR).
Image zoom(const Image &src, int factor, bool grid, bool checker);
Image cardGallery(const Image &sheet); // all 52 cards as the game draws them
Image mockTable(const Image &sheet, const Image &background, const Image &logo);

// The desktop's application icon, size x size (16 to 256), RGBA.
Image buildIcon(const Image &sheet, int size);

// One card as the game draws it, 36 x 49 over transparency (num < 0: the back).
Image cardPicture(const Image &sheet, int kind, int num);

// The page's icons, opaque squares: the app's icon of the given side (a
// multiple of 64), the maskable one with everything that matters inside
// the middle 80 % circle, and the favicon (64 x 64).
Image appIcon(const Image &sheet, int side);
Image maskableIcon(const Image &sheet, int side);

} // namespace artgen
