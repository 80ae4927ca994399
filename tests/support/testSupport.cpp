/*
 * Stands between the game and SDL in the tests: delays, clock reads and screen updates are caught
 * through the linker's __wrap_ and __real_ names, recorded in global lists and folded into a
 * running digest. Other helpers start the system once per process, capture standard output, read
 * pixels back and build events, which pushAndDrain() sends through SDL's queue to drainEvents().
 * The globals carry over from one test to the next unless reset.
 */
#include "testSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include "page.h"
#elif !defined(KLONDIKE_PLATFORM_CONSOLE)
#include "desktop.h"
#endif
#include "render.h"
#include "shell.h"

extern "C" {
bool delayIsReal = false;
std::vector<Uint32> delayCalls;
std::vector<Uint32> fixedTicks;
std::vector<UpdateRect> updateRects;
void (*updateRectHook)(const UpdateRect &rect) = 0;
bool fakeClock = false;
Uint32 fakeTicks = 0;
void (*delayHook)() = 0;

void __real_SDL_Delay(Uint32 ms);
Uint32 __real_SDL_GetTicks(void);
void __real_SDL_UpdateRect(SDL_Surface *s, Sint32 x, Sint32 y, Uint32 w, Uint32 h);

uint64_t sdlCallDigest = 14695981039346656037ull;
bool digestSkipsPixels = false;
unsigned long sdlCallCount = 0;

// FNV-1a over the eight bytes, lowest first. The result depends on order, so the same calls in
// another sequence give another digest.
static void digest(uint64_t value)
{
    for (int i = 0; i < 8; ++i) {
        sdlCallDigest ^= (value >> (8 * i)) & 0xff;
        sdlCallDigest *= 1099511628211ull;
    }
}

// The pixels an update sends, clipped to the surface.
static void digestPixels(SDL_Surface *s, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    if (!s || !s->pixels)
        return;
    const int bytes = s->format->BytesPerPixel;
    // The loop bounds do the clipping: x -3 with w 10 visits columns 0 to 6.
    for (Sint32 row = y < 0 ? 0 : y; row < y + (Sint32)h && row < s->h; ++row)
        for (Sint32 col = x < 0 ? 0 : x; col < x + (Sint32)w && col < s->w; ++col) {
            uint64_t pixel = 0;
            std::memcpy(&pixel, (const Uint8 *)s->pixels + row * s->pitch + col * bytes, (size_t)bytes);
            digest(pixel);
        }
}

void __wrap_SDL_Delay(Uint32 ms)
{
    ++sdlCallCount;
    // The bits above the low 32 mark the kind of call, so a delay cannot digest like a clock read.
    digest(0x100000000ull | ms);
    delayCalls.push_back(ms);
    if (fakeClock) {
        // Time moves before the hook runs, so the hook sees the clock as it stands after the
        // delay.
        fakeTicks += ms;
        if (delayHook)
            delayHook();
    }
    if (delayIsReal)
        __real_SDL_Delay(ms);
}

// Answers from fixedTicks while it lasts, then from the fake clock, then from SDL. The call is
// digested but not the time returned, so real time does not make the digest vary.
Uint32 __wrap_SDL_GetTicks(void)
{
    ++sdlCallCount;
    digest(0x200000000ull);
    if (!fixedTicks.empty()) {
        Uint32 t = fixedTicks.front();
        fixedTicks.erase(fixedTicks.begin());
        return t;
    }
    if (fakeClock)
        return fakeTicks;
    return __real_SDL_GetTicks();
}

void __wrap_SDL_UpdateRect(SDL_Surface *s, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    ++sdlCallCount;
    digest(0x300000000ull);
    // Four 16-bit fields in one value. The Uint16 casts stop a negative x or y from spreading its
    // sign bits over the others: -1 becomes 0xffff.
    digest(((uint64_t)(Uint16)x << 48) | ((uint64_t)(Uint16)y << 32) | ((uint64_t)(Uint16)w << 16) | (Uint16)h);
    if (!digestSkipsPixels)
        digestPixels(s, x, y, w, h);
    updateRects.push_back(UpdateRect{x, y, (Sint32)w, (Sint32)h});
    // The hook gets a reference into updateRects, so it must not use it after growing or clearing
    // the list.
    if (updateRectHook)
        updateRectHook(updateRects.back());
#ifdef __EMSCRIPTEN__
    pageUpdateRect(s, x, y, w, h); // the browser's own, which lets the page paint a slide
#else
    __real_SDL_UpdateRect(s, x, y, w, h);
#endif
}
}

bool startSystem()
{
    // -1 means not tried yet, 0 failed, 1 started; a failure is remembered and not tried again.
    static int started = -1;
    if (started < 0) {
        // The last argument 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // the host's callbacks, as its hostPrepare hands them in
#ifdef __EMSCRIPTEN__
        pageAttach();
#elif !defined(KLONDIKE_PLATFORM_CONSOLE)
        desktopAttach();
#endif
        StdoutCapture quiet;
        started = initSystem() ? 1 : 0;
        quiet.end();
    }
    return started == 1;
}

void startGame()
{
    if (!startSystem())
        abort();
    StdoutCapture quiet;
    startNewGame();
    quiet.end();
}

StdoutCapture::StdoutCapture() : savedFd(-1), active(true)
{
    // Text buffered earlier must reach the old output before descriptor 1 is redirected.
    fflush(stdout);
    char name[] = "/tmp/klondike-stdout-XXXXXX";
    int fd = mkstemp(name);
    path = name;
    savedFd = dup(1);
    dup2(fd, 1);
    close(fd);
}

StdoutCapture::~StdoutCapture()
{
    if (active)
        end();
}

// The flush must come before descriptor 1 is put back, or captured text would land on the real
// output. A second call returns an empty text, so the destructor does nothing after an explicit
// end().
std::string StdoutCapture::end()
{
    if (!active)
        return std::string();
    active = false;
    fflush(stdout);
    dup2(savedFd, 1);
    close(savedFd);
    std::string text;
    if (FILE *f = fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        fclose(f);
    }
    unlink(path.c_str());
    return text;
}

Silence::Silence()
{
    std::fflush(stdout);
    saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
}

Silence::~Silence()
{
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
}

std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // Keeps a last line that has no newline, while a final newline adds no empty entry.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

Rgb pixelAt(SDL_Surface *surface, int x, int y)
{
    SDL_LockSurface(surface);
    const Uint8 bpp = surface->format->BytesPerPixel;
    // Rows lie pitch bytes apart, which can be more than width times bpp. The caller keeps x and y
    // inside the surface.
    const Uint8 *p = (const Uint8 *)surface->pixels + y * surface->pitch + x * bpp;
    Uint32 value = 0;
    switch (bpp) {
    case 1: value = *p; break;
    case 2: value = *(const Uint16 *)p; break;
    case 3: value = p[0] | (p[1] << 8) | (p[2] << 16); break;
    default: value = *(const Uint32 *)p; break;
    }
    SDL_UnlockSurface(surface);
    Uint8 r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return Rgb{r, g, b};
}

// Sends the colour through the screen's format and back, so it is rounded just as a colour read by
// pixelAt() is. The screen must exist already.
Rgb onScreen(int r, int g, int b)
{
    Uint32 value = SDL_MapRGB(screen->format, r, g, b);
    Uint8 rr, gg, bb;
    SDL_GetRGB(value, screen->format, &rr, &gg, &bb);
    return Rgb{rr, gg, bb};
}

// Zeroing first gives the fields not set here a fixed value; the pressed state follows from the
// type.
SDL_Event buttonEvent(EventType type, int button)
{
    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    event.type = type;
    event.jbutton.type = type;
    event.jbutton.which = 0;
    event.jbutton.button = (Uint8)button;
    event.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event padAxis(int axis, int value)
{
    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.type = SDL_JOYAXISMOTION;
    event.jaxis.which = 0;
    event.jaxis.axis = (Uint8)axis;
    event.jaxis.value = (Sint16)value;
    return event;
}

SDL_Event padHat(int value)
{
    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    event.type = SDL_JOYHATMOTION;
    event.jhat.type = SDL_JOYHATMOTION;
    event.jhat.which = 0;
    event.jhat.hat = 0;
    event.jhat.value = (Uint8)value;
    return event;
}

SDL_Event keyEvent(EventType type, SDLKey key, int mod)
{
    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = (SDLMod)mod;
    return event;
}

SDL_Event mouseButtonEvent(EventType type, int button, int x, int y)
{
    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    event.type = type;
    event.button.type = type;
    event.button.button = (Uint8)button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = (Uint16)x;
    event.button.y = (Uint16)y;
    return event;
}

SDL_Event mouseMotionEvent(int x, int y)
{
    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = (Uint16)x;
    event.motion.y = (Uint16)y;
    return event;
}

// Queues at most 64 events between drains, because SDL's queue has a fixed size and a push fails
// when it is full: 150 events go as 64, 64 and 22.
void pushAndDrain(const std::vector<SDL_Event> &events)
{
    size_t i = 0;
    while (i < events.size()) {
        for (int n = 0; n < 64 && i < events.size(); ++n, ++i) {
            SDL_Event e = events[i];
            SDL_PushEvent(&e);
        }
        drainEvents();
    }
}

void press(int button) { pushAndDrain({buttonEvent(SDL_JOYBUTTONDOWN, button)}); }
void release(int button) { pushAndDrain({buttonEvent(SDL_JOYBUTTONUP, button)}); }
// Two separate drains, so the press is dispatched before the release is queued.
void tap(int button)
{
    press(button);
    release(button);
}
