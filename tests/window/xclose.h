// The close request that a window manager sends when a window's close button
// is clicked (WM_DELETE_WINDOW), sent to a window of a display.
#pragma once

bool sendCloseRequest(const char *display, unsigned long window);
