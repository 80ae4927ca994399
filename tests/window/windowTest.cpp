// The real program in a real X11 window, as the desktop's run command starts
// it (desktop/runDesktop.sh: sdl12-compat, the window at a whole-number
// scale), under Xvfb, driven by real key presses (xdotool, through the XTEST
// extension) and watched through screenshots of the window (ImageMagick's
// import).
//
// Every screenshot is checked pixel for pixel against the game's own
// renderer, run here in this process under the dummy driver: the window must
// show 320x240 pixels blown up into square blocks of one colour, and the
// table they show must be the one this process draws for the same cards and
// the same key presses. The real program's deal is random; the face-up cards
// are read off the screenshot by drawing each of the 52 cards in its place
// here and keeping the one that matches.
//
// The game ends through the launcher hand-over: it runs in a private mount
// namespace in which /usr/gp2x/gp2xmenu is a script of the test's own that
// records how it was started (where no namespace can be made, only the exit
// is observed). The machine's own /usr is never touched.
//
// What it needs (Xvfb, xdotool, ImageMagick, sdl12-compat) is installed
// through scripts/setup.sh when missing; the test skips, saying why, only
// where Xvfb cannot be run.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <utility>
#include <fstream>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "cursor.h"
#include "input.h"
#include "render.h"
#include "rules.h"
#include "shell.h"
#include "realWindow.h"
#include "testSupport.h"
#include "windowScreen.h"

namespace {

const int SKIP_STATUS = 77;

// Which card, drawn face up at (x, y), matches the frame there; kind 0 when
// none does. Only the card's own pixels count (those it draws alike over
// black and over white), inside a margin of 2 that the cursor frame may
// cover.
Card recognise(const Frame &frame, int16_t x, int16_t y, int *closest = nullptr)
{
    Card best = {0, 0};
    int bestMismatch = 1 << 30;
    SDL_Rect area = {x, y, 36, 49};
    std::vector<uint16_t> overBlack(36 * 49);
    for (uint8_t kind = 1; kind <= 4; ++kind) {
        for (uint8_t num = 0; num < 13; ++num) {
            SDL_FillRect(screen, &area, SDL_MapRGB(screen->format, 0, 0, 0));
            drawCard(screen, x, y, kind, num, 0);
            for (int dy = 0; dy < 49; ++dy)
                for (int dx = 0; dx < 36; ++dx)
                    overBlack[dy * 36 + dx] = pack(pixelAt(screen, x + dx, y + dy));
            SDL_FillRect(screen, &area, SDL_MapRGB(screen->format, 255, 255, 255));
            drawCard(screen, x, y, kind, num, 0);
            int mismatch = 0;
            for (int dy = 2; dy < 47; ++dy) {
                for (int dx = 2; dx < 34; ++dx) {
                    const uint16_t own = pack(pixelAt(screen, x + dx, y + dy));
                    if (own == overBlack[dy * 36 + dx] && !alike(own, frame.at(x + dx, y + dy)))
                        ++mismatch;
                }
            }
            if (mismatch < bestMismatch) {
                bestMismatch = mismatch;
                best.kind = kind;
                best.num = num;
            }
        }
    }
    if (closest)
        *closest = bestMismatch;
    if (bestMismatch != 0)
        best.kind = 0;
    return best;
}

std::string cardName(Card c) { return "kind " + std::to_string(c.kind) + " num " + std::to_string(c.num); }

class RealWindow : public WindowFixture {
protected:
    void expectHandOver(Game &game)
    {
        ASSERT_TRUE(game.waitEnd(15000)) << game.describe();
        if (!game.skipLauncher.empty()) {
            // no launcher of ours: the hand-over fails and the game simply ends
            EXPECT_TRUE(WIFEXITED(game.status) && WEXITSTATUS(game.status) == 0) << game.describe();
            std::printf("[ note     ] launcher not observed (%s): the hand-over to %s failed here as on a "
                        "desktop without the launcher, so this run proves that the game then ends by itself "
                        "with status 0 (in the sanitize build, past its leak check at exit); it does not "
                        "prove that the game starts the launcher, in /usr/gp2x with argument zero %s\n",
                        game.skipLauncher.c_str(), LAUNCHER_PATH, LAUNCHER_PATH);
            return;
        }
        EXPECT_TRUE(WIFEXITED(game.status) && WEXITSTATUS(game.status) == LAUNCHER_STATUS)
            << game.describe();
        std::ifstream record(game.record);
        std::string dir, arg0;
        std::getline(record, dir);
        std::getline(record, arg0);
        EXPECT_EQ(dir, "/usr/gp2x");
        EXPECT_EQ(arg0, LAUNCHER_PATH);
    }
};

TEST_F(RealWindow, dealRightArrowLAndEscapeInARealWindow)
{
    Game game(temp, x->display);
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();

    // The first deal: wait for a stable, fully drawn frame, then read the
    // seven face-up cards off it and draw the same table here.
    Frame first;
    for (long long deadline = nowMs() + 10000; nowMs() < deadline;) {
        first = window.shot(savedShot("deal"));
        if (first.problem.empty() && recognise(first, 46 * 6 + 4, 11 * 6 + 57).kind != 0)
            break;
        usleep(100000);
    }
    ASSERT_EQ(first.problem, "") << game.describe();
    EXPECT_GE(first.scale, 2);

    StdoutCapture quiet;
    startNewGame();
    quiet.end();
    for (int c = 0; c < 7; ++c) {
        int closest = 0;
        const Card top = recognise(first, (int16_t)(46 * c + 4), (int16_t)(11 * c + 57), &closest);
        ASSERT_NE(top.kind, 0) << "no card matches the top of column " << c << " (closest differs in "
                               << closest << " pixels)";
        table.columns[c][c] = top;
    }
    StdoutCapture quietDraw;
    redrawTable();
    cursor.cursorRow = 6;
    selectColumn(3);
    drawCursor();
    presentFrame();
    quietDraw.end();
    std::string where;
    first = window.waitFor(savedShot("deal"), expectedScreen(), 3000);
    EXPECT_EQ(differences(first, expectedScreen(), &where), 0)
        << "the first deal is not what the game draws; first difference at " << where;

    // A right arrow pressed for 25 ms, inside the 50 ms that a step takes: one
    // step of the cursor frame.
    window.xdotool("keydown Right sleep 0.025 keyup Right");
    {
        StdoutCapture quietStep;
        pushAndDrain({keyEvent(SDL_KEYDOWN, SDLK_RIGHT)});
        loopPass();
        pushAndDrain({keyEvent(SDL_KEYUP, SDLK_RIGHT)});
    }
    EXPECT_EQ(cursor.cursorColumn, 4);
    Frame moved = window.waitFor(savedShot("right"), expectedScreen(), 3000);
    EXPECT_EQ(moved.problem, "");
    EXPECT_EQ(differences(moved, expectedScreen(), &where), 0)
        << "after the right arrow the frame is not on column 4; first difference at " << where;

    // L: the first deck card turns up on the waste.
    window.xdotool("key l");
    Frame turned;
    Card waste = {0, 0};
    for (long long deadline = nowMs() + 3000; nowMs() < deadline && waste.kind == 0;) {
        turned = window.shot(savedShot("waste"));
        if (turned.problem.empty())
            waste = recognise(turned, 46, 3);
        usleep(100000);
    }
    ASSERT_NE(waste.kind, 0) << "no card turned up on the waste";
    {
        StdoutCapture quietTurn;
        table.deck[0] = waste;
        pushAndDrain({keyEvent(SDL_KEYDOWN, SDLK_l), keyEvent(SDL_KEYUP, SDLK_l)});
    }
    turned = window.waitFor(savedShot("waste"), expectedScreen(), 3000);
    EXPECT_EQ(differences(turned, expectedScreen(), &where), 0)
        << "the table after L is not what the game draws; first difference at " << where;
    std::printf("[ window   ] %dx scale; tops read off the deal; waste %s\n", first.scale,
                cardName(waste).c_str());

    // Escape: START, the end of the game and the hand-over.
    window.xdotool("key Escape");
    expectHandOver(game);
    EXPECT_NE(readFile(game.out).find("---------<< START!! >>-----------"), std::string::npos);
}

TEST_F(RealWindow, closingTheWindowEndsTheGameThroughTheLauncher)
{
    Game game(temp, x->display);
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    // closed once the game is in its loop: its deal is on screen
    Frame dealt;
    for (long long deadline = nowMs() + 10000; nowMs() < deadline; usleep(100000)) {
        dealt = window.shot(savedShot("close"));
        if (dealt.problem.empty() && recognise(dealt, 46 * 6 + 4, 11 * 6 + 57).kind != 0)
            break;
    }
    ASSERT_EQ(dealt.problem, "") << game.describe();
    ASSERT_TRUE(window.close());
    expectHandOver(game);
}

// KLONDIKE_SCALE: a whole number of at least 1 is the window's scale where
// the screen (1280x1024 here) has room for it, and is lowered to the largest
// that fits, with one line that says so, where it has not; anything else is
// refused with one line, and the game does not start. Empty is as unset.
TEST_F(RealWindow, klondikeScaleIsAWholeNumberThatFitsTheScreen)
{
    struct Case {
        std::string value;
        int scale; // 0: refused
        bool lowered;
    };
    // (the table and its panel below it fit at scale 3)
    const Case cases[] = {
        {"1", 1, false},   {"2", 2, false},   {"03", 3, false},   {"4", 3, true},
        {"99999999999999999999", 3, true},    {"", 3, false},     {"0", 0, false},
        {"00", 0, false},  {"2.5", 0, false}, {"-2", 0, false},   {"+2", 0, false},
        {" 3", 0, false},  {"3x", 0, false},  {"two", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("KLONDIKE_SCALE='" + c.value + "'");
        TempDir own;
        Game game(own, x->display, {{"KLONDIKE_SCALE", c.value}});
        if (c.scale == 0) {
            ASSERT_TRUE(game.waitEnd(10000)) << game.describe();
            EXPECT_TRUE(WIFEXITED(game.status) && WEXITSTATUS(game.status) != 0) << game.describe();
            EXPECT_EQ(readFile(game.err), "klondike: KLONDIKE_SCALE=" + c.value +
                                              " is not a whole number of at least 1 (such as 2 or 3): the game "
                                              "does not start\n");
            EXPECT_EQ(readFile(game.out), "") << "the game did not start";
            continue;
        }
        GameWindow window{x->display, ""};
        ASSERT_TRUE(window.find(60000)) << game.describe();
        Frame shown;
        for (long long deadline = nowMs() + 10000; nowMs() < deadline; usleep(100000)) {
            shown = window.shot(savedShot("scale"));
            if (shown.problem.empty())
                break;
        }
        EXPECT_EQ(shown.problem, "");
        EXPECT_EQ(shown.scale, c.scale);
        const std::string err = readFile(game.err);
        const std::string line = "klondike: KLONDIKE_SCALE=" + c.value +
                                 " is larger than the screen (1280x1024) allows: the window is drawn at scale " +
                                 std::to_string(c.scale) + "\n";
        if (c.lowered)
            EXPECT_EQ(err, line);
        else
            EXPECT_EQ(err.find("KLONDIKE_SCALE"), std::string::npos) << err;
        window.xdotool("key Escape");
        EXPECT_TRUE(game.waitEnd(15000)) << game.describe();
    }
}

// A game in progress: a card sent up to a foundation, a card moved onto
// another column, and the run that makes with it lifted and carried to a
// column that takes it, where the white arrow shows. The real program deals
// a game of the test's choosing (fixedDeal/), played with the same keys here
// and there; every step must look in the window as the game draws it here.
// The last screenshot is the README's picture (the game-picture target).
struct Action {
    SDLKey key;
    bool step; // a direction tapped for one step of the cursor
};

void act(const Action &a)
{
    StdoutCapture quiet;
    pushAndDrain({keyEvent(SDL_KEYDOWN, a.key)});
    if (a.step)
        loopPass();
    pushAndDrain({keyEvent(SDL_KEYUP, a.key)});
}

// Plays a seed's game here and lists the keys of the scenario; empty when
// the game has no such moves at its start.
std::vector<Action> planFor(uint32_t seed)
{
    dealSeed(seed);
    std::vector<Action> keys;
    auto play = [&](Action a) {
        keys.push_back(a);
        act(a);
    };
    auto moveTo = [&](int column) {
        for (int i = 0; i < 8 && cursor.cursorColumn != column; ++i)
            play({cursor.cursorColumn < column ? SDLK_RIGHT : SDLK_LEFT, true});
        return cursor.cursorColumn == column;
    };
    int ace = -1;
    for (int c = 0; c < 7 && ace < 0; ++c)
        if (topOf(c).num == 0)
            ace = c;
    if (ace < 0 || !moveTo(ace))
        return {};
    play({SDLK_r, false});
    // then a card onto another column, and that pair onto a third
    const RunOfTwo run = findRunOfTwo();
    if (run.s < 0 || !moveTo(run.s))
        return {};
    const Card x = topOf(run.s);
    play({SDLK_b, false});
    if (!table.holding || !moveTo(run.t))
        return {};
    play({SDLK_b, false});
    if (table.holding || topOf(run.t).num != x.num)
        return {};
    play({SDLK_UP, true});
    play({SDLK_b, false});
    if (!table.holding || table.handCount != 2 || !moveTo(run.u))
        return {};
    return keys;
}

TEST_F(RealWindow, aGameInProgressIsDrawnAsTheGameDrawsIt)
{
    uint32_t seed = 0;
    std::vector<Action> keys;
    for (uint32_t candidate = 1; candidate < 4000 && keys.empty(); ++candidate) {
        keys = planFor(candidate);
        seed = candidate;
    }
    ASSERT_FALSE(keys.empty()) << "no deal of the seeds tried has the moves";

    Game game(temp, x->display, {{"LD_PRELOAD", KLONDIKE_FIXED_DEAL_PATH},
                                 {"KLONDIKE_DEAL_SEED", std::to_string(seed)},
                                 {"KLONDIKE_DEAL", std::to_string(seed)}});
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    dealSeed(seed);
    const std::string shot = savedShot("in-progress");
    std::string where;
    Frame frame = window.waitFor(shot, expectedScreen(), 10000);
    ASSERT_EQ(frame.problem, "");
    ASSERT_EQ(differences(frame, expectedScreen(), &where), 0)
        << "the real program did not deal the game of seed " << seed << "; first difference at " << where;

    for (size_t i = 0; i < keys.size(); ++i) {
        // xdotool's key names: the arrows, and the letters as they are
        const std::string name = keys[i].key == SDLK_RIGHT  ? "Right"
                                 : keys[i].key == SDLK_LEFT ? "Left"
                                 : keys[i].key == SDLK_UP   ? "Up"
                                                            : SDL_GetKeyName(keys[i].key);
        if (keys[i].step)
            window.xdotool("keydown " + name + " sleep 0.025 keyup " + name);
        else
            window.xdotool("key " + name);
        act(keys[i]);
        frame = window.waitFor(shot, expectedScreen(), 10000);
        ASSERT_EQ(differences(frame, expectedScreen(), &where), 0)
            << "after key " << i << " (" << name << ") the window differs first at " << where;
    }
    // the picture shows what it should
    EXPECT_TRUE(table.holding);
    EXPECT_EQ(table.handCount, 2);
    int up = 0;
    for (int f = 0; f < 4; ++f)
        up += table.foundationCount[f];
    EXPECT_GE(up, 1);
    std::printf("[ picture  ] seed %u, %zu keys, %d card(s) on the foundations: %s\n", seed, keys.size(), up,
                shot.c_str());

    // (with the run carried, Escape would put it back)
    window.xdotool("key Return");
    expectHandOver(game);
}

// Real taps of the right arrow, from a press and a release sent at once to
// 200 ms, each move the cursor frame exactly one column, and it stays there
// past the first delay; a press held for 450 ms repeats.
TEST_F(RealWindow, everyTapOfAnArrowIsOneStepAndAHeldArrowRepeats)
{
    const uint32_t seed = 1;
    Game game(temp, x->display, {{"LD_PRELOAD", KLONDIKE_FIXED_DEAL_PATH},
                                 {"KLONDIKE_DEAL_SEED", std::to_string(seed)},
                                 {"KLONDIKE_DEAL", std::to_string(seed)}});
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    dealSeed(seed);
    const std::string shot = savedShot("taps");
    std::string where;
    Frame frame = window.waitFor(shot, expectedScreen(), 10000);
    ASSERT_EQ(differences(frame, expectedScreen(), &where), 0)
        << "the real program did not deal the game of seed " << seed << "; first difference at " << where;

    for (const char *hold : {"", "sleep 0.01", "sleep 0.03", "sleep 0.06", "sleep 0.1", "sleep 0.15",
                             "sleep 0.2"}) {
        SCOPED_TRACE(std::string("tap: keydown Right ") + hold + " keyup Right");
        const int column = cursor.cursorColumn;
        window.xdotool(std::string("keydown Right ") + hold + " keyup Right");
        act({SDLK_RIGHT, true});
        ASSERT_EQ(cursor.cursorColumn, (column + 1) % 7);
        frame = window.waitFor(shot, expectedScreen(), 3000);
        EXPECT_EQ(differences(frame, expectedScreen(), &where), 0)
            << "the frame is not one column on; first difference at " << where;
        // No repeat comes after the first delay. The game's clock is the
        // system's, so the test lets it run past the delay, then turns two
        // cards (L), one after the frame of the other: the game takes each
        // with its clock past the delay, and a repeat then due comes before
        // the second at the latest, which must show the frame still here.
        usleep(400000);
        for (int turn = 0; turn < 2; ++turn) {
            window.xdotool("key l");
            act({SDLK_l, false});
            frame = window.waitFor(shot, expectedScreen(), 10000);
            ASSERT_EQ(differences(frame, expectedScreen(), &where), 0)
                << "the frame moved on after the tap, or L did not turn a card; first difference at " << where;
        }
    }

    // held: one step, then after the first delay one every 50 ms; about 5
    // in all for 450 ms, give or take the timing of the keys
    const Cursor start = cursor;
    window.xdotool("keydown Right sleep 0.45 keyup Right");
    // the steps are counted off a frame that shows some number of them and
    // that a later screenshot shows again (the repeat has ended)
    int steps = 0;
    for (long long deadline = nowMs() + 10000; nowMs() < deadline; usleep(100000)) {
        frame = window.shot(shot);
        if (!frame.problem.empty())
            continue;
        int shown = 0;
        for (int n = 1; n <= 7 && shown == 0; ++n) {
            cursor = start;
            for (int i = 0; i < n; ++i)
                act({SDLK_RIGHT, true});
            if (differences(frame, expectedScreen(), &where) == 0)
                shown = n;
        }
        if (shown != 0 && shown == steps)
            break;
        steps = shown;
    }
    std::printf("[ held     ] 450 ms of the right arrow: %d steps\n", steps);
    EXPECT_GE(steps, 3) << "a held arrow did not repeat";

    window.xdotool("key Escape");
    expectHandOver(game);
}

} // namespace
