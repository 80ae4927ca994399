// The panel beside or below the table, read back from the real window: the
// deal, the moves and the time as played, and a won game in full screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "input.h"
#include "realWindow.h"
#include "session.h"
#include "shell.h"
#include "tableLayout.h"
#include "testSupport.h"
#include "windowManager.h"
#include "windowScreen.h"

namespace {

// Screenshots until the panel's first line is as expected (or begins so,
// with prefix), for up to the time given; the last frame.
Frame waitForPanel(const GameWindow &window, const std::string &path, const std::string &first, bool prefix,
                   int ms, bool letterbox = false)
{
    Frame frame;
    for (long long deadline = nowMs() + ms; nowMs() < deadline; usleep(100000)) {
        frame = window.shot(path, letterbox);
        if (frame.problem.empty() && !frame.panel.empty() &&
            (prefix ? frame.panel[0].rfind(first, 0) == 0 : frame.panel[0] == first))
            break;
    }
    return frame;
}

class StatusWindow : public WindowFixture {};

TEST_F(StatusWindow, thePanelShowsTheDealTheMovesAndTheTimeAsPlayed)
{
    Game game(temp, x->display, {}, desktopCommand({"--deal", "26"}));
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    const std::string shot = savedShot("status");
    // (1280x1024: the panel lies below the table, its state on one line)
    Frame frame = waitForPanel(window, shot, "Deal 26   Moves 0   Time 0:00", false, 10000);
    ASSERT_EQ(frame.problem, "");
    ASSERT_EQ(frame.panelText(), "Deal 26   Moves 0   Time 0:00\n");
    // a card turned from the stock is a move; the clock starts with it
    window.xdotool("key l");
    frame = waitForPanel(window, shot, "Deal 26   Moves 1   Time 0:0", true, 10000);
    ASSERT_EQ(frame.panel.at(0).substr(0, 28), "Deal 26   Moves 1   Time 0:0") << frame.panelText();
    // the time goes on while nothing is pressed
    const std::string first = frame.panel[0];
    for (long long deadline = nowMs() + 5000; nowMs() < deadline && frame.panel.at(0) == first; usleep(100000))
        frame = window.shot(shot);
    EXPECT_NE(frame.panel.at(0), first) << "the time shown did not change in 5 s";
    EXPECT_EQ(frame.panel.at(0).substr(0, 25), "Deal 26   Moves 1   Time ");
    window.xdotool("key l");
    frame = waitForPanel(window, shot, "Deal 26   Moves 2", true, 10000);
    EXPECT_EQ(frame.panel.at(0).substr(0, 17), "Deal 26   Moves 2") << frame.panelText();
    window.xdotool("key Escape");
    EXPECT_TRUE(game.waitEnd(15000)) << game.describe();
}

// A kept game one card from the win: R sends it up, and the full screen's
// panel says the game is won and names the keys that go on.
// Kept as the game in progress of deal 26: every card up but the clubs
// from `left` on, each on a column of its own.
void keepGameOfClubsLeft(const std::string &folder, int left)
{
    dealAskedFor(26);
    static const char *const ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "T", "J", "Q", "K"};
    Layout won;
    for (int f = 0; f < 4; ++f)
        for (int rank = 0; rank < 13; ++rank)
            if (f < 3 || rank < left)
                won.foundations[f].push_back(std::string(ranks[rank]) + "HDSC"[f]);
    for (int rank = left; rank < 13; ++rank)
        won.columns[12 - rank] = {std::string(ranks[rank]) + "C"};
    won.fillColumns = {};
    layTable(won);
    const uint8_t *bytes = nullptr;
    const size_t size = encodeGameInProgress(&bytes);
    ASSERT_GT(size, 0u);
    std::filesystem::create_directories(folder + "/state/klondike");
    std::ofstream(folder + "/state/klondike/saved-game", std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes), (std::streamsize)size);
}

TEST_F(StatusWindow, aWonGameIsShownInFullScreen)
{
    keepGameOfClubsLeft(temp.path, 12);

    WindowManager manager(x->display, temp.path + "/config");
    if (!manager.failure.empty())
        GTEST_SKIP() << manager.failure;
    Game game(temp, x->display, {}, desktopCommand({"--fullscreen"}));
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    const std::string shot = savedShot("won-full-screen");
    // the kept game given back, every card face up: its one line is the
    // finish offered, told until the next step
    Frame frame = waitForPanel(window, shot, "Every card is face up", true, 10000, true);
    ASSERT_EQ(frame.problem, "");
    ASSERT_EQ(frame.panel.at(0).substr(0, 21), "Every card is face up") << "the kept game is not given back";
    window.xdotool("key r");
    frame = waitForPanel(window, shot, "Won! 1 move, 0:0", true, 10000, true);
    ASSERT_EQ(frame.panel.size(), 1u) << frame.panelText();
    EXPECT_EQ(frame.panel[0].substr(0, 16), "Won! 1 move, 0:0");
    EXPECT_NE(frame.panel[0].find("Tab: new deal  Ctrl+R: restart"), std::string::npos) << frame.panel[0];
    EXPECT_EQ(frame.scale, 4) << "the largest whole scale with the panel's line below the table";
    window.xdotool("key Return");
    EXPECT_TRUE(game.waitEnd(15000)) << game.describe();
}

// Set to finish by itself, the kept game with three cards face up on the
// table is won with no key pressed: the finish sends the jack up, and the
// game's own auto-play the queen and the king after it.
TEST_F(StatusWindow, theFinishStartsByItselfWhenSetTo)
{
    keepGameOfClubsLeft(temp.path, 10);
    WindowManager manager(x->display, temp.path + "/config");
    if (!manager.failure.empty())
        GTEST_SKIP() << manager.failure;
    Game game(temp, x->display, {}, desktopCommand({"--fullscreen", "--auto-finish"}));
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    const Frame frame = waitForPanel(window, savedShot("finished-by-itself"), "Won! 1 move,", true, 15000, true);
    ASSERT_EQ(frame.problem, "");
    ASSERT_FALSE(frame.panel.empty());
    EXPECT_EQ(frame.panel[0].substr(0, 12), "Won! 1 move,") << frame.panelText();
    window.xdotool("key Return");
    EXPECT_TRUE(game.waitEnd(15000)) << game.describe();
}

} // namespace
