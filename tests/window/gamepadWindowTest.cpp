// A gamepad through the desktop's whole SDL stack: SDL 2 under sdl12-compat
// is given a virtual game controller in the game's own process (the window
// library's KLONDIKE_VIRTUAL_GAMEPAD), which the game finds as it finds a pad
// plugged in. Its d-pad, stick and buttons play a few moves, each read back
// from the window against what this process draws for the keys standing for
// the same buttons; at rest with the pad open the game sleeps (no wake-ups),
// and its start button ends the game, kept.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "input.h"
#include "realWindow.h"
#include "rules.h"
#include "session.h"
#include "shell.h"
#include "testSupport.h"
#include "windowScreen.h"

namespace {

// SDL's game-controller numbers.
enum { PAD_A = 0, PAD_B = 1, PAD_X = 2, PAD_Y = 3, PAD_START = 6, PAD_LEFT_SHOULDER = 9, PAD_DPAD_RIGHT = 14 };
enum { PAD_LEFT_X = 0 };

void typeHere(SDLKey sym)
{
    StdoutCapture quiet;
    pushAndDrain({keyEvent(SDL_KEYDOWN, sym), keyEvent(SDL_KEYUP, sym)});
}

class GamepadWindow : public WindowFixture {
protected:
    std::string pipe;

    // Changes of the virtual pad, handed to the game's reader of the pipe.
    bool send(const std::string &changes)
    {
        const int fd = open(pipe.c_str(), O_WRONLY);
        if (fd < 0)
            return false;
        const bool written = write(fd, changes.data(), changes.size()) == (ssize_t)changes.size();
        close(fd);
        return written;
    }
    bool tap(int button)
    {
        return send("button " + std::to_string(button) + " 1\nbutton " + std::to_string(button) + " 0\n");
    }
    void expectShown(const GameWindow &window, const std::string &name, const std::string &after)
    {
        std::string where;
        const Frame frame = window.waitFor(savedShot(name), expectedScreen(), 10000);
        ASSERT_EQ(frame.problem, "");
        EXPECT_EQ(differences(frame, expectedScreen(), &where), 0)
            << "after " << after << " the window differs first at " << where;
    }
};

TEST_F(GamepadWindow, aVirtualPadPlaysThroughSdl2AndTheGameSleepsWithItOpen)
{
    pipe = temp.path + "/gamepad";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    Game game(temp, x->display, {{"KLONDIKE_VIRTUAL_GAMEPAD", pipe}}, desktopCommand({"--deal", "26"}));
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    dealAskedFor(26);
    expectShown(window, "pad-dealt", "the deal");
    ASSERT_EQ(readFile(game.err), "") << "the pad was not attached";

    // the left shoulder: L, a card turned up
    ASSERT_TRUE(tap(PAD_LEFT_SHOULDER));
    typeHere(SDLK_l);
    ASSERT_EQ(table.isDeck, 1);
    expectShown(window, "pad-turned", "the left shoulder (L)");
    // the d-pad right, then the stick left: the cursor there and back
    ASSERT_TRUE(tap(PAD_DPAD_RIGHT));
    typeHere(SDLK_RIGHT);
    expectShown(window, "pad-right", "the d-pad right");
    ASSERT_TRUE(send("axis " + std::to_string(PAD_LEFT_X) + " -30000\naxis " + std::to_string(PAD_LEFT_X) + " 0\n"));
    typeHere(SDLK_LEFT);
    expectShown(window, "pad-left", "the stick left");
    // B lifts, X puts back, Y takes the waste card
    ASSERT_TRUE(tap(PAD_B));
    typeHere(SDLK_b);
    ASSERT_EQ(table.holding, 1);
    expectShown(window, "pad-lifted", "B");
    ASSERT_TRUE(tap(PAD_X));
    typeHere(SDLK_x);
    ASSERT_EQ(table.holding, 0);
    expectShown(window, "pad-put-back", "X");
    ASSERT_TRUE(tap(PAD_Y));
    typeHere(SDLK_y);
    ASSERT_EQ(table.holding, 1);
    expectShown(window, "pad-waste-taken", "Y");
    // A held: the card under the cursor shown whole, and again as it was
    ASSERT_TRUE(send("button " + std::to_string(PAD_A) + " 1\n"));
    ASSERT_TRUE(send("button " + std::to_string(PAD_A) + " 0\n"));
    typeHere(SDLK_a);
    expectShown(window, "pad-peeked", "A");

    // at rest with the pad open: asleep until an event
    const long long woken = wakeUpsOver(game.pid, 2000);
    ASSERT_GE(woken, 0);
    RecordProperty("idle_wake_ups_in_2_s_with_a_pad", std::to_string(woken));
    std::printf("[ note     ] %lld wake-ups of the game's threads in 2 s at rest with the pad open\n", woken);
    // (SDL 1.2's 10 ms poll: 200; SDL 2's own wait with a pad: a poll every millisecond)
    EXPECT_LT(woken, 20) << "wake-ups of the game's threads in 2 s at rest with a pad open";
    // and the pad is still heard after the rest
    ASSERT_TRUE(tap(PAD_X));
    typeHere(SDLK_x);
    expectShown(window, "pad-after-rest", "X after the rest");

    // start: the game ends, kept
    ASSERT_TRUE(tap(PAD_START));
    expectEndedKept(game, temp);
}

} // namespace
