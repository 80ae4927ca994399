// The game kept at every step in the real program's window: steps played
// with real keys reach the saved game's file while the game goes on, so a
// kill -9 loses none of them; a hang-up, SIGTERM or SIGINT end the game
// through its quit, which keeps the cursor moved since the last step too.
// The next start gives back what was kept, the window showing what this
// process draws for the same keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "input.h"
#include "realWindow.h"
#include "rules.h"
#include "session.h"
#include "shell.h"
#include "tableLayout.h"
#include "testSupport.h"
#include "windowScreen.h"

namespace {

std::vector<uint8_t> readKept(const std::string &path)
{
    std::vector<uint8_t> bytes;
    FILE *in = std::fopen(path.c_str(), "rb");
    if (!in)
        return bytes;
    for (int c; (c = std::fgetc(in)) != EOF;)
        bytes.push_back((uint8_t)c);
    std::fclose(in);
    return bytes;
}

// The moves of a good kept game, else -1.
long keptMoves(const std::vector<uint8_t> &bytes)
{
    if (checkSavedGame(bytes.data(), bytes.size()))
        return -1;
    return (long)(bytes[14] | bytes[15] << 8 | bytes[16] << 16 | (uint32_t)bytes[17] << 24);
}

// The cursor's column in a kept game's table now.
int keptColumn(const std::vector<uint8_t> &bytes)
{
    return bytes[SAVE_HEADER_BYTES + SAVE_MOMENT_BYTES - 5];
}

void typeHere(SDLKey sym, bool step)
{
    StdoutCapture quiet;
    pushAndDrain({keyEvent(SDL_KEYDOWN, sym)});
    if (step)
        loopPass();
    pushAndDrain({keyEvent(SDL_KEYUP, sym)});
}

class KeptWindow : public WindowFixture {
protected:
    void expectWindowShows(const GameWindow &window, const std::string &after)
    {
        std::string where;
        const Frame frame = window.waitFor(savedShot("kept"), expectedScreen(), 10000);
        ASSERT_EQ(frame.problem, "");
        EXPECT_EQ(differences(frame, expectedScreen(), &where), 0)
            << "after " << after << " the window differs first at " << where;
    }
};

TEST_F(KeptWindow, everyStepIsGivenBackAfterAKillOrAnEndingSignal)
{
    const std::string file = temp.path + "/state/klondike/saved-game";
    const int STEPS = 3;
    for (const int ending : {SIGKILL, SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(std::string("ended by ") + strsignal(ending));
        std::filesystem::remove_all(temp.path + "/state");
        std::vector<uint16_t> kept;
        {
            Game game(temp, x->display, {}, desktopCommand({"--deal", "26"}));
            GameWindow window{x->display, ""};
            ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
            dealAskedFor(26);
            expectWindowShows(window, "the deal of number 26");
            for (int step = 1; step <= STEPS; ++step) {
                window.xdotool("key l");
                typeHere(SDLK_l, false);
                expectWindowShows(window, "L " + std::to_string(step));
            }
            // every step reaches the file while the game goes on
            long moves = -1;
            for (long long deadline = nowMs() + 10000; nowMs() < deadline && moves != STEPS; usleep(50000))
                moves = keptMoves(readKept(file));
            ASSERT_EQ(STEPS, moves) << "the steps played were not kept while the game went on\n"
                                    << game.describe();
            if (ending != SIGKILL) {
                // a move of the cursor alone, kept by the game's end
                window.xdotool("key Right");
                typeHere(SDLK_RIGHT, true);
                expectWindowShows(window, "Right");
            }
            kept = expectedScreen();
            const int column = cursor.cursorColumn;
            ASSERT_EQ(0, kill(game.pid, ending));
            ASSERT_TRUE(game.waitEnd(15000)) << game.describe();
            if (ending == SIGKILL) {
                EXPECT_TRUE(WIFSIGNALED(game.status) && WTERMSIG(game.status) == SIGKILL) << game.describe();
            } else {
                // through the game's own end, as a closed window (with no
                // launcher of ours there, the hand-over fails and it ends with 0)
                EXPECT_TRUE(WIFEXITED(game.status) &&
                            WEXITSTATUS(game.status) == (game.skipLauncher.empty() ? LAUNCHER_STATUS : 0))
                    << game.describe();
                const std::vector<uint8_t> bytes = readKept(file);
                EXPECT_EQ(STEPS, keptMoves(bytes));
                if (!bytes.empty()) {
                    EXPECT_EQ(column, keptColumn(bytes)) << "the cursor's move was not kept at the end";
                }
            }
        }
        // the next start, with no number asked for, gives back all of it
        Game again(temp, x->display);
        GameWindow window{x->display, ""};
        ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << again.describe();
        std::string where;
        const Frame frame = window.waitFor(savedShot("kept-given-back"), kept, 10000);
        EXPECT_EQ(differences(frame, kept, &where), 0) << "the game given back differs first at " << where;
        window.xdotool("key Escape");
        EXPECT_TRUE(again.waitEnd(15000)) << again.describe();
    }
}

} // namespace
