/* The browser's display update (SDL_UpdateRect replaced at link time, see
   pageUpdateRect in displayUpdate.cpp). It has a file of its own so that a
   test program that records the updates links its own double instead, and
   passes every update on to pageUpdateRect. */
#include "page.h"

extern "C" void __wrap_SDL_UpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 width,
                                      Uint32 height)
{
    pageUpdateRect(surface, x, y, width, height);
}
