// The desktop program's manners, in the real program on an X server: the run
// command's --help, --version and refusals end at once (no window), the
// window's class is the menu entry's StartupWMClass and its icon the one the
// package installs (read back with xprop), F11 takes the window to full
// screen and back, and Escape puts a carried hand back, then leaves full
// screen, and only then ends the game, which is kept.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "input.h"
#include "realWindow.h"
#include "rules.h"
#include "session.h"
#include "shell.h"
#include "testSupport.h"
#include "windowManager.h"
#include "windowScreen.h"

namespace {

void typeHere(SDLKey sym)
{
    StdoutCapture quiet;
    pushAndDrain({keyEvent(SDL_KEYDOWN, sym), keyEvent(SDL_KEYUP, sym)});
}

// Waits for the window to be full screen (the screen's size) or a window
// of the size given.
bool waitForFullScreen(const GameWindow &window, bool full, std::pair<int, int> size, int ms)
{
    for (long long deadline = nowMs() + ms; nowMs() < deadline; usleep(100000))
        if (fullScreenState(window.display, std::stoul(window.id)) == full && sizeOf(window) == size)
            return true;
    return false;
}

std::string lineOf(const std::string &text, const std::string &key)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size());
    return "";
}

class MannersWindow : public WindowFixture {};

// Each ends before any window opens, though a display is there.
TEST_F(MannersWindow, helpVersionAndRefusalsEndAtOnceWithTheirStatus)
{
    const std::string version = [] {
        std::string game = KLONDIKE_GAME_PATH;
        std::string text = readFile(game.substr(0, game.rfind('/')) + "/klondike-version");
        return "klondike-handheld " + text;
    }();
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out; // what standard output starts with
        std::string err; // standard error, whole
    };
    const std::string hint = " (klondike-handheld --help lists the options)\n";
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Usage: klondike-handheld [OPTION]...\n", ""},
        {{"-h"}, 0, "Usage: klondike-handheld [OPTION]...\n", ""},
        {{"--deal", "26", "--help"}, 0, "Usage: klondike-handheld [OPTION]...\n", ""},
        {{"--version"}, 0, version, ""},
        {{"--fulscreen"}, 2, "", "klondike: unknown option '--fulscreen'" + hint},
        {{"--help", "-x"}, 2, "", "klondike: unknown option '-x'" + hint},
        {{"again"}, 2, "", "klondike: unexpected argument 'again'" + hint},
        {{"--deal"}, 2, "", "klondike: --deal needs a deal number (a whole number from 0 to 4294967295) after it\n"},
        {{"--deal", "--new"}, 2, "",
         "klondike: --deal needs a deal number (a whole number from 0 to 4294967295) after it\n"},
    };
    for (const Case &c : cases) {
        std::string named;
        for (const std::string &a : c.arguments)
            named += " " + a;
        Game game(temp, x->display, {}, desktopCommand(c.arguments));
        ASSERT_TRUE(game.waitEnd(20000)) << named << ": " << game.describe();
        ASSERT_TRUE(WIFEXITED(game.status)) << named << ": " << game.describe();
        EXPECT_EQ(WEXITSTATUS(game.status), c.status) << named << ": " << game.describe();
        const std::string out = readFile(game.out);
        EXPECT_EQ(out.substr(0, c.out.size()), c.out) << named;
        if (c.out.empty()) {
            EXPECT_EQ(out, "") << named;
        }
        EXPECT_EQ(readFile(game.err), c.err) << named;
    }
    EXPECT_EQ(capture("DISPLAY=" + x->display + " xdotool search --classname klondike 2>/dev/null"), "")
        << "a window was opened";
}

// What ties the window to its menu entry in a taskbar: its class, and the
// package's own icon, pixel for pixel.
TEST_F(MannersWindow, theWindowsClassIsTheMenuEntrysAndItCarriesTheIcon)
{
    Game game(temp, x->display, {}, desktopCommand({"--deal", "26"}));
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();

    const std::string entry = readFile(std::string(KLONDIKE_SOURCE_DIR) + "/packaging/klondike-handheld.desktop");
    const std::string wmClass = lineOf(entry, "StartupWMClass=");
    ASSERT_FALSE(wmClass.empty()) << "the menu entry has no StartupWMClass";
    EXPECT_EQ(capture("DISPLAY=" + x->display + " xprop -id " + window.id + " WM_CLASS"),
              "WM_CLASS(STRING) = \"" + wmClass + "\", \"" + wmClass + "\"\n");

    // _NET_WM_ICON: width, height, then a 0xAARRGGBB number a pixel
    std::string numbers = capture("DISPLAY=" + x->display + " xprop -id " + window.id + " -notype 32c _NET_WM_ICON");
    numbers = numbers.substr(numbers.find('=') + 1);
    for (char &c : numbers)
        if (c == ',')
            c = ' ';
    std::istringstream in(numbers);
    std::vector<unsigned long> icon;
    for (unsigned long value; in >> value;)
        icon.push_back(value);
    ASSERT_GE(icon.size(), 2u) << "the window carries no icon";
    SDL_Surface *loaded = IMG_Load((std::string(KLONDIKE_SOURCE_DIR) + "/packaging/icons/klondike-handheld-64.png").c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_PixelFormat argb = {};
    argb.BitsPerPixel = 32;
    argb.BytesPerPixel = 4;
    argb.Amask = 0xFF000000u;
    argb.Rmask = 0x00FF0000u;
    argb.Gmask = 0x0000FF00u;
    argb.Bmask = 0x000000FFu;
    argb.Ashift = 24;
    argb.Rshift = 16;
    argb.Gshift = 8;
    argb.alpha = 255;
    SDL_Surface *expected = SDL_ConvertSurface(loaded, &argb, SDL_SWSURFACE);
    SDL_FreeSurface(loaded);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(icon[0], 64u);
    EXPECT_EQ(icon[1], 64u);
    ASSERT_EQ(icon.size(), 2u + 64u * 64u);
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t want = ((const uint32_t *)((const uint8_t *)expected->pixels + y * expected->pitch))[x];
            if ((uint32_t)icon[2 + y * 64 + x] != want)
                ++differing;
        }
    SDL_FreeSurface(expected);
    EXPECT_EQ(differing, 0) << "pixels of the window's icon differ from packaging/icons/klondike-handheld-64.png";

    window.xdotool("key Return");
    EXPECT_TRUE(game.waitEnd(15000)) << game.describe();
}

// F11 both ways; Escape as a player reaches for it: the carried hand put
// back (full screen kept), then full screen left (the game going on), then
// the end of the game, kept.
TEST_F(MannersWindow, f11TogglesFullScreenAndEscapePutsBackThenLeavesThenEnds)
{
    WindowManager manager(x->display, temp.path + "/openbox");
    if (!manager.failure.empty())
        GTEST_SKIP() << manager.failure;
    Game game(temp, x->display, {}, desktopCommand({"--deal", "26"}));
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    dealAskedFor(26);
    std::string where;
    Frame frame = window.waitFor(savedShot("manners-dealt"), expectedScreen(), 10000);
    ASSERT_EQ(differences(frame, expectedScreen(), &where), 0) << "deal 26 differs first at " << where;
    const std::pair<int, int> windowed = sizeOf(window);
    const std::pair<int, int> screen(1280, 1024);

    window.xdotool("key F11");
    ASSERT_TRUE(waitForFullScreen(window, true, screen, 10000)) << "F11 did not make the window full screen";
    frame = window.waitFor(savedShot("manners-full-screen"), expectedScreen(), 10000, true);
    EXPECT_EQ(differences(frame, expectedScreen(), &where), 0) << "in full screen the table differs first at " << where;
    window.xdotool("key F11");
    ASSERT_TRUE(waitForFullScreen(window, false, windowed, 10000)) << "F11 again did not give the window back";
    window.xdotool("key F11");
    ASSERT_TRUE(waitForFullScreen(window, true, screen, 10000));

    // a hand lifted, then Escape: put back as X puts it back, still full screen
    window.xdotool("key b");
    typeHere(SDLK_b);
    ASSERT_EQ(table.holding, 1) << "B lifted nothing here";
    frame = window.waitFor(savedShot("manners-carried"), expectedScreen(), 10000, true);
    EXPECT_EQ(differences(frame, expectedScreen(), &where), 0) << "the carried hand differs first at " << where;
    window.xdotool("key Escape");
    typeHere(SDLK_ESCAPE); // here, with no full screen, it can only be X
    EXPECT_EQ(table.holding, 0);
    frame = window.waitFor(savedShot("manners-put-back"), expectedScreen(), 10000, true);
    EXPECT_EQ(differences(frame, expectedScreen(), &where), 0) << "after Escape the table differs first at " << where;
    EXPECT_TRUE(waitForFullScreen(window, true, screen, 2000)) << "Escape with a hand carried left full screen";

    // Escape: full screen left, the game goes on
    window.xdotool("key Escape");
    ASSERT_TRUE(waitForFullScreen(window, false, windowed, 10000)) << "Escape did not leave full screen";
    EXPECT_FALSE(game.waitEnd(500)) << "Escape in full screen ended the game: " << game.describe();
    window.xdotool("key l");
    typeHere(SDLK_l);
    frame = window.waitFor(savedShot("manners-windowed-again"), expectedScreen(), 10000);
    EXPECT_EQ(differences(frame, expectedScreen(), &where), 0) << "back in a window the table differs first at " << where;

    // Escape: the end, as START, the game kept
    window.xdotool("key Escape");
    expectEndedKept(game, temp);
}

// Started full screen (--fullscreen), Escape gives a window of the picture
// full screen laid out (the table and its one-line panel, 320x256) at the
// scale a window of it would open with (3x on this screen, the table crisp),
// and the game goes on.
TEST_F(MannersWindow, escapeLeavesTheFullScreenItStartedIn)
{
    WindowManager manager(x->display, temp.path + "/openbox");
    if (!manager.failure.empty())
        GTEST_SKIP() << manager.failure;
    Game game(temp, x->display, {}, desktopCommand({"--deal", "26", "--fullscreen"}));
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    dealAskedFor(26);
    ASSERT_TRUE(waitForFullScreen(window, true, std::make_pair(1280, 1024), 10000)) << "not started full screen";
    window.xdotool("key Escape");
    ASSERT_TRUE(waitForFullScreen(window, false, std::make_pair(960, 768), 10000))
        << "Escape did not give a 3x window: " << sizeOf(window).first << "x" << sizeOf(window).second;
    std::string where;
    const Frame frame = window.waitFor(savedShot("manners-left-full-screen"), expectedScreen(), 10000);
    EXPECT_EQ(frame.problem, "");
    EXPECT_EQ(frame.scale, 3);
    EXPECT_EQ(differences(frame, expectedScreen(), &where), 0) << "the window differs first at " << where;
    EXPECT_FALSE(game.waitEnd(500)) << "Escape in full screen ended the game: " << game.describe();
    window.xdotool("key Return");
    EXPECT_TRUE(game.waitEnd(15000)) << game.describe();
}

} // namespace
