// The game at rest in its window, as a desktop runs it (sdl12-compat on SDL
// 2 under X11): it sleeps until an event comes. SDL 1.2's own wait would
// wake every 10 ms to look at its queue, and SDL 2's audio thread at every
// buffer, without anything on screen to tell.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <unistd.h>

#include "input.h"
#include "realWindow.h"
#include "session.h"
#include "shell.h"
#include "testSupport.h"
#include "windowScreen.h"

namespace {

class IdleWindow : public WindowFixture {};

TEST_F(IdleWindow, theGameAtRestSleepsUntilAnEvent)
{
    Game game(temp, x->display, {}, desktopCommand({"--deal", "26"}));
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    dealAskedFor(26);
    // at rest once the deal is on screen
    const Frame frame = window.waitFor(savedShot("idle"), expectedScreen(), 10000);
    ASSERT_EQ(frame.problem, "");
    ASSERT_EQ(differences(frame, expectedScreen()), 0) << "the deal is not on screen";
    const long long woken = wakeUpsOver(game.pid, 2000);
    ASSERT_GE(woken, 0) << game.describe();
    RecordProperty("idle_wake_ups_in_2_s", std::to_string(woken));
    // (a poll every 10 ms: 200)
    EXPECT_LT(woken, 20) << "wake-ups of the game's threads in 2 s at rest";
    window.xdotool("key Escape");
    EXPECT_TRUE(game.waitEnd(15000)) << game.describe();
}

// Once a move has started the clock, the panel's time is brought up to date
// once a second: the game wakes for that and for nothing else.
TEST_F(IdleWindow, whileTheClockRunsTheGameWakesOnlyToShowTheTime)
{
    Game game(temp, x->display, {}, desktopCommand({"--deal", "26"}));
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    window.xdotool("key l");
    Frame frame;
    for (long long deadline = nowMs() + 10000; nowMs() < deadline; usleep(100000)) {
        frame = window.shot(savedShot("idle-clock"));
        if (!frame.panel.empty() && frame.panel[0].rfind("Deal 26   Moves 1   Time 0:01", 0) == 0)
            break;
    }
    ASSERT_FALSE(frame.panel.empty()) << frame.problem;
    ASSERT_EQ(frame.panel[0], "Deal 26   Moves 1   Time 0:01") << "the clock does not show its second second";
    const long long woken = wakeUpsOver(game.pid, 2000);
    ASSERT_GE(woken, 0) << game.describe();
    RecordProperty("clock_wake_ups_in_2_s", std::to_string(woken));
    EXPECT_LT(woken, 20) << "wake-ups of the game's threads in 2 s with the clock running";
    window.xdotool("key Escape");
    EXPECT_TRUE(game.waitEnd(15000)) << game.describe();
}

} // namespace
