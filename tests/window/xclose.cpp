/*
 * Asks a window to close by sending it a WM_DELETE_WINDOW client message over a connection opened
 * for this one call.
 */
#include "xclose.h"

#include <X11/Xlib.h>
#include <cstring>

bool sendCloseRequest(const char *display, unsigned long window)
{
    Display *x = XOpenDisplay(display);
    if (!x)
        return false;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window)window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(x, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    // The empty event mask addresses the message to the client that created the window.
    const Status sent = XSendEvent(x, (Window)window, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
    return sent != 0;
}
