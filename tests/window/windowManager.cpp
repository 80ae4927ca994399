#include "windowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "realWindow.h"

namespace {

// The atoms of a property of a window (empty when it has none).
std::vector<Atom> atomsOf(Display *x, Window window, const char *property)
{
    std::vector<Atom> atoms;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(x, window, XInternAtom(x, property, False), 0, 64, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        if (format == 32)
            for (unsigned long i = 0; i < count; ++i)
                atoms.push_back((Atom)((unsigned long *)data)[i]);
        XFree(data);
    }
    return atoms;
}

// A window manager that follows the desktop conventions names its check
// window on the root window.
bool managed(const std::string &display)
{
    Display *x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    const bool found = !atomsOf(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK").empty();
    XCloseDisplay(x);
    return found;
}

} // namespace

WindowManager::WindowManager(const std::string &display, const std::string &configHome)
{
    // openbox reads its fonts at start: where fontconfig's cache is missing
    // or stale (a machine just set up) it started without managing the
    // game's window for over a minute. The cache is brought up to date
    // first, which takes a moment only when it was not.
    std::system("fc-cache >/dev/null 2>&1");
    pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        execlp("openbox", "openbox", "--sm-disable", (char *)nullptr);
        _exit(127);
    }
    const long long deadline = nowMs() + 15000;
    while (nowMs() < deadline) {
        if (managed(display))
            return;
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            break;
        }
        usleep(50000);
    }
    failure = "openbox did not start managing the screen";
    stop();
}

void WindowManager::stop()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

bool fullScreenState(const std::string &display, unsigned long window)
{
    Display *x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    const Atom full = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
    bool found = false;
    for (Atom a : atomsOf(x, (Window)window, "_NET_WM_STATE"))
        found = found || a == full;
    XCloseDisplay(x);
    return found;
}
