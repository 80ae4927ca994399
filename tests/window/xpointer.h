// The X server's pointer image, read through XFixes (libXfixes comes with
// SDL 2, which sdl12-compat runs on; it is loaded at run time): what a
// player sees where the pointer is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PointerImage {
    bool read = false; // false where XFixes cannot be had
    int width = 0, height = 0, xhot = 0, yhot = 0;
    std::vector<uint32_t> argb; // straight (not premultiplied) alpha
    int opaque() const
    {
        int n = 0;
        for (uint32_t p : argb)
            n += (p >> 24) != 0;
        return n;
    }
};

PointerImage pointerImage(const std::string &display);

// Gives the display's desktop the arrow pointer that a desktop session sets
// (the bare X server's own is a cross), as xsetroot -cursor_name left_ptr.
// It lasts while any other client stays connected.
bool setDesktopPointer(const std::string &display);
