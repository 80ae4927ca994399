// A small window manager from Debian (openbox) on a display of our own, as
// a desktop has one: it grants a window full screen when asked and resizes
// windows within the sizes they allow.
#pragma once

#include <string>
#include <sys/types.h>

struct WindowManager {
    pid_t pid = -1;
    std::string failure;

    // Started with the settings of a folder of its own (configHome), so
    // that no user's settings apply; ready once it manages the screen.
    WindowManager(const std::string &display, const std::string &configHome);
    void stop();
    ~WindowManager() { stop(); }
};

// Whether a window's _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN.
bool fullScreenState(const std::string &display, unsigned long window);
