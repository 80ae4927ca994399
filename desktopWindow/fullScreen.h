/* The window library's full screen, for the game's desktop host: the
   library is loaded ahead of SDL (not linked), so the host looks these
   calls up by name, and finds none where the game runs without it. */
#ifndef FULL_SCREEN_H
#define FULL_SCREEN_H

/* klondikeFullScreen(): 1 while the window is full screen, else 0.
   klondikeToggleFullScreen(): full screen on or off; returns 1 when it is
   now on, 0 when off, -1 when it cannot be changed. */
typedef int (*FullScreenCall)(void);
#define FULL_SCREEN_CALL "klondikeFullScreen"
#define TOGGLE_FULL_SCREEN_CALL "klondikeToggleFullScreen"

#endif
