// The monotonic clock and the sleeps of the game's own code (the session's
// time played, the desktop's idle wait) on the test's clock: while
// fakeClock is set, CLOCK_MONOTONIC reads fakeTicks, a sleep moves fakeTicks
// on (calling delayHook, as SDL_Delay's double does), and a wait with no
// end asks waitHook to queue what ends it.
#pragma once

#include <functional>

// Queues the event a wait with no end is waiting for (moving the clock on
// to its time); returns false when nothing would ever come. The wait then
// returns 0 at once and sets waitedForever.
extern std::function<bool()> waitHook;
extern bool waitedForever;
