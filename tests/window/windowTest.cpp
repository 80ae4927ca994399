// The real program in a real X11 window, as the desktop's run command starts
// it (platform/runDesktop.sh: sdl12-compat, the window at a whole-number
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
#include "xclose.h"

namespace {

const int SKIP_STATUS = 77;

// A screenshot reduced to the game's 320x240 pixels, as 5-6-5 colour values.
struct Frame {
    int scale = 0;
    std::string problem; // empty when the window shows crisp square blocks
    std::vector<uint16_t> pixels;
    uint16_t at(int x, int y) const { return pixels[y * 320 + x]; }
};

uint16_t pack(const Rgb &c) { return (uint16_t)(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); }

// Two 5-6-5 colours alike within one step of red and blue and two of green.
// The runtimes round the blend of a sprite's half-transparent edge pixels
// differently (sdl12-compat on SDL 2 in the window, classic SDL here), by at
// most that much; any real difference (another card, the frame one column
// off, a card missing) is many steps.
bool alike(uint16_t a, uint16_t b)
{
    const int dr = (a >> 11) - (b >> 11), dg = ((a >> 5) & 63) - ((b >> 5) & 63), db = (a & 31) - (b & 31);
    return dr >= -1 && dr <= 1 && dg >= -2 && dg <= 2 && db >= -1 && db <= 1;
}

Frame readShot(const std::string &path)
{
    Frame frame;
    SDL_Surface *shot = IMG_Load(path.c_str());
    if (!shot) {
        frame.problem = std::string("no screenshot: ") + IMG_GetError();
        return frame;
    }
    const int w = shot->w, h = shot->h;
    if (w % 320 != 0 || h % 240 != 0 || w / 320 != h / 240) {
        frame.problem = "the window is " + std::to_string(w) + "x" + std::to_string(h) +
                        ", not a whole multiple of 320x240";
        SDL_FreeSurface(shot);
        return frame;
    }
    frame.scale = w / 320;
    frame.pixels.resize(320 * 240);
    int blurred = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const Rgb corner = pixelAt(shot, x * frame.scale, y * frame.scale);
            frame.pixels[y * 320 + x] = pack(corner);
            for (int dy = 0; dy < frame.scale; ++dy)
                for (int dx = 0; dx < frame.scale; ++dx)
                    if (!(pixelAt(shot, x * frame.scale + dx, y * frame.scale + dy) == corner))
                        ++blurred;
        }
    }
    if (blurred)
        frame.problem = std::to_string(blurred) + " window pixels differ from their block";
    SDL_FreeSurface(shot);
    return frame;
}

// The screen this process has drawn, in the same form.
std::vector<uint16_t> expectedScreen()
{
    std::vector<uint16_t> pixels(320 * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            pixels[y * 320 + x] = pack(pixelAt(screen, x, y));
    return pixels;
}

int differences(const Frame &frame, const std::vector<uint16_t> &expected, std::string *first = nullptr)
{
    int count = 0;
    for (int i = 0; i < 320 * 240; ++i) {
        if (!alike(frame.pixels[i], expected[i])) {
            if (count == 0 && first)
                *first = "(" + std::to_string(i % 320) + ", " + std::to_string(i / 320) + ")";
            ++count;
        }
    }
    return count;
}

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

struct GameWindow {
    std::string display, id;

    std::string xdotool(const std::string &args) const
    {
        return capture("DISPLAY=" + display + " xdotool " + args + " 2>/dev/null");
    }
    bool find(int ms)
    {
        const long long deadline = nowMs() + ms;
        while (nowMs() < deadline) {
            std::string found = xdotool("search --name '^Klondike$'");
            if (!found.empty()) {
                id = found.substr(0, found.find('\n'));
                xdotool("windowfocus " + id);
                return true;
            }
            usleep(100000);
        }
        return false;
    }
    Frame shot(const std::string &path) const
    {
        capture("DISPLAY=" + display + " import -window " + id + " png:'" + path + "' 2>&1");
        return readShot(path);
    }
    // Screenshots until one shows what is expected, for up to the time given.
    Frame waitFor(const std::string &path, const std::vector<uint16_t> &expected, int ms) const
    {
        const long long deadline = nowMs() + ms;
        Frame frame;
        do {
            frame = shot(path);
            if (frame.problem.empty() && differences(frame, expected) == 0)
                return frame;
            usleep(100000);
        } while (nowMs() < deadline);
        return frame;
    }
    // Sends the window manager's close request, as a title bar's close
    // button does.
    bool close() const { return sendCloseRequest(display.c_str(), std::stoul(id)); }
};

SDL_Event keyEvent(Uint8 type, SDLKey key)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.key.type = type;
    event.key.keysym.sym = key;
    return event;
}

class RealWindow : public ::testing::Test {
protected:
    TempDir temp;
    std::unique_ptr<Xserver> x;

    void SetUp() override
    {
        const std::string missing = ensureTools();
        if (!missing.empty())
            GTEST_SKIP() << "Xvfb cannot be run here: " << missing;
        x.reset(new Xserver());
        if (!x->failure.empty())
            GTEST_SKIP() << "Xvfb cannot be run here: " << x->failure;
        ASSERT_TRUE(startSystem());
    }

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

std::string savedShot(const std::string &name)
{
    return std::string(KLONDIKE_BINARY_DIR) + "/window-" + name + ".png";
}

TEST_F(RealWindow, dealRightArrowLAndEscapeInARealWindow)
{
    Game game(temp, x->display);
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(20000)) << "no window named Klondike\n" << game.describe();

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
    ASSERT_TRUE(window.find(20000)) << "no window named Klondike\n" << game.describe();
    usleep(300000);
    ASSERT_TRUE(window.close());
    expectHandOver(game);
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

int colourOf(Card c) { return c.kind / 3; }

Card topOf(int c) { return table.columns[c][table.columnCount[c] - 1]; }

void act(const Action &a)
{
    StdoutCapture quiet;
    pushAndDrain({keyEvent(SDL_KEYDOWN, a.key)});
    if (a.step)
        loopPass();
    pushAndDrain({keyEvent(SDL_KEYUP, a.key)});
}

// Deals the game of a seed here, as the real program does with fixedDeal/.
void dealSeed(uint32_t seed)
{
    fixedTicks = {seed, 1, 1, 0, 1};
    StdoutCapture quiet;
    std::memset(&buttons, 0, sizeof buttons);
    startNewGame();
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
    for (int s = 0; s < 7; ++s) {
        for (int t = 0; t < 7; ++t) {
            if (s == t || !table.columnCount[s] || !table.columnCount[t])
                continue;
            const Card x = topOf(s), y = topOf(t);
            if (x.num + 1 != y.num || colourOf(x) == colourOf(y) || x.num == 0)
                continue;
            for (int u = 0; u < 7; ++u) {
                if (u == s || u == t || !table.columnCount[u])
                    continue;
                const Card z = topOf(u);
                if (z.num != y.num + 1 || colourOf(z) == colourOf(y))
                    continue;
                if (!moveTo(s))
                    return {};
                play({SDLK_b, false});
                if (!table.holding || !moveTo(t))
                    return {};
                play({SDLK_b, false});
                if (table.holding || topOf(t).num != x.num)
                    return {};
                play({SDLK_UP, true});
                play({SDLK_b, false});
                if (!table.holding || table.handCount != 2 || !moveTo(u))
                    return {};
                return keys;
            }
        }
    }
    return {};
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
                                 {"KLONDIKE_DEAL_SEED", std::to_string(seed)}});
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(20000)) << "no window named Klondike\n" << game.describe();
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

    window.xdotool("key Escape");
    expectHandOver(game);
}

} // namespace
