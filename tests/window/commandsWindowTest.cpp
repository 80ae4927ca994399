// The commands in the real program's scaled window, as a player gives them:
// `--deal N` deals game N and the title (read back from the X server) names
// it; Ctrl+Z undoes a turn of the stock and Ctrl+R deals the game again, the
// window showing each time what this process draws for the same keys; the
// game in progress is kept when the game ends and given back at the next
// start; Tab's new deal is taken back by U, even after a quit.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "input.h"
#include "realWindow.h"
#include "rules.h"
#include "session.h"
#include "shell.h"
#include "testSupport.h"
#include "windowScreen.h"

namespace {

// The same keys here, under the dummy driver.
void typeHere(SDLKey sym, int mod = 0)
{
    StdoutCapture quiet;
    pushAndDrain({keyEvent(SDL_KEYDOWN, sym, mod), keyEvent(SDL_KEYUP, sym, mod)});
}

class CommandsWindow : public WindowFixture {
protected:
    void expectWindowShowsOurScreen(const GameWindow &window, const std::string &name, const std::string &after)
    {
        std::string where;
        const Frame frame = window.waitFor(savedShot(name), expectedScreen(), 10000);
        ASSERT_EQ(frame.problem, "");
        EXPECT_EQ(differences(frame, expectedScreen(), &where), 0)
            << "after " << after << " the window differs first at " << where;
    }
};

TEST_F(CommandsWindow, ctrlZAndCtrlRInTheScaledWindowWithTheDealInTheTitle)
{
    const std::string dealTitle = "Klondike \xe2\x80\x94 deal 26";
    {
        Game game(temp, x->display, {}, desktopCommand({"--deal", "26"}));
        GameWindow window{x->display, ""};
        ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
        EXPECT_EQ(dealTitle, titleOf(window, dealTitle, 10000));

        dealAskedFor(26);
        expectWindowShowsOurScreen(window, "deal-26", "the deal of number 26");
        const std::vector<uint16_t> dealt = expectedScreen();

        window.xdotool("key l");
        typeHere(SDLK_l);
        ASSERT_EQ(1, table.isDeck);
        expectWindowShowsOurScreen(window, "deal-26-turned", "L");

        window.xdotool("key ctrl+z");
        typeHere(SDLK_z, KMOD_LCTRL);
        EXPECT_EQ(0, table.isDeck);
        EXPECT_EQ(dealt, expectedScreen());
        expectWindowShowsOurScreen(window, "deal-26-undone", "Ctrl+Z");

        // two turns, then the deal again: as dealt, still deal 26
        window.xdotool("key l sleep 0.1 key l sleep 0.1 key ctrl+r");
        typeHere(SDLK_l);
        typeHere(SDLK_l);
        typeHere(SDLK_r, KMOD_LCTRL);
        EXPECT_EQ(dealt, expectedScreen());
        expectWindowShowsOurScreen(window, "deal-26-restarted", "Ctrl+R");
        EXPECT_EQ(dealTitle, titleOf(window, dealTitle, 3000));

        // one turn stands when the game ends
        window.xdotool("key l");
        typeHere(SDLK_l);
        expectWindowShowsOurScreen(window, "deal-26-kept", "L");
        window.xdotool("key Escape");
        ASSERT_TRUE(game.waitEnd(15000)) << game.describe();
    }
    const std::vector<uint16_t> kept = expectedScreen();
    const std::vector<uint8_t> file = [&] {
        FILE *in = std::fopen((temp.path + "/state/klondike/saved-game").c_str(), "rb");
        std::vector<uint8_t> bytes;
        if (!in)
            return bytes;
        int c;
        while ((c = std::fgetc(in)) != EOF)
            bytes.push_back((uint8_t)c);
        std::fclose(in);
        return bytes;
    }();
    ASSERT_FALSE(file.empty()) << "no game was kept when the game ended";
    EXPECT_EQ(nullptr, checkSavedGame(file.data(), file.size()));

    // the next start with no number asked for gives the game back
    Game again(temp, x->display);
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << again.describe();
    EXPECT_EQ(dealTitle, titleOf(window, dealTitle, 10000));
    std::string where;
    const Frame frame = window.waitFor(savedShot("deal-26-given-back"), kept, 10000);
    EXPECT_EQ(differences(frame, kept, &where), 0) << "the game given back differs first at " << where;
    window.xdotool("key Escape");
    EXPECT_TRUE(again.waitEnd(15000)) << again.describe();
}

// Tab deals anew at once; U gives back the game before it, also after a quit
// right after the Tab, and Shift+U deals the new game again.
TEST_F(CommandsWindow, tabThenUGivesBackTheGameBeforeItEvenAfterAQuit)
{
    const std::string dealTitle = "Klondike \xe2\x80\x94 deal 26";
    Frame dealt;
    {
        Game game(temp, x->display, {}, desktopCommand({"--deal", "26"}));
        GameWindow window{x->display, ""};
        ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
        dealAskedFor(26);
        window.xdotool("key l");
        typeHere(SDLK_l);
        expectWindowShowsOurScreen(window, "tab-before", "L");
        const std::vector<uint16_t> before = expectedScreen();

        // the new deal (the clock's), whatever it is, is not the game before
        window.xdotool("key Tab");
        for (long long deadline = nowMs() + 10000; nowMs() < deadline;) {
            dealt = window.shot(savedShot("tab-dealt"));
            if (dealt.problem.empty() && differences(dealt, before) > 100)
                break;
            usleep(50000);
        }
        ASSERT_EQ("", dealt.problem);
        ASSERT_GT(differences(dealt, before), 100) << "Tab dealt nothing new";
        window.xdotool("key Escape");
        ASSERT_TRUE(game.waitEnd(15000)) << game.describe();
    }
    const std::vector<uint16_t> before = expectedScreen();

    Game again(temp, x->display);
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << again.describe();
    std::string where;
    Frame frame = window.waitFor(savedShot("tab-dealt-given-back"), dealt.pixels, 10000);
    EXPECT_EQ(differences(frame, dealt.pixels, &where), 0) << "the new deal kept differs first at " << where;
    window.xdotool("key u");
    expectWindowShowsOurScreen(window, "tab-undone", "U after Tab and a quit");
    EXPECT_EQ(dealTitle, titleOf(window, dealTitle, 10000));
    window.xdotool("key shift+u");
    frame = window.waitFor(savedShot("tab-redone"), dealt.pixels, 10000);
    EXPECT_EQ(differences(frame, dealt.pixels, &where), 0) << "Shift+U dealt otherwise, first at " << where;
    window.xdotool("key u");
    frame = window.waitFor(savedShot("tab-undone-again"), before, 10000);
    EXPECT_EQ(differences(frame, before, &where), 0) << "the second U differs first at " << where;
    window.xdotool("key Escape");
    EXPECT_TRUE(again.waitEnd(15000)) << again.describe();
}

} // namespace
