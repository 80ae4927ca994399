/* What the browser's SDL headers declare but leave to the program. */
#include <string.h>

#include <SDL.h>

extern "C" void *SDL_memset(void *target, int value, size_t length)
{
    return memset(target, value, length);
}
