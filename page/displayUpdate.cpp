/* Display updates here are no-ops: the canvas shows what was drawn when the
   game next yields, and the browser paints it at its next display frame. A
   partial update is a frame of a slide, which would otherwise never be seen:
   it waits for the browser to paint that frame, as a display update waits
   for the screen. Whole-screen presentations need no wait: the game yields
   soon after each one (at the latest in its idle wait). */
#include <emscripten.h>

#include "page.h"

EM_ASYNC_JS(void, waitForDisplayFrame, (), {
    await new Promise(function(painted) { requestAnimationFrame(function() { painted(); }); });
})

extern "C" void __real_SDL_UpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 width,
                                      Uint32 height);

/* The wait then ends with a sleep: a wake-up from the display frame's wait
   alone is not the runtime's own, and should the game end before it next
   sleeps (START queued behind a slide), the page would never learn that it
   ended (no exit, no exit handler) or would see the exit as an error. */
void pageUpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 width, Uint32 height)
{
    __real_SDL_UpdateRect(surface, x, y, width, height);
    showCarriedCards();
    if (width < (Uint32)surface->w || height < (Uint32)surface->h) {
        waitForDisplayFrame();
        emscripten_sleep(0);
    }
}
