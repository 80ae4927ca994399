// The words spoken on the desktop: the real program in its window, started
// with --speak (KLONDIKE_SPEAK=1 to the game) and SPEECHD_ADDRESS naming the socket of a small
// stand-in for the speech service (the test's own, speaking its text
// protocol), gets keys from xdotool; the stand-in hears a name and the
// "text" priority, then each line as CANCEL and SPEAK: the deal, the moves,
// the table read with T, and the win. Asked to speak with no service there,
// the game says so once and plays on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "fakeSpeechService.h"
#include "realWindow.h"
#include "rules.h"
#include "session.h"
#include "shell.h"
#include "tableFixtures.h"
#include "windowScreen.h"

namespace {

// A game kept as won but for the queen and king of clubs, alone in columns 3
// and 1, the cursor on the king: R over the queen wins it.
void keepGameOneCardFromTheWin(const std::string &stateDir)
{
    StdoutCapture quiet;
    clearTable();
    const int kinds[] = {KIND_HEART, KIND_DIAMOND, KIND_SPADE, KIND_CLUB};
    for (int f = 0; f < 4; ++f)
        setFoundation(f, kinds[f], f == 3 ? 11 : 13);
    setColumn(0, {card(KIND_CLUB, 12)});
    setColumn(2, {card(KIND_CLUB, 11)});
    cursor.moveArea = AREA_COLUMNS;
    cursor.cursorColumn = 0;
    cursor.cursorRow = 0;
    clearHistory();
    SavedGame game;
    game.deal = 26;
    game.moves = 50;
    game.seconds = 61;
    game.now = currentMoment();
    std::vector<uint8_t> bytes(SAVE_MAX_BYTES);
    bytes.resize(encodeSavedGame(game, bytes.data()));
    ASSERT_EQ(nullptr, checkSavedGame(bytes.data(), bytes.size()));
    ASSERT_EQ(0, system(("mkdir -p '" + stateDir + "/klondike'").c_str()));
    FILE *out = std::fopen((stateDir + "/klondike/saved-game").c_str(), "wb");
    ASSERT_NE(nullptr, out);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

class SpeechWindow : public WindowFixture {};

TEST_F(SpeechWindow, theDealTheMovesTheTableAndTheWinAreSpokenThroughTheSpeechService)
{
    keepGameOneCardFromTheWin(temp.path + "/state");
    const std::string socketPath = temp.path + "/speechd.sock";
    FakeSpeechService service(socketPath);
    ASSERT_TRUE(service.bound) << "no socket at " << socketPath;
    Game game(temp, x->display, {{"SPEECHD_ADDRESS", "unix_socket:" + socketPath}}, desktopCommand({"--speak"}));
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();

    EXPECT_EQ("deal 26: column 1: king of clubs", service.waitFor("deal ", 0, 10000)) << game.describe();
    size_t heard = service.spoken().size();
    const auto said = [&](const char *keys, const std::string &start) {
        window.xdotool(keys);
        const std::string words = service.waitFor(start, heard, 10000);
        heard = service.spoken().size();
        return words;
    };
    EXPECT_EQ("column 3: queen of clubs", said("key Right", "column ")) << "a cursor move";
    EXPECT_EQ("column 1: king of clubs", said("key Left", "column "));
    EXPECT_EQ("the waste: empty, the stock empty. foundations: king of hearts, king of diamonds, king of spades, "
              "jack of clubs. column 1: king of clubs. column 2: empty. column 3: queen of clubs. column 4: empty. "
              "column 5: empty. column 6: empty. column 7: empty.",
              said("key t", "the waste"));
    EXPECT_EQ("nothing goes up; column 1: king of clubs", said("key r", "nothing")) << "a press that does nothing";
    EXPECT_EQ("column 3: queen of clubs", said("key Right", "column "));
    const std::string won = said("key r", "sent up");
    EXPECT_EQ(0u, won.find("sent up: queen of clubs, king of clubs; won in 51 moves, 1:")) << won;

    // a name, the interrupting priority, then CANCEL before every SPEAK
    const std::vector<std::string> commands = service.commands();
    ASSERT_GE(commands.size(), 4u);
    EXPECT_EQ(0u, commands[0].find("SET SELF CLIENT_NAME ")) << commands[0];
    EXPECT_NE(std::string::npos, commands[0].find(":klondike:main"));
    EXPECT_EQ("SET SELF PRIORITY text", commands[1]);
    for (size_t i = 2; i < commands.size(); i += 2) {
        EXPECT_EQ("CANCEL SELF", commands[i]) << i;
        if (i + 1 < commands.size()) {
            EXPECT_EQ("SPEAK", commands[i + 1]) << i;
        }
    }
    window.xdotool("key Escape");
    EXPECT_TRUE(game.waitEnd(15000)) << game.describe();
    EXPECT_EQ(std::string::npos, readFile(game.err).find("no speech")) << readFile(game.err);
}

TEST_F(SpeechWindow, withNoSpeechServiceTheGameSaysSoOnceAndPlaysOn)
{
    Game game(temp, x->display,
              {{"SPEECHD_ADDRESS", "unix_socket:" + temp.path + "/no-such.sock"}},
              desktopCommand({"--speak", "--deal", "26"}));
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    window.xdotool("key l sleep 0.2 key Right sleep 0.2 key t");
    {
        StdoutCapture quiet;
        std::memset(&buttons, 0, sizeof buttons);
        askForDeal(26);
        startNewGame();
        settleSession();
        pushAndDrain({keyEvent(SDL_KEYDOWN, SDLK_l, 0), keyEvent(SDL_KEYUP, SDLK_l, 0)});
        step(BUTTON_RIGHT);
    }
    const Frame frame = window.waitFor(savedShot("speech-missing"), expectedScreen(), 10000);
    std::string where;
    EXPECT_EQ(0, differences(frame, expectedScreen(), &where)) << "the game plays on; it differs first at " << where;
    window.xdotool("key Escape");
    ASSERT_TRUE(game.waitEnd(15000)) << game.describe();
    const std::string err = readFile(game.err);
    const std::string line = "klondike: no speech: the speech service is not running (no " + temp.path + "/no-such.sock)";
    EXPECT_NE(std::string::npos, err.find(line)) << err;
    EXPECT_EQ(err.find("no speech"), err.rfind("no speech")) << "said once: " << err;
}

} // namespace
