/* The browser's display update (SDL_UpdateRect replaced at link time, see
   webUpdateRect in web.cpp). It has a file of its own so that a test
   program that records the updates links its own double instead, and
   passes every update on to webUpdateRect. */
#include "platform.h"

extern "C" void __wrap_SDL_UpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 width,
                                      Uint32 height)
{
    webUpdateRect(surface, x, y, width, height);
}
