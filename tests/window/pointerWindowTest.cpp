// The pointer in the real program's window: clicks, a right-click and a drag
// made with xdotool (through the XTEST extension) in the window at its
// whole-number scale, each made here too with SDL mouse events at the
// table's own pixels, and every screenshot compared pixel for pixel with the
// screen this process draws. Where the X server's pointer image can be read
// (XFixes), the pointer must be hidden at start-up, shown once the mouse
// moves over the window and hidden again by a key.
//
// The screenshot of the drag, with the X server's pointer drawn into it
// where it is, is the picture of a drag in progress in docs/desktop.md (the
// drag-picture target).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "controls.h"
#include "realWindow.h"
#include "render.h"
#include "rules.h"
#include "testSupport.h"
#include "windowScreen.h"
#include "windowManager.h"
#include "xpointer.h"

namespace {

// The screenshot at `shot` with the pointer drawn into it, its hot spot at
// (x, y) of the window, written to `out` (ImageMagick).
bool drawPointerInto(const std::string &shot, const PointerImage &pointer, int x, int y, const std::string &out)
{
    const std::string raw = out + ".pointer.rgba";
    {
        std::ofstream file(raw, std::ios::binary);
        for (uint32_t p : pointer.argb) {
            const char rgba[4] = {(char)(p >> 16), (char)(p >> 8), (char)p, (char)(p >> 24)};
            file.write(rgba, 4);
        }
    }
    const std::string size = std::to_string(pointer.width) + "x" + std::to_string(pointer.height);
    const std::string at = "+" + std::to_string(x - pointer.xhot) + "+" + std::to_string(y - pointer.yhot);
    const int status = system(("convert '" + shot + "' \\( -size " + size + " -depth 8 rgba:'" + raw +
                               "' \\) -geometry " + at + " -composite png:'" + out + "' 2>&1")
                                  .c_str());
    std::remove(raw.c_str());
    return status == 0;
}

// A gesture at a point of the table, made in the window with xdotool and
// here with SDL's events.
struct Gesture {
    enum Kind { MOVE, CLICK, RIGHT_CLICK, PRESS, RELEASE } kind;
    int x, y;
};

Uint32 pressTicks = 1000000;

void playHere(const Gesture &g)
{
    StdoutCapture quiet;
    switch (g.kind) {
    case Gesture::MOVE:
        pushAndDrain({mouseMotionEvent(g.x, g.y)});
        break;
    case Gesture::CLICK:
        fixedTicks.push_back(pressTicks += 1000);
        pushAndDrain({mouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, g.x, g.y),
                      mouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, g.x, g.y)});
        break;
    case Gesture::RIGHT_CLICK:
        pushAndDrain({mouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, g.x, g.y),
                      mouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, g.x, g.y)});
        break;
    case Gesture::PRESS:
        fixedTicks.push_back(pressTicks += 1000);
        pushAndDrain({mouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, g.x, g.y)});
        break;
    case Gesture::RELEASE:
        pushAndDrain({mouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, g.x, g.y)});
        break;
    }
}

std::string xdotoolFor(const Gesture &g, const GameWindow &window, const Frame &frame)
{
    const std::string to = window.at(frame, g.x, g.y);
    switch (g.kind) {
    case Gesture::CLICK: return to + " click 1";
    case Gesture::RIGHT_CLICK: return to + " click 3";
    case Gesture::PRESS: return to + " mousedown 1";
    case Gesture::RELEASE: return to + " mouseup 1";
    default: return to;
    }
}

// Points of the table (written out here on their own): the middle of the
// stock, of a column's last card, and of the strip of a covered card.
const int STOCK_X = 22, STOCK_Y = 27;
int columnMiddle(int c) { return 46 * c + 22; }
int lastCardMiddle(int c) { return 11 * (table.columnCount[c] - 1) + 81; }
int stripMiddle(int row) { return 11 * row + 62; }

// The gestures of the scenario for the deal of a seed, played here; empty
// when its start does not allow them: the stock clicked, an ace sent up with
// a right-click, a card clicked and clicked onto another column, and the
// two of them dragged towards a third, where the drag is left under way.
std::vector<Gesture> planFor(uint32_t seed)
{
    dealSeed(seed);
    resetPointer();
    std::vector<Gesture> gestures;
    auto play = [&](Gesture g) {
        gestures.push_back(g);
        playHere(g);
    };
    play({Gesture::MOVE, 160, 200});
    play({Gesture::CLICK, STOCK_X, STOCK_Y});
    int ace = -1;
    for (int c = 0; c < 7 && ace < 0; ++c)
        if (table.columnCount[c] && topOf(c).num == 0)
            ace = c;
    if (ace < 0)
        return {};
    play({Gesture::RIGHT_CLICK, columnMiddle(ace), lastCardMiddle(ace)});
    if (table.foundationCount[0] == 0)
        return {};
    const RunOfTwo run = findRunOfTwo();
    if (run.s < 0)
        return {};
    play({Gesture::CLICK, columnMiddle(run.s), lastCardMiddle(run.s)});
    play({Gesture::CLICK, columnMiddle(run.t), lastCardMiddle(run.t)});
    if (table.holding || table.columnCount[run.t] < 2)
        return {};
    play({Gesture::PRESS, columnMiddle(run.t), stripMiddle(table.columnCount[run.t] - 2)});
    // to the white lower corner of the last card there, where the pointer
    // shows well in the picture
    const int fromX = columnMiddle(run.t), toX = columnMiddle(run.u) + 8;
    for (int step = 1; step <= 3; ++step)
        play({Gesture::MOVE, fromX + (toX - fromX) * step / 3, lastCardMiddle(run.u) + 14});
    if (!table.holding || table.handCount != 2 || cursor.cursorColumn != run.u)
        return {};
    return gestures;
}

// A seed whose deal allows the scenario, and its gestures.
std::vector<Gesture> findScenario(uint32_t &seed)
{
    std::vector<Gesture> gestures;
    for (uint32_t candidate = 1; candidate < 4000 && gestures.empty(); ++candidate) {
        gestures = planFor(candidate);
        seed = candidate;
    }
    return gestures;
}

// The number of opaque pixels of the pointer once it has them (shown) or
// has none (hidden), or as it is when the time given runs out.
int waitForPointer(const std::string &display, bool shown, int ms)
{
    int opaque = pointerImage(display).opaque();
    for (long long deadline = nowMs() + ms; nowMs() < deadline && (opaque > 0) != shown; usleep(50000))
        opaque = pointerImage(display).opaque();
    return opaque;
}

// Mid-drag: the window shows the carried cards above the table (what the
// console's picture alone does not), the pointer on them.
void expectCardsUnderPointer(const Frame &frame, const Gesture &at)
{
    int16_t x = 0, y = 0;
    ASSERT_TRUE(carriedCardsAt(&x, &y)) << "the drag carries cards";
    EXPECT_TRUE(at.x >= x && at.x < x + CARD_WIDTH && at.y >= y &&
                at.y < y + ROW_STEP * (table.handCount - 1) + CARD_HEIGHT)
        << "the pointer at (" << at.x << ", " << at.y << ") is off the cards at (" << x << ", " << y << ")";
    EXPECT_EQ(differences(frame, expectedWindow()), 0);
    EXPECT_GT(differences(frame, expectedScreen()), 0) << "the carried cards are drawn above the table";
}

class PointerWindow : public WindowFixture {
protected:
    std::unique_ptr<WindowManager> manager;

    // A window manager on the display, or the test skips saying why not.
    bool startWindowManager()
    {
        manager.reset(new WindowManager(x->display, temp.path + "/config"));
        return manager->failure.empty();
    }

    void TearDown() override
    {
        fixedTicks.clear();
        resetPointer();
    }
};

TEST_F(PointerWindow, clicksAndADragInTheScaledWindowAreTheGamesOwn)
{
    uint32_t seed = 0;
    const std::vector<Gesture> gestures = findScenario(seed);
    ASSERT_FALSE(gestures.empty()) << "no deal of the seeds tried allows the gestures";

    Game game(temp, x->display, {{"LD_PRELOAD", KLONDIKE_FIXED_DEAL_PATH},
                                 {"KLONDIKE_DEAL_SEED", std::to_string(seed)},
                                 {"KLONDIKE_DEAL", std::to_string(seed)}});
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    // (once the game is connected: with no client left the X server resets)
    setDesktopPointer(x->display);
    dealSeed(seed);
    resetPointer();
    const std::string shot = savedShot("pointer");
    std::string where;
    Frame frame = window.waitFor(shot, expectedScreen(), 10000);
    ASSERT_EQ(frame.problem, "");
    ASSERT_EQ(differences(frame, expectedScreen(), &where), 0)
        << "the real program did not deal the game of seed " << seed << "; first difference at " << where;

    const PointerImage atStart = pointerImage(x->display);
    if (atStart.read) {
        EXPECT_EQ(atStart.opaque(), 0) << "the pointer is hidden at start-up";
    }
    for (size_t i = 0; i < gestures.size(); ++i) {
        window.xdotool(xdotoolFor(gestures[i], window, frame));
        playHere(gestures[i]);
        frame = window.waitFor(shot, expectedWindow(), 10000);
        ASSERT_EQ(differences(frame, expectedWindow(), &where), 0)
            << "after gesture " << i << " (" << xdotoolFor(gestures[i], window, frame)
            << ") the window differs first at " << where;
        if (i == 0 && atStart.read) {
            EXPECT_GT(pointerImage(x->display).opaque(), 0) << "the pointer shows once the mouse moves";
        }
    }
    const Gesture &last = gestures.back();
    expectCardsUnderPointer(frame, last);
    // the drag under way: the picture in docs/desktop.md, with the pointer where it is
    const PointerImage pointer = pointerImage(x->display);
    const std::string picture = savedShot("drag");
    if (pointer.read && pointer.opaque() > 0) {
        EXPECT_TRUE(drawPointerInto(shot, pointer, last.x * frame.scale + frame.scale / 2,
                                    last.y * frame.scale + frame.scale / 2, picture));
    } else {
        std::filesystem::copy_file(shot, picture, std::filesystem::copy_options::overwrite_existing);
    }
    const int column = cursor.cursorColumn;
    std::printf("[ picture  ] seed %u, %zu gestures, a run of %d dragged over column %d: %s\n", seed,
                gestures.size(), table.handCount, column, picture.c_str());

    // let go: the run is dropped there
    const Gesture release = {Gesture::RELEASE, last.x, last.y};
    window.xdotool(xdotoolFor(release, window, frame));
    playHere(release);
    EXPECT_FALSE(table.holding);
    frame = window.waitFor(shot, expectedScreen(), 10000);
    EXPECT_EQ(differences(frame, expectedScreen(), &where), 0) << "after the drop the window differs first at " << where;
    // a key hides the pointer
    window.xdotool("key shift");
    if (atStart.read) {
        int opaque = -1;
        for (long long deadline = nowMs() + 3000; nowMs() < deadline && opaque != 0; usleep(50000))
            opaque = pointerImage(x->display).opaque();
        EXPECT_EQ(opaque, 0) << "a key hides the pointer";
    } else {
        std::printf("[ note     ] the X server's pointer image could not be read: its showing is not checked\n");
    }

    window.xdotool("key Escape");
    EXPECT_TRUE(game.waitEnd(15000)) << game.describe();
}

// Full screen under a window manager that grants it: the window bears the
// game's title and covers the screen, the table letterboxed in it at a
// whole scale. At start and after every key the pointer is hidden; the first
// move shows it, and the click that follows acts where it is, as in a
// window. (Where hiding the pointer makes the mouse relative, a move does
// not show it, and the click that does is not taken where the pointer is.)
TEST_F(PointerWindow, inFullScreenTheFirstMoveShowsThePointerAndEveryClickActs)
{
    uint32_t seed = 0;
    const std::vector<Gesture> gestures = findScenario(seed);
    ASSERT_FALSE(gestures.empty()) << "no deal of the seeds tried allows the gestures";
    if (!startWindowManager())
        GTEST_SKIP() << manager->failure;

    Game game(temp, x->display,
              {{"LD_PRELOAD", KLONDIKE_FIXED_DEAL_PATH}, {"KLONDIKE_DEAL_SEED", std::to_string(seed)},
               {"KLONDIKE_DEAL", std::to_string(seed)}},
              desktopCommand({"--fullscreen"}));
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    setDesktopPointer(x->display);
    bool full = false;
    for (long long deadline = nowMs() + 10000; nowMs() < deadline && !full; usleep(100000))
        full = fullScreenState(x->display, std::stoul(window.id)) && sizeOf(window) == std::make_pair(1280, 1024);
    ASSERT_TRUE(full) << "the window manager did not show the game full screen (1280x1024)";

    dealSeed(seed);
    resetPointer();
    const std::string shot = savedShot("full-screen");
    std::string where;
    Frame frame = window.waitFor(shot, expectedScreen(), 10000, true);
    ASSERT_EQ(frame.problem, "");
    ASSERT_EQ(differences(frame, expectedScreen(), &where), 0)
        << "the real program did not deal the game of seed " << seed << "; first difference at " << where;
    // 1280x1024 at scale 4 leaves 16 rows below the table: the panel's line
    EXPECT_EQ(frame.scale, 4);
    EXPECT_EQ(frame.panelHeight, 1024 / 4 - 240);
    EXPECT_EQ(frame.top, 0);
    EXPECT_EQ(frame.left, 0);

    const bool seen = pointerImage(x->display).read;
    if (seen) {
        EXPECT_EQ(pointerImage(x->display).opaque(), 0) << "the pointer is hidden at start-up";
    }
    for (size_t i = 0; i < gestures.size(); ++i) {
        const Gesture &g = gestures[i];
        if (g.kind == Gesture::CLICK || g.kind == Gesture::RIGHT_CLICK) {
            window.xdotool("key shift");
            // the move alone first, then the click where it went
            if (seen) {
                EXPECT_EQ(waitForPointer(x->display, false, 3000), 0) << "a key hides the pointer";
            }
            window.xdotool(window.at(frame, g.x, g.y));
        }
        if (seen && i > 0) {
            EXPECT_GT(waitForPointer(x->display, true, 3000), 0)
                << "before gesture " << i << " the first move shows the pointer";
        }
        window.xdotool(xdotoolFor(g, window, frame));
        if (seen && i == 0) {
            EXPECT_GT(waitForPointer(x->display, true, 3000), 0) << "the first move at start shows the pointer";
        }
        playHere(g);
        frame = window.waitFor(shot, expectedWindow(), 10000, true);
        ASSERT_EQ(differences(frame, expectedWindow(), &where), 0)
            << "after gesture " << i << " (" << xdotoolFor(g, window, frame) << ") the screen differs first at "
            << where;
    }
    expectCardsUnderPointer(frame, gestures.back());
    const Gesture release = {Gesture::RELEASE, gestures.back().x, gestures.back().y};
    window.xdotool(xdotoolFor(release, window, frame));
    playHere(release);
    frame = window.waitFor(shot, expectedScreen(), 10000, true);
    EXPECT_EQ(differences(frame, expectedScreen(), &where), 0) << "after the drop the screen differs first at " << where;
    if (!seen)
        std::printf("[ note     ] the X server's pointer image could not be read: its showing is not checked\n");

    // (Escape would leave full screen first)
    window.xdotool("key Return");
    EXPECT_TRUE(game.waitEnd(15000)) << game.describe();
}

// The window resized as a player resizes it (through the window manager):
// at every size the table is shown at once, at the largest whole scale that
// fits, centred, black around it, with square unblurred pixels, and a click
// lands on the table's own pixel under it. The window is never made smaller
// than the table.
TEST_F(PointerWindow, aResizedWindowShowsTheTableAtOnceAtTheLargestWholeScale)
{
    if (!startWindowManager())
        GTEST_SKIP() << manager->failure;
    const uint32_t seed = 1;
    Game game(temp, x->display, {{"LD_PRELOAD", KLONDIKE_FIXED_DEAL_PATH}, {"KLONDIKE_DEAL_SEED", std::to_string(seed)},
                                 {"KLONDIKE_DEAL", std::to_string(seed)}});
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    dealSeed(seed);
    resetPointer();
    const std::string shot = savedShot("resized");
    std::string where;
    Frame frame = window.waitFor(shot, expectedScreen(), 10000);
    ASSERT_EQ(frame.problem, "");
    ASSERT_EQ(differences(frame, expectedScreen(), &where), 0) << "first difference at " << where;
    ASSERT_EQ(frame.scale, 3) << "the window opens at the largest whole scale that fits the desktop";

    // each size, then a click whose effect shows where it landed: the stock
    // turned, the waste card lifted, the cursor brought over the last column
    struct Size {
        int width, height, scale, left, top;
        Gesture click;
    };
    // (on this screen the panel lies below the table)
    ASSERT_EQ(frame.panelHeight, STATUS_STRIP_HEIGHT);
    const int high = 240 + STATUS_STRIP_HEIGHT;
    const Size sizes[] = {
        {700, 600, 2, 30, (600 - 2 * high) / 2, {Gesture::CLICK, STOCK_X, STOCK_Y}},
        {1000, 800, 3, 20, (800 - 3 * high) / 2, {Gesture::CLICK, 64, 27}},
        {330, high + 10, 1, 5, 5, {Gesture::CLICK, columnMiddle(6), 150}},
    };
    for (const Size &size : sizes) {
        const std::string to = std::to_string(size.width) + "x" + std::to_string(size.height);
        window.xdotool("windowsize " + window.id + " " + std::to_string(size.width) + " " + std::to_string(size.height));
        frame = window.waitFor(shot, expectedScreen(), 5000, true);
        ASSERT_EQ(sizeOf(window), std::make_pair(size.width, size.height));
        ASSERT_EQ(frame.problem, "") << "at " << to;
        EXPECT_EQ(frame.scale, size.scale) << "at " << to;
        EXPECT_EQ(frame.left, size.left) << "at " << to;
        EXPECT_EQ(frame.top, size.top) << "at " << to;
        EXPECT_EQ(differences(frame, expectedScreen(), &where), 0)
            << "resized to " << to << ", the window does not show the table at once; first difference at " << where;
        window.xdotool(xdotoolFor(size.click, window, frame));
        playHere(size.click);
        frame = window.waitFor(shot, expectedScreen(), 5000, true);
        EXPECT_EQ(differences(frame, expectedScreen(), &where), 0)
            << "a click at " << to << " did not act where it landed; first difference at " << where;
    }
    EXPECT_TRUE(table.holding) << "the waste card was lifted at 1000x800";
    EXPECT_EQ(cursor.cursorColumn, 6) << "the click at the smallest size brought the hand over the last column";

    // down to 100x100: the window stops at the size of the table and its panel
    window.xdotool("windowsize " + window.id + " 100 100");
    std::pair<int, int> smallest = sizeOf(window);
    for (long long deadline = nowMs() + 5000; nowMs() < deadline && smallest != std::make_pair(320, high);
         usleep(50000))
        smallest = sizeOf(window);
    EXPECT_EQ(smallest, std::make_pair(320, high)) << "the window is never smaller than its picture";

    // (with the waste card carried, Escape would put it back)
    window.xdotool("key Return");
    EXPECT_TRUE(game.waitEnd(15000)) << game.describe();
}

} // namespace
