// The keyboard as the console's buttons: the key table, what a press and a
// release become, held keys against key repeat, and the window's close.
#include <cstdlib>
#include <unistd.h>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cursor.h"
#include "input.h"
#include "controls.h"
#include "desktop.h"
#include "render.h"
#include "rules.h"
#include "session.h"
#include "shell.h"
#include "testSupport.h"

namespace {

struct KeyCase {
    SDLKey key;
    int mod;
    int button; // -1: a command, no button
    int command;
    std::string name;
};

std::vector<std::string> splitOn(const std::string &text, const std::string &by)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(by, from)) != std::string::npos; from = at + by.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

std::string trimmed(std::string text)
{
    for (const char *drop : {"`", " (held)"})
        for (size_t at; (at = text.find(drop)) != std::string::npos;)
            text.erase(at, std::strlen(drop));
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// A key as the README names it ("L", "keypad 7", "Ctrl+Shift+Z", "↑").
bool keyNamed(std::string name, SDLKey *key, int *mod)
{
    *mod = 0;
    for (bool more = true; more;) {
        more = false;
        for (const auto &m : {std::make_pair("Ctrl+", (int)KMOD_LCTRL), std::make_pair("Shift+", (int)KMOD_LSHIFT)})
            if (name.rfind(m.first, 0) == 0) {
                *mod |= m.second;
                name.erase(0, std::strlen(m.first));
                more = true;
            }
    }
    const std::pair<const char *, SDLKey> named[] = {
        {"\xe2\x86\x91", SDLK_UP}, {"\xe2\x86\x90", SDLK_LEFT}, {"\xe2\x86\x92", SDLK_RIGHT},
        {"\xe2\x86\x93", SDLK_DOWN}, {"Return", SDLK_RETURN}, {"Escape", SDLK_ESCAPE}, {"Tab", SDLK_TAB},
        {"Backspace", SDLK_BACKSPACE}, {"+", SDLK_PLUS}, {"=", SDLK_EQUALS}, {"-", SDLK_MINUS},
        {"keypad +", SDLK_KP_PLUS}, {"keypad -", SDLK_KP_MINUS}};
    for (const auto &n : named)
        if (name == n.first) {
            *key = n.second;
            return true;
        }
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        *key = (SDLKey)(SDLK_a + (name[0] - 'A'));
        return true;
    }
    if (name.size() == 8 && name.rfind("keypad ", 0) == 0 && name[7] >= '0' && name[7] <= '9') {
        *key = (SDLKey)(SDLK_KP0 + (name[7] - '0'));
        return true;
    }
    return false;
}

// A console button as the README names it ("L", "START", "up-left" of the
// stick, "volume up"; "\xe2\x80\x94" for none).
bool buttonNamed(const std::string &name, int *button)
{
    const std::pair<const char *, int> named[] = {
        {"up", BUTTON_UP}, {"down", BUTTON_DOWN}, {"left", BUTTON_LEFT}, {"right", BUTTON_RIGHT},
        {"up-left", BUTTON_UP_LEFT}, {"up-right", BUTTON_UP_RIGHT}, {"down-left", BUTTON_DOWN_LEFT},
        {"down-right", BUTTON_DOWN_RIGHT}, {"click", BUTTON_CLICK}, {"A", BUTTON_A}, {"B", BUTTON_B},
        {"X", BUTTON_X}, {"Y", BUTTON_Y}, {"L", BUTTON_L}, {"R", BUTTON_R}, {"START", BUTTON_START},
        {"SELECT", BUTTON_SELECT}, {"volume up", BUTTON_VOL_UP}, {"volume down", BUTTON_VOL_DOWN},
        {"\xe2\x80\x94", -1}};
    for (const auto &n : named)
        if (name == n.first) {
            *button = n.second;
            return true;
        }
    return false;
}

// The controls as the README's table shows them to a player: each key of a
// row gives the row's button (the n-th key of a row of several buttons the
// n-th of them, in turn).
std::vector<KeyCase> readmeControls()
{
    std::ifstream in(std::string(KLONDIKE_SOURCE_DIR) + "/README.md");
    std::string line;
    while (std::getline(in, line) && line.rfind("| Key | Console button |", 0) != 0) {
    }
    std::getline(in, line); // |---|
    std::vector<KeyCase> cases;
    while (std::getline(in, line) && line.rfind("|", 0) == 0) {
        const std::vector<std::string> cells = splitOn(line, " | ");
        EXPECT_GE(cells.size(), 3u) << line;
        if (cells.size() < 3)
            continue;
        std::vector<std::string> keys;
        for (const std::string &group : splitOn(trimmed(cells[0].substr(1)), ", ")) {
            const std::string g = trimmed(group);
            if (g.rfind("keypad ", 0) == 0 && g != "keypad +" && g != "keypad -") {
                for (const std::string &digit : splitOn(g.substr(7), " "))
                    keys.push_back("keypad " + digit);
            } else if (g.find(' ') != std::string::npos && g.rfind("keypad", 0) != 0) {
                for (const std::string &k : splitOn(g, " "))
                    keys.push_back(k);
            } else {
                keys.push_back(g);
            }
        }
        std::string buttonCell = trimmed(cells[1]);
        if (buttonCell.rfind("stick ", 0) == 0)
            buttonCell.erase(0, 6);
        std::vector<int> buttons;
        for (const std::string &name : splitOn(buttonCell, ", ")) {
            int button = 0;
            EXPECT_TRUE(buttonNamed(trimmed(name), &button)) << "a button the test does not know: " << name;
            buttons.push_back(button);
        }
        EXPECT_EQ(0u, keys.size() % buttons.size()) << line;
        const std::string does = trimmed(cells[2]);
        const int command = does.rfind("undo", 0) == 0   ? COMMAND_UNDO
                            : does.rfind("redo", 0) == 0 ? COMMAND_REDO
                            : does.rfind("deal the same game again", 0) == 0 ? COMMAND_RESTART
                            : does.rfind("tell the statistics", 0) == 0 ? COMMAND_STATISTICS
                            : does.rfind("hint", 0) == 0 ? COMMAND_HINT
                            : does.rfind("from a game that can no longer be won", 0) == 0 ? COMMAND_UNDO_STEPS
                            : does.rfind("finish", 0) == 0 ? COMMAND_FINISH
                            : does.rfind("\"can it still be won?\"", 0) == 0 ? COMMAND_WINNABILITY
                                                                             : COMMAND_NONE;
        for (size_t i = 0; i < keys.size(); ++i) {
            KeyCase c;
            c.name = keys[i];
            c.command = command;
            c.button = buttons[i % buttons.size()];
            EXPECT_TRUE(keyNamed(keys[i], &c.key, &c.mod)) << "a key the test does not know: " << keys[i];
            cases.push_back(c);
        }
    }
    return cases;
}

// What the translation makes of one key event.
SDL_Event translated(Uint8 type, SDLKey key)
{
    SDL_Event event = keyEvent(type, key);
    translateKeyEvent(&event);
    return event;
}

void pushKey(Uint8 type, SDLKey key) { pushAndDrain({keyEvent(type, key)}); }

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetKeyboard();
        startGame();
        std::memset(&buttons, 0, sizeof buttons);
    }
    void TearDown() override
    {
        resetKeyboard();
        std::memset(&buttons, 0, sizeof buttons);
        quitRequested = 0;
    }
};

TEST_F(Keyboard, everyKeyOfTheReadmesControlsGivesItsButtonDownAndUp)
{
    const std::vector<KeyCase> controls = readmeControls();
    ASSERT_GE(controls.size(), 30u) << "the README's table of controls was not read";
    size_t withButtons = 0;
    for (const KeyCase &c : controls) {
        SCOPED_TRACE(c.name);
        SDL_Event down = keyEvent(SDL_KEYDOWN, c.key);
        down.key.keysym.mod = (SDLMod)c.mod;
        SDL_Event up = keyEvent(SDL_KEYUP, c.key);
        up.key.keysym.mod = (SDLMod)c.mod;
        uint8_t command = 99;
        const uint8_t isCommand = takeCommandKey(&down, 1, &command);
        if (c.button < 0) {
            // a command's key: its command, and no button of the console
            EXPECT_EQ(1, isCommand);
            EXPECT_EQ(c.command, command);
            EXPECT_EQ(SDL_NOEVENT, down.type);
            EXPECT_EQ(1, takeCommandKey(&up, 1, &command));
            EXPECT_EQ(SDL_NOEVENT, up.type);
            EXPECT_EQ(COMMAND_NONE, command) << "the release commands nothing: no second undo";
            continue;
        }
        EXPECT_EQ(0, isCommand);
        EXPECT_EQ(COMMAND_NONE, c.command);
        EXPECT_EQ(0, takeCommandKey(&up, 1, &command));
        EXPECT_EQ(1, translateKeyEvent(&down));
        EXPECT_EQ(1, translateKeyEvent(&up));
        ++withButtons;
        EXPECT_EQ(down.type, SDL_JOYBUTTONDOWN);
        EXPECT_EQ(down.jbutton.button, c.button);
        EXPECT_EQ(down.jbutton.state, SDL_PRESSED);
        EXPECT_EQ(down.jbutton.which, 0);
        EXPECT_EQ(buttonForKey(c.key), c.button);
        EXPECT_EQ(up.type, SDL_JOYBUTTONUP);
        EXPECT_EQ(up.jbutton.button, c.button);
        EXPECT_EQ(up.jbutton.state, SDL_RELEASED);
    }
    // and no key beyond them
    EXPECT_EQ(keyMappingCount, withButtons);
}

TEST_F(Keyboard, otherKeysAndOtherEventsPassUnchanged)
{
    for (SDLKey key : {SDLK_SPACE, SDLK_q, SDLK_F1, SDLK_LSHIFT, SDLK_KP0}) {
        SDL_Event event = keyEvent(SDL_KEYDOWN, key);
        EXPECT_EQ(translateKeyEvent(&event), 0);
        EXPECT_EQ(event.type, SDL_KEYDOWN);
        EXPECT_EQ(event.key.keysym.sym, key);
        EXPECT_EQ(buttonForKey(key), -1);
    }
    SDL_Event console = buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_B);
    EXPECT_EQ(translateKeyEvent(&console), 0);
    EXPECT_EQ(console.type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(console.jbutton.button, BUTTON_B);
}

TEST_F(Keyboard, aRepeatedPressOfAHeldKeyIsNoEvent)
{
    EXPECT_EQ(translated(SDL_KEYDOWN, SDLK_l).type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(translated(SDL_KEYDOWN, SDLK_l).type, SDL_NOEVENT);
    EXPECT_EQ(translated(SDL_KEYUP, SDLK_l).type, SDL_JOYBUTTONUP);
    EXPECT_EQ(translated(SDL_KEYDOWN, SDLK_l).type, SDL_JOYBUTTONDOWN);
}

TEST_F(Keyboard, twoKeysOfOneButtonHoldItFromTheFirstPressToTheLastRelease)
{
    EXPECT_EQ(translated(SDL_KEYDOWN, SDLK_RETURN).type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(translated(SDL_KEYDOWN, SDLK_ESCAPE).type, SDL_NOEVENT);
    EXPECT_EQ(translated(SDL_KEYUP, SDLK_RETURN).type, SDL_NOEVENT);
    const SDL_Event last = translated(SDL_KEYUP, SDLK_ESCAPE);
    EXPECT_EQ(last.type, SDL_JOYBUTTONUP);
    EXPECT_EQ(last.jbutton.button, BUTTON_START);
    // a release whose press was never seen (the key went down elsewhere)
    // still lets the button go
    EXPECT_EQ(translated(SDL_KEYUP, SDLK_UP).type, SDL_JOYBUTTONUP);
}

TEST_F(Keyboard, pressAndReleaseSetAndClearTheHeldFlagThroughTheDispatch)
{
    pushKey(SDL_KEYDOWN, SDLK_a);
    EXPECT_EQ(buttons.heldA, 1);
    pushKey(SDL_KEYDOWN, SDLK_KP3);
    EXPECT_EQ(buttons.heldDownRight, 1);
    pushKey(SDL_KEYUP, SDLK_a);
    EXPECT_EQ(buttons.heldA, 0);
    EXPECT_EQ(buttons.heldDownRight, 1);
    pushKey(SDL_KEYUP, SDLK_KP3);
    EXPECT_EQ(buttons.heldDownRight, 0);

    pushKey(SDL_KEYDOWN, SDLK_LEFT);
    EXPECT_EQ(buttons.heldLeft, 1);
    EXPECT_EQ(buttons.dx, -1);
    // a direction's release waits for the step of its press: a pass
    StdoutCapture quiet;
    loopPass();
    quiet.end();
    pushKey(SDL_KEYUP, SDLK_LEFT);
    EXPECT_EQ(buttons.heldLeft, 0);
    EXPECT_EQ(buttons.dx, 0);
}

TEST_F(Keyboard, keysReachTheHandlers)
{
    const int8_t before = volume;
    pushKey(SDL_KEYDOWN, SDLK_MINUS);
    pushKey(SDL_KEYUP, SDLK_MINUS);
    EXPECT_EQ(volume, before > 10 ? before - 10 : 0);
    pushKey(SDL_KEYDOWN, SDLK_KP_PLUS);
    pushKey(SDL_KEYUP, SDLK_KP_PLUS);
    EXPECT_EQ(volume, before);

    ASSERT_EQ(table.isDeck, 0);
    StdoutCapture quiet;
    pushKey(SDL_KEYDOWN, SDLK_l);
    pushKey(SDL_KEYUP, SDLK_l);
    quiet.end();
    EXPECT_EQ(table.isDeck, 1);

    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(buttons.heldStart, 0); // START acts once per press
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
}

// Escape with a hand carried is X from its press to its release: the
// release lets X go, so that the next press of X puts the next hand back,
// and the next Escape, with nothing carried, is START again.
TEST_F(Keyboard, escapeWithAHandCarriedIsXFromPressToRelease)
{
    StdoutCapture quiet;
    int lifted[2], kept[2], quit[3];
    const SDLKey putBack[2] = {SDLK_ESCAPE, SDLK_x};
    for (int i = 0; i < 2; ++i) {
        pushKey(SDL_KEYDOWN, SDLK_b);
        pushKey(SDL_KEYUP, SDLK_b);
        lifted[i] = table.holding;
        pushKey(SDL_KEYDOWN, putBack[i]);
        kept[i] = table.holding;
        pushKey(SDL_KEYUP, putBack[i]);
        quit[i] = quitRequested;
    }
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    quit[2] = quitRequested;
    quiet.end();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(SDL_GetKeyName(putBack[i]));
        EXPECT_EQ(lifted[i], 1) << "B lifted nothing";
        EXPECT_EQ(kept[i], 0) << "the hand was not put back";
        EXPECT_EQ(quit[i], 0);
    }
    EXPECT_EQ(quit[2], 1);
}

std::vector<std::string> toldLines;
void recordTold(const char *line) { toldLines.push_back(line); }

// The game plays no sound: each press of a volume key says so in one line;
// the console's own volume button (a joystick event) says nothing.
TEST_F(Keyboard, aVolumeKeySaysTheGameHasNoSound)
{
    static const SessionHost recording = {0, recordTold, 0, 0};
    sessionAttach(&recording);
    toldLines.clear();
    pushKey(SDL_KEYDOWN, SDLK_MINUS);
    pushKey(SDL_KEYUP, SDLK_MINUS);
    pushKey(SDL_KEYDOWN, SDLK_EQUALS);
    pushKey(SDL_KEYUP, SDLK_EQUALS);
    pushAndDrain({buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_VOL_UP), buttonEvent(SDL_JOYBUTTONUP, BUTTON_VOL_UP)});
    desktopAttach();
    EXPECT_EQ(toldLines, std::vector<std::string>(2, "No sound: the game plays none"));
}

// Key repeat stays off: a held key sends one press, which steps the cursor
// once; the repeat is the controls' own, after the first delay
// (tests/controls/directionRepeatTest.cpp).
TEST_F(Keyboard, aHeldKeySendsOnePressAndStepsOnce)
{
    int delay = -1, interval = -1;
    SDL_GetKeyRepeat(&delay, &interval);
    EXPECT_EQ(delay, 0) << "key repeat must be off";

    selectColumn(0);
    ASSERT_EQ(cursor.cursorColumn, 0);
    pushKey(SDL_KEYDOWN, SDLK_RIGHT);
    EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_ALLEVENTS), 0);
    delayCalls.clear();
    StdoutCapture quiet;
    loopPass(); // the step of the press, after the game's pause
    quiet.end();
    EXPECT_EQ(cursor.cursorColumn, 1);
    EXPECT_EQ(delayCalls, std::vector<Uint32>(1, 50));
    EXPECT_EQ(buttons.dx, 0) << "no further step until the first delay is over";

    pushKey(SDL_KEYUP, SDLK_RIGHT);
    EXPECT_EQ(buttons.heldRight, 0);
    EXPECT_EQ(buttons.dx, 0);
    EXPECT_EQ(cursor.cursorColumn, 1);
}

// Closing the window is SDL's quit event; it goes past the translation to
// the quit branch: the images are released, the loop ends, and the keys
// still queued behind it draw nothing. Run in a copy of this process, which
// the release would otherwise leave without its art.
TEST(WindowClose, endsTheLoopThroughTheQuitBranch)
{
    EXPECT_EXIT(
        {
            startGame();
            std::memset(&buttons, 0, sizeof buttons);
            SDL_Event quit;
            std::memset(&quit, 0, sizeof quit);
            quit.type = SDL_QUIT;
            pushAndDrain({quit, keyEvent(SDL_KEYDOWN, SDLK_b), keyEvent(SDL_KEYDOWN, SDLK_RIGHT)});
            runMainLoop(); // returns at once: the quit is requested
            const bool released = cardSheet == nullptr && background == nullptr;
            _exit(quitRequested == 1 && released && !buttons.heldB ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
