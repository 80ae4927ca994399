// The hint in the real program's window: H on deal 26 tells the move on
// standard error, in the words this process gives for the same key, and the
// window shows the cursor where this process puts it. With winnable deals
// only, the run command's random first deal moves on to the next number the
// solver proves won, named in the title, and counts in the statistics'
// winnable set.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "desktop.h"
#include "input.h"
#include "realWindow.h"
#include "rules.h"
#include "session.h"
#include "shell.h"
#include "solver.h"
#include "testSupport.h"
#include "windowScreen.h"

namespace {

std::string toldHere;
void recordLine(const char *line) { toldHere = line; }

// Waits up to the time given for the game's standard error to hold a line
// that begins so; returns the line, or what the file holds.
std::string lineOnStandardError(const Game &game, const std::string &start, int ms)
{
    std::string text;
    for (long long deadline = nowMs() + ms; nowMs() < deadline; usleep(100000)) {
        text = readFile(game.err);
        const size_t at = text.find(start);
        if (at != std::string::npos && text.find('\n', at) != std::string::npos)
            return text.substr(at, text.find('\n', at) - at);
    }
    return text;
}

class HintWindow : public WindowFixture {};

TEST_F(HintWindow, hKeyTellsTheMoveAndPutsTheCursorOnItsCard)
{
    Game game(temp, x->display, {}, desktopCommand({"--deal", "26"}));
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    dealAskedFor(26);
    const Cursor dealt = cursor;
    static const SessionHost recording = {0, recordLine, 0, 0};
    sessionAttach(&recording);
    {
        StdoutCapture quiet;
        pushAndDrain({keyEvent(SDL_KEYDOWN, SDLK_h), keyEvent(SDL_KEYUP, SDLK_h)});
    }
    desktopAttach();
    ASSERT_EQ(0, toldHere.compare(0, 6, "Hint: ")) << toldHere;
    EXPECT_NE(0, std::memcmp(&dealt, &cursor, sizeof cursor)) << "deal 26's first move is not under the cursor";

    window.xdotool("key h");
    EXPECT_EQ(toldHere, lineOnStandardError(game, "Hint: ", 15000));
    std::string where;
    const Frame frame = window.waitFor(savedShot("deal-26-hint"), expectedScreen(), 10000);
    ASSERT_EQ(frame.problem, "");
    EXPECT_EQ(differences(frame, expectedScreen(), &where), 0) << "after H the window differs first at " << where;
    window.xdotool("key Escape");
    EXPECT_TRUE(game.waitEnd(15000)) << game.describe();
}

TEST_F(HintWindow, winnableDealsOnlyMoveTheFirstDealOnToOneProvedWon)
{
    // deal 10 is not won within the positions a winnable deal is given
    const uint32_t picked = winnableDealFrom(10);
    ASSERT_NE(10u, picked);
    Game game(temp, x->display, {{"KLONDIKE_RANDOM_DEAL", "10"}}, desktopCommand({"--winnable"}));
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    const std::string expected = "Klondike \xe2\x80\x94 deal " + std::to_string(picked);
    EXPECT_EQ(expected, titleOf(window, expected, 15000)) << game.describe();
    // a step: a game of the winnable set, told first by S
    window.xdotool("key l");
    window.xdotool("key s");
    EXPECT_EQ("Winnable deals: 1 played, 0 won (0%), streak 0, best streak 0",
              lineOnStandardError(game, "Winnable deals: ", 15000));
    window.xdotool("key Escape");
    EXPECT_TRUE(game.waitEnd(15000)) << game.describe();
    const std::string kept = readFile(temp.path + "/state/klondike/statistics");
    const std::vector<uint8_t> bytes(kept.begin(), kept.end());
    ASSERT_EQ(nullptr, checkStatistics(bytes.data(), bytes.size()));
    Statistics s;
    decodeStatistics(bytes.data(), bytes.size(), &s);
    EXPECT_EQ(1u, s.sets[STATISTICS_WINNABLE].played);
    EXPECT_EQ(0u, s.sets[STATISTICS_ORDINARY].played);
}

} // namespace
