/*
 * Reads the game's real window back and checks it against the same game drawn in this process.
 * GameWindow::find sets the window id that the other window calls need; shot then saves a PNG, and
 * readShot works out scale and panel place from the part that is not black, keeps one colour per
 * block and has readPanel match the panel's cells to glyphs. The expected functions pack this
 * process's own screen in the same row order, so differences can compare index by index. That
 * screen comes from shared game state, so a test deals here before it compares.
 */
#include "windowScreen.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include "controls.h"
#include "input.h"
#include "realWindow.h"
#include "render.h"
#include "session.h"
#include "shell.h"
#include "xclose.h"

// Keeps the top 5, 6 and 5 bits of red, green and blue: (200, 100, 50) becomes 25, 25 and 6,
// packed as 52006.
uint16_t pack(const Rgb &c) { return (uint16_t)(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); }

bool alike(uint16_t a, uint16_t b)
{
    // Each colour is compared by itself, since one step of red changes the packed number by 2048
    // and one of blue by only 1.
    const int dr = (a >> 11) - (b >> 11), dg = ((a >> 5) & 63) - ((b >> 5) & 63), db = (a & 31) - (b & 31);
    return dr >= -1 && dr <= 1 && dg >= -2 && dg <= 2 && db >= -1 && db <= 1;
}

// The panel's characters, read from its cells: each the glyph whose dots
// are the cell's lit blocks ('?' for none).
static std::vector<std::string> readPanel(SDL_Surface *shot, const Frame &frame)
{
    std::vector<std::string> lines;
    const int columns = (frame.panelWidth - 2 * STATUS_MARGIN) / STATUS_CHAR_WIDTH;
    // The last line needs only its glyph's height, not the gap below it, so one gap is added
    // before dividing; without it a panel that just fits its last line would lose it.
    const int rows = (frame.panelHeight - 2 * STATUS_MARGIN + STATUS_LINE_HEIGHT - STATUS_GLYPH_HEIGHT) / STATUS_LINE_HEIGHT;
    const Uint8 shade[3] = {STATUS_PANEL_RGB};
    const Rgb background = {shade[0], shade[1], shade[2]};
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int column = 0; column < columns; ++column) {
            uint8_t dots[STATUS_GLYPH_HEIGHT] = {};
            for (int y = 0; y < STATUS_GLYPH_HEIGHT; ++y)
                for (int x = 0; x < 5; ++x) {
                    const int px = frame.panelX + STATUS_MARGIN + column * STATUS_CHAR_WIDTH + x;
                    const int py = frame.panelY + STATUS_MARGIN + row * STATUS_LINE_HEIGHT + y;
                    // One window pixel per dot is enough, because readShot calls this only after
                    // finding every block to be of one colour.
                    const Rgb c = pixelAt(shot, frame.left + px * frame.scale, frame.top + py * frame.scale);
                    // Anything that differs from the panel's shade counts as lit, so text is read
                    // whatever its colour.
                    if (!alike(pack(c), pack(background)))
                        dots[y] |= (uint8_t)(0x10 >> x);
                }
            char found = '?';
            // The search starts at the space, so an empty cell reads as a blank and not as '?'.
            for (int c = 32; c < 127; ++c)
                if (std::memcmp(statusGlyph((uint8_t)c), dots, sizeof dots) == 0) {
                    found = (char)c;
                    break;
                }
            line += found;
        }
        // On a line of blanks the search gives npos, and npos + 1 wraps to 0, so the whole line is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    // Only empty lines at the end go; one between two texts stays, so that an index still names
    // the row on the panel.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

Frame readShot(const std::string &path, bool letterbox)
{
    Frame frame;
    SDL_Surface *shot = IMG_Load(path.c_str());
    if (!shot) {
        frame.problem = std::string("no screenshot: ") + IMG_GetError();
        return frame;
    }
    const int w = shot->w, h = shot->h;
    const Rgb black = {0, 0, 0};
    // the picture: all that is not black
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!(pixelAt(shot, x, y) == black)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    const int pw = x1 - x0 + 1, ph = y1 - y0 + 1;
    // The scale is the largest whole one at which the table fits: a 1280x1024 picture gives min(4,
    // 4) = 4, thus 320x256 table pixels and a panel of 320x16 below. An all-black shot leaves x1
    // at -1 and gets 0, which the next test rejects before it would divide by it.
    frame.scale = x1 < 0 ? 0 : std::min(pw / 320, ph / 240);
    if (frame.scale < 1 || pw % frame.scale != 0 || ph % frame.scale != 0) {
        frame.problem = "the picture is " + std::to_string(pw) + "x" + std::to_string(ph) +
                        ", not the table and its panel at a whole scale";
        SDL_FreeSurface(shot);
        return frame;
    }
    if (!letterbox && (pw != w || ph != h)) {
        frame.problem = "the window is " + std::to_string(w) + "x" + std::to_string(h) + ", its picture " +
                        std::to_string(pw) + "x" + std::to_string(ph);
        SDL_FreeSurface(shot);
        return frame;
    }
    frame.left = x0;
    frame.top = y0;
    const int logicalWidth = pw / frame.scale, logicalHeight = ph / frame.scale;
    // A picture wider than the table has its panel to the right, from x = 320; one exactly as wide
    // has it below, from y = 240.
    frame.panelX = logicalWidth > 320 ? 320 : 0;
    frame.panelY = logicalWidth > 320 ? 0 : 240;
    frame.panelWidth = logicalWidth > 320 ? logicalWidth - 320 : 320;
    frame.panelHeight = logicalWidth > 320 ? 240 : logicalHeight - 240;
    // Halves are rounded down, so an odd black margin must have its extra pixel on the right or at
    // the bottom.
    if (letterbox && (x0 != (w - pw) / 2 || y0 != (h - ph) / 2))
        frame.problem = "the picture is not centred";
    frame.pixels.resize(320 * 240);
    int blurred = 0;
    for (int y = 0; y < logicalHeight; ++y) {
        for (int x = 0; x < logicalWidth; ++x) {
            const int wx = frame.left + x * frame.scale, wy = frame.top + y * frame.scale;
            const Rgb corner = pixelAt(shot, wx, wy);
            if (x < 320 && y < 240)
                frame.pixels[y * 320 + x] = pack(corner);
            // Blocks are held to their corner pixel exactly, not with alike: a smoothed or shifted
            // scaling shows as differing pixels inside a block.
            for (int dy = 0; dy < frame.scale; ++dy)
                for (int dx = 0; dx < frame.scale; ++dx)
                    if (!(pixelAt(shot, wx + dx, wy + dy) == corner))
                        ++blurred;
        }
    }
    if (blurred)
        frame.problem = std::to_string(blurred) + " window pixels differ from their block";
    else if (frame.panelWidth <= 0 || frame.panelHeight <= 0)
        frame.problem = "the picture has no panel";
    // With a problem set the panel stays empty, so callers look at problem before they index its
    // lines.
    if (frame.problem.empty())
        frame.panel = readPanel(shot, frame);
    SDL_FreeSurface(shot);
    return frame;
}

std::string Frame::panelText() const
{
    std::string text;
    for (const std::string &line : panel)
        text += line + "\n";
    return text;
}

std::vector<uint16_t> expectedScreen()
{
    std::vector<uint16_t> pixels(320 * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            pixels[y * 320 + x] = pack(pixelAt(screen, x, y));
    return pixels;
}

std::vector<uint16_t> expectedWindow()
{
    int16_t x = 0, y = 0;
    // The position itself is not used here, only whether a drag is carrying cards.
    if (!carriedCardsAt(&x, &y))
        return expectedScreen();
    // The cards are drawn on a copy, as drawing them on screen would leave them in every later
    // comparison.
    SDL_Surface *picture = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
    drawCarriedCards(picture);
    std::vector<uint16_t> pixels(320 * 240);
    for (int py = 0; py < 240; ++py)
        for (int px = 0; px < 320; ++px)
            pixels[py * 320 + px] = pack(pixelAt(picture, px, py));
    SDL_FreeSurface(picture);
    return pixels;
}

int differences(const Frame &frame, const std::vector<uint16_t> &expected, std::string *first)
{
    // A shot that could not be read has no pixels; it counts as different everywhere, so it cannot
    // pass for a match.
    if (frame.pixels.size() != expected.size()) {
        if (first)
            *first = "(no table read: " + frame.problem + ")";
        return (int)expected.size();
    }
    int count = 0;
    for (int i = 0; i < 320 * 240; ++i) {
        if (!alike(frame.pixels[i], expected[i])) {
            // Only the first difference is named, as column and row: index 645 gives (5, 2). With
            // no difference the string is left as it was.
            if (count == 0 && first)
                *first = "(" + std::to_string(i % 320) + ", " + std::to_string(i / 320) + ")";
            ++count;
        }
    }
    return count;
}

std::string GameWindow::xdotool(const std::string &args) const
{
    // (the title is UTF-8: xdotool reads it in a UTF-8 locale)
    return capture("LC_ALL=C.UTF-8 DISPLAY=" + display + " xdotool " + args + " 2>/dev/null");
}

bool GameWindow::find(int ms)
{
    const long long deadline = nowMs() + ms;
    while (nowMs() < deadline) {
        // (a title that is not Latin-1 is kept as UTF-8, which xdotool's
        // search by name does not read: then by the window's class)
        std::string found = xdotool("search --onlyvisible --name '^Klondike'");
        if (found.empty())
            found = xdotool("search --onlyvisible --classname '^klondike(-handheld)?$'");
        if (!found.empty()) {
            // Of several matches the first line is taken. The focus is set at once so that keys
            // sent later reach this window.
            id = found.substr(0, found.find('\n'));
            xdotool("windowfocus " + id);
            return true;
        }
        usleep(100000);
    }
    return false;
}

Frame GameWindow::shot(const std::string &path, bool letterbox) const
{
    capture("DISPLAY=" + display + " import -window " + id + " png:'" + path + "' 2>&1");
    return readShot(path, letterbox);
}

Frame GameWindow::waitFor(const std::string &path, const std::vector<uint16_t> &expected, int ms,
                          bool letterbox) const
{
    const long long deadline = nowMs() + ms;
    Frame frame;
    // At least one shot is taken even when no time is given. After the deadline the last frame is
    // returned unmatched, so the caller has to compare it again.
    do {
        frame = shot(path, letterbox);
        if (frame.problem.empty() && differences(frame, expected) == 0)
            return frame;
        usleep(100000);
    } while (nowMs() < deadline);
    return frame;
}

std::string GameWindow::at(const Frame &frame, int x, int y) const
{
    // Gives arguments for xdotool, not a bare point. At scale 4 with left 0, x = 10 becomes 10 * 4
    // + 2 = 42, well inside the block.
    return "mousemove --window " + id + " " + std::to_string(frame.left + x * frame.scale + frame.scale / 2) + " " +
           std::to_string(frame.top + y * frame.scale + frame.scale / 2);
}

// Needs a find that succeeded: stoul throws on an empty id.
bool GameWindow::close() const { return sendCloseRequest(display.c_str(), std::stoul(id)); }

std::string titleOf(const GameWindow &window, const std::string &expected, int ms)
{
    std::string title;
    for (long long deadline = nowMs() + ms; nowMs() < deadline; usleep(100000)) {
        const std::string line =
            capture("LC_ALL=C.UTF-8 DISPLAY=" + window.display + " xprop -id " + window.id + " _NET_WM_NAME 2>/dev/null");
        const size_t open = line.find('"');
        const size_t close = line.rfind('"');
        // The title is what stands between the first and the last quote; without two quotes the
        // whole line is returned, so a failed comparison shows what xprop said.
        title = open != std::string::npos && close > open ? line.substr(open + 1, close - open - 1) : line;
        if (title == expected)
            break;
    }
    return title;
}

std::pair<int, int> sizeOf(const GameWindow &window)
{
    const std::string shell = window.xdotool("getwindowgeometry --shell " + window.id);
    auto value = [&](const std::string &name) {
        const size_t at = shell.find(name + "=");
        // A missing name gives -1; otherwise atoi stops at the line's end, so "WIDTH=1280" gives
        // 1280.
        return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + name.size() + 1);
    };
    return {value("WIDTH"), value("HEIGHT")};
}

void expectEndedKept(Game &game, const TempDir &temp)
{
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(game.waitEnd(15000)) << game.describe();
    EXPECT_TRUE(WIFEXITED(game.status) &&
                WEXITSTATUS(game.status) == (game.skipLauncher.empty() ? LAUNCHER_STATUS : 0))
        << game.describe();
    const std::string kept = readFile(temp.path + "/state/klondike/saved-game");
    ASSERT_FALSE(kept.empty()) << "no game was kept";
    EXPECT_EQ(nullptr, checkSavedGame((const uint8_t *)kept.data(), kept.size()));
}

std::string savedShot(const std::string &name)
{
    return std::string(KLONDIKE_BINARY_DIR) + "/window-" + name + ".png";
}

void dealSeed(uint32_t seed)
{
    // The ticks are set before startNewGame, which is to deal from them.
    fixedTicks = {seed, 1, 1, 0, 1};
    StdoutCapture quiet;
    std::memset(&buttons, 0, sizeof buttons);
    startNewGame();
}

void dealAskedFor(uint32_t number)
{
    StdoutCapture quiet;
    std::memset(&buttons, 0, sizeof buttons);
    // The number has to be asked for before the new game starts, and the session is settled only
    // after it.
    askForDeal(number);
    startNewGame();
    settleSession();
}

// Whole division puts kinds 0 to 2 in one group and 3 to 5 in the next; callers only compare the
// results for equality.
int colourOf(Card c) { return c.kind / 3; }

// The column must hold a card, since a count of 0 would index -1; findRunOfTwo checks the counts
// first.
Card topOf(int c) { return table.columns[c][table.columnCount[c] - 1]; }

RunOfTwo findRunOfTwo()
{
    RunOfTwo run;
    for (int s = 0; s < 7; ++s) {
        for (int t = 0; t < 7; ++t) {
            if (s == t || !table.columnCount[s] || !table.columnCount[t])
                continue;
            const Card x = topOf(s), y = topOf(t);
            // The card must be one lower than its target and of the other colour: a num of 4 goes
            // on a 5, and the pair then on a 6 coloured like the 4. A card with num 0 is passed
            // over even where it would fit.
            if (x.num + 1 != y.num || colourOf(x) == colourOf(y) || x.num == 0)
                continue;
            for (int u = 0; u < 7; ++u) {
                if (u == s || u == t || !table.columnCount[u])
                    continue;
                const Card z = topOf(u);
                if (z.num != y.num + 1 || colourOf(z) == colourOf(y))
                    continue;
                run.s = s;
                run.t = t;
                run.u = u;
                return run;
            }
        }
    }
    return run;
}

void WindowFixture::SetUp()
{
    std::string why = ensureTools();
    if (why.empty()) {
        // The server is started only when the tools are there; otherwise x stays null, and the
        // skip below keeps the test body from using it.
        x.reset(new Xserver());
        why = x->failure;
    }
    if (!why.empty())
        GTEST_SKIP() << "Xvfb cannot be run here: " << why;
    ASSERT_TRUE(startSystem());
}
