// Shared fixtures for the tests: a started game under the dummy drivers,
// captured standard output, the SDL call doubles and pixel probes.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
// SDL_Delay: recorded; really sleeps only while delayIsReal is set.
extern bool delayIsReal;
extern std::vector<Uint32> delayCalls;
// SDL_GetTicks: the next readings come from fixedTicks while it has any.
extern std::vector<Uint32> fixedTicks;
// A clock of the test's own, while fakeClock is set: SDL_GetTicks reads
// fakeTicks (once fixedTicks is empty) and SDL_Delay moves it on, then calls
// delayHook when one is set.
extern bool fakeClock;
extern Uint32 fakeTicks;
extern void (*delayHook)();
// SDL_UpdateRect: every call is recorded (and passed on).
struct UpdateRect { Sint32 x, y, w, h; };
extern std::vector<UpdateRect> updateRects;
// Every call of the three (their arguments, and the pixels an update
// sends) folded into one digest, and their number.
extern uint64_t sdlCallDigest;
extern unsigned long sdlCallCount;
// While set, the pixels are left out of the digest (for tests that play
// many whole games and read no digest).
extern bool digestSkipsPixels;
// Called (when set) on every SDL_UpdateRect after it is recorded, to look at
// the screen as it is sent to the display.
extern void (*updateRectHook)(const UpdateRect &rect);
}

// Sets the dummy drivers (if the environment has none) and runs initSystem
// once per process. Returns false if start-up failed.
bool startSystem();

// Starts the system and a new game with stdout captured and thrown away.
void startGame();

// Captures everything written to standard output (printf) between begin and end.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    std::string end();
private:
    int savedFd;
    std::string path;
    bool active;
};

// Standard output (the game's diagnostic lines) to /dev/null for as long as
// it lives: for runs too long to keep what they print.
class Silence {
public:
    Silence();
    ~Silence();
private:
    int saved;
};

// Splits text into lines (without their newlines).
std::vector<std::string> splitLines(const std::string &text);

// The colour of a pixel of a surface as 8-bit red, green, blue.
struct Rgb { int r, g, b; bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; } };
Rgb pixelAt(SDL_Surface *surface, int x, int y);
// A colour as it lands on the 16-bit screen (565, expanded back as SDL does).
Rgb onScreen(int r, int g, int b);

// The type of an event: a byte in SDL 1.2, wider in the browser's SDL,
// whose event numbers are its own.
typedef decltype(SDL_Event().type) EventType;

// Pushes joystick button events through SDL's queue and handles them with the
// real dispatch; pushes in batches so the 128-event queue never overflows.
SDL_Event buttonEvent(EventType type, int button);
// Mouse events at a point of the table (in its 320x240 pixels).
SDL_Event mouseButtonEvent(EventType type, int button, int x, int y);
SDL_Event mouseMotionEvent(int x, int y);
// A gamepad's stick axis and hat, from joystick 0.
SDL_Event padAxis(int axis, int value);
SDL_Event padHat(int value);
// A key's press or release, with the modifiers held.
SDL_Event keyEvent(EventType type, SDLKey key, int mod = 0);
void pushAndDrain(const std::vector<SDL_Event> &events);
void press(int button);    // down, then drain
void release(int button);  // up, then drain
void tap(int button);      // down and up
