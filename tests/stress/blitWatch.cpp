// The test double of SDL_UpperBlit (linked with --wrap): every blit the game
// makes is looked at before it is passed on.
#include <SDL.h>

#include "stressInvariants.h"

extern "C" {
int __real_SDL_UpperBlit(SDL_Surface *src, SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect);

int __wrap_SDL_UpperBlit(SDL_Surface *src, SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect)
{
    watchBlit(src, srcrect, dst);
    return __real_SDL_UpperBlit(src, srcrect, dst, dstrect);
}
}
