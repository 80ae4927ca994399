/* The runtime's SDL 2, looked up, not linked: under sdl12-compat (the
   desktop's runtime, SDL 1.2 on SDL 2) SDL 2 is loaded already, and the
   desktop's window and the game reach a few of its calls here; under
   classic SDL 1.2 there is none. Shared by the window library and the
   desktop's host, which are built apart (the one is loaded ahead of SDL,
   the other is the game). */
#ifndef SDL2_LOOKUP_H
#define SDL2_LOOKUP_H

#include <dlfcn.h>
#include <string.h>

/* A looked-up address copied into a call's type. */
template <typename Call> inline Call callAt(void *symbol)
{
    Call call;
    memcpy(&call, &symbol, sizeof call);
    return call;
}

/* A call of the loaded SDL 2, or 0 where there is none. */
template <typename Call> inline Call sdl2Call(const char *name)
{
    void *sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!sdl2)
        return callAt<Call>(0);
    void *symbol = dlsym(sdl2, name);
    /* the runtime keeps SDL 2 loaded until the process ends */
    dlclose(sdl2);
    return callAt<Call>(symbol);
}

/* A call of sdl12-compat's own (SDL12COMPAT_GetWindow), or 0. */
template <typename Call> inline Call compatCall(const char *name)
{
    return callAt<Call>(dlsym(RTLD_DEFAULT, name));
}

#endif
