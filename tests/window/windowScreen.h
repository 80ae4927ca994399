// What the real-window tests share beyond the X server and the game: the
// window found and driven with xdotool, its screenshots reduced to the
// table's 320x240 pixels and compared with the screen this process draws,
// and the deals and moves the tests play.
#pragma once

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "realWindow.h"
#include "rules.h"
#include "sdl2Lookup.h"
#include "testSupport.h"

// A screenshot reduced to the game's 320x240 pixels, as 5-6-5 colour values,
// and the side panel's lines as read from it. The table lies at (left, top)
// of the window, blown up by scale.
struct Frame {
    int scale = 0;
    int left = 0, top = 0;
    std::string problem; // empty when the window shows crisp square blocks
    std::vector<uint16_t> pixels;
    int panelX = 0, panelY = 0, panelWidth = 0, panelHeight = 0; // in table pixels
    std::vector<std::string> panel;
    uint16_t at(int x, int y) const { return pixels[y * 320 + x]; }
    // The panel's lines, each ended by a newline.
    std::string panelText() const;
};

uint16_t pack(const Rgb &c);

// Two 5-6-5 colours alike within one step of red and blue and two of green.
// The runtimes round the blend of a sprite's half-transparent edge pixels
// differently (sdl12-compat on SDL 2 in the window, classic SDL here), by at
// most that much; any real difference (another card, the frame one column
// off, a card missing) is many steps.
bool alike(uint16_t a, uint16_t b);

// A window that shows its picture alone (the table and the panel beside or
// below it, at a whole scale), or with letterbox: the picture centred, and
// nothing but black around it.
Frame readShot(const std::string &path, bool letterbox = false);

// The screen this process has drawn, in the same form.
std::vector<uint16_t> expectedScreen();

// What the window shows of the table: the screen, and above it the cards a
// drag carries under the pointer (this process's own pointer gesture).
std::vector<uint16_t> expectedWindow();

int differences(const Frame &frame, const std::vector<uint16_t> &expected, std::string *first = nullptr);

struct GameWindow {
    std::string display, id;

    std::string xdotool(const std::string &args) const;
    bool find(int ms);
    Frame shot(const std::string &path, bool letterbox = false) const;
    // Screenshots until one shows what is expected, for up to the time given.
    Frame waitFor(const std::string &path, const std::vector<uint16_t> &expected, int ms,
                  bool letterbox = false) const;
    // The point of the window at the middle of a table pixel's block.
    std::string at(const Frame &frame, int x, int y) const;
    // Sends the window manager's close request, as a title bar's close
    // button does.
    bool close() const;
};

// The window's title as the X server has it (its UTF-8 name), waiting up to
// the time given for it to be the one expected.
std::string titleOf(const GameWindow &window, const std::string &expected, int ms);

// A window's size as xdotool reports it.
std::pair<int, int> sizeOf(const GameWindow &window);

// The game has ended with its game kept: through the launcher (when one of
// ours could be put in place), a game it can read back in temp's state.
void expectEndedKept(Game &game, const TempDir &temp);

// Where a test keeps a screenshot: BUILD/window-NAME.png.
std::string savedShot(const std::string &name);

// Deals the game of a seed here, as the real program does with fixedDeal/.
void dealSeed(uint32_t seed);

// Deals here the game a window started with --deal NUMBER shows, the
// buttons all up, for the screen to compare the window's with.
void dealAskedFor(uint32_t number);

int colourOf(Card c);
Card topOf(int column);

// On the table as it stands: the top card of column s goes onto the top card
// of column t, and the two of them then onto the top card of column u (s is
// -1 when the table has no such columns).
struct RunOfTwo {
    int s = -1, t = -1, u = -1;
};
RunOfTwo findRunOfTwo();

// A real-window test: an X server of its own and the game's system started,
// or the test skipped saying why the server cannot run.
class WindowFixture : public ::testing::Test {
protected:
    TempDir temp;
    std::unique_ptr<Xserver> x;

    void SetUp() override;
};
