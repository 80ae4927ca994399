/* The desktop's display going away under the game (the session ends, the X
   server stops, a forwarded display drops). Xlib's own answer is to call
   exit, whose exit handler (the console's hand-over) then shuts SDL down
   over the dead connection: SDL 2 under sdl12-compat waits there for an
   answer that never comes, spinning. The game ends here instead, at once:
   its diagnostics flushed, one line said, and a failure status, with no exit
   handler run.

   Xlib is the runtime's (SDL 1.2 and SDL 2 both load it): it is looked up,
   not linked, and with another video driver nothing is done. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "desktop.h"
#include "session.h"

struct _XDisplay;
typedef int (*IoErrorHandler)(struct _XDisplay *display);
typedef IoErrorHandler (*SetIoErrorHandlerCall)(IoErrorHandler handler);

static int endOnLostDisplay(struct _XDisplay *display)
{
    (void)display;
    keepGameInProgress();
    fflush(stdout);
    const char *name = getenv("DISPLAY");
    fprintf(stderr, "klondike: the X display went away (DISPLAY=%s): the game ends\n", name ? name : "");
    _exit(EXIT_FAILURE);
}

void watchDisplay()
{
    char driver[16];
    if (!SDL_VideoDriverName(driver, sizeof driver) || strcmp(driver, "x11") != 0)
        return;
    void *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib)
        return;
    SetIoErrorHandlerCall setHandler = (SetIoErrorHandlerCall)dlsym(xlib, "XSetIOErrorHandler");
    if (setHandler)
        setHandler(endOnLostDisplay);
    dlclose(xlib);
}
