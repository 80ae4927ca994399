// A launcher of the test's own at /usr/gp2x/gp2xmenu, seen only by one child
// process: /usr is overlaid inside a private mount namespace (a user
// namespace as well where plain ones are not permitted), so the machine's
// own /usr is never touched.
#pragma once

#include <string>

struct LauncherNamespace {
    std::string mountDir, upper, upperGp2x, work, script, overlayOptions, scriptText;
    std::string uidMap, gidMap;

    // Everything worked out before the fork: the overlay lives below `dir`
    // (an empty directory the caller makes), and the launcher is a shell
    // script with this body.
    static LauncherNamespace plan(const std::string &dir, const std::string &scriptBody);

    // In the child, before exec: enters the namespace and lays the launcher.
    // Returns an empty text on success, else what failed.
    std::string enter() const;
};

// Writes the whole text to a file descriptor, as far as it takes it.
void writeAll(int fd, const std::string &text);
