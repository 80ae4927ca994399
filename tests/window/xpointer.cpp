/*
 * Reads the X server's current pointer image into a plain ARGB picture, and sets the pointer shown
 * over the root window. Each call opens and closes its own connection to the named display; only
 * the loaded XFixes library is kept between calls.
 */
#include "xpointer.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <dlfcn.h>

namespace {

// XFixes' image record as far as it is read here.
struct FixesImage {
    // The library's record is read through this layout, so the order and types of the fields must
    // match its own.
    short x, y;
    unsigned short width, height;
    unsigned short xhot, yhot;
    unsigned long serial;
    unsigned long *pixels;
};

} // namespace

PointerImage pointerImage(const std::string &display)
{
    PointerImage image;
    static void *fixes = dlopen("libXfixes.so.3", RTLD_NOW);
    if (!fixes)
        return image;
    typedef FixesImage *(*GetImage)(Display *);
    const GetImage get = (GetImage)dlsym(fixes, "XFixesGetCursorImage");
    Display *connection = get ? XOpenDisplay(display.c_str()) : nullptr;
    if (!connection)
        return image;
    if (FixesImage *fixesImage = get(connection)) {
        image.read = true;
        image.width = fixesImage->width;
        image.height = fixesImage->height;
        image.xhot = fixesImage->xhot;
        image.yhot = fixesImage->yhot;
        for (int i = 0; i < image.width * image.height; ++i) {
            // premultiplied as XFixes gives it
            const uint32_t p = (uint32_t)fixesImage->pixels[i];
            // Each unsigned long carries one pixel in its low 32 bits, alpha on top, even where
            // the type is 64 bits wide.
            const uint32_t a = p >> 24;
            // Divides the alpha back out, rounding to nearest: c 64 at alpha 128 gives (16320 +
            // 64) / 128 = 128. Alpha 0 gives 0 and avoids a division by zero.
            auto straight = [a](uint32_t c) { return a ? (c * 255 + a / 2) / a : 0; };
            image.argb.push_back(a << 24 | straight((p >> 16) & 255) << 16 | straight((p >> 8) & 255) << 8 |
                                 straight(p & 255));
        }
        XFree(fixesImage);
    }
    XCloseDisplay(connection);
    return image;
}

bool setDesktopPointer(const std::string &display)
{
    Display *connection = XOpenDisplay(display.c_str());
    if (!connection)
        return false;
    const ::Cursor arrow = XCreateFontCursor(connection, XC_left_ptr);
    XDefineCursor(connection, DefaultRootWindow(connection), arrow);
    // the arrow outlives this connection, as the X server's own
    XSetCloseDownMode(connection, RetainPermanent);
    XCloseDisplay(connection);
    return true;
}
