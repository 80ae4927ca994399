// The game in progress kept between runs: written whole, given back as it
// was (table, cursor, the steps to undo and redo, the moves), and never
// trusted when damaged: a table of bad files, and a save cut off at every
// byte, each refused in one line on standard error with a new deal dealt.
// Deal numbers: what is one, what the variables ask for, Ctrl+R.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "dispatchFixture.h"
#include "session.h"
#include "shell.h"
#include "desktop.h"

namespace {

namespace fs = std::filesystem;

// Captures what is written to standard error.
class StderrCapture {
public:
    StderrCapture() : path(fs::temp_directory_path() / ("klondike-stderr-" + std::to_string(getpid())))
    {
        fflush(stderr);
        saved = dup(2);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    std::string end()
    {
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fs::remove(path);
        return text;
    }

private:
    fs::path path;
    int saved;
};

std::vector<uint8_t> readBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream(path, std::ios::binary).write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

class SavedGameTest : public DispatchTest {
protected:
    fs::path state;
    fs::path file;

    void SetUp() override
    {
        DispatchTest::SetUp();
        state = fs::temp_directory_path() / ("klondike-state-" + std::to_string(getpid()));
        fs::remove_all(state);
        file = state / "klondike" / "saved-game";
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        unsetenv("KLONDIKE_DEAL");
        setenv("KLONDIKE_RANDOM_DEAL", "1234", 1);
    }
    void TearDown() override
    {
        unsetenv("XDG_STATE_HOME");
        unsetenv("KLONDIKE_DEAL");
        unsetenv("KLONDIKE_RANDOM_DEAL");
        fs::remove_all(state);
        DispatchTest::TearDown();
    }

    // A start of the game as the run command makes it: the variables read,
    // the first deal, what it gives back. Returns what went to stderr.
    static std::string start()
    {
        StderrCapture err;
        EXPECT_EQ(1, prepareSession());
        printedBy([] {
            startNewGame();
            settleSession();
        });
        return err.end();
    }

    static void tapButtons(std::initializer_list<int> list)
    {
        printedBy([&] {
            for (int b : list) {
                press(b);
                release(b);
            }
        });
    }

    // Every card up but the last, which R sends up.
    static void layAllButTheLastCardUp()
    {
        Layout won;
        for (int f = 0; f < 4; ++f)
            for (const char *rank : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "T", "J", "Q", "K"})
                if (f < 3 || rank[0] != 'K')
                    won.foundations[f].push_back(std::string(rank) + "HDSC"[f]);
        won.columns[0] = {"KC"};
        won.fillColumns = {};
        printedBy([&] { layTable(won); });
    }

    // A game of deal 1234 with steps to undo and one to redo, kept in the file.
    std::vector<uint8_t> keptGame()
    {
        start();
        EXPECT_EQ(1234u, currentDeal());
        tapButtons({BUTTON_L, BUTTON_L, BUTTON_L, BUTTON_L});
        printedBy([] { runCommand(COMMAND_UNDO, 0); });
        keepGameInProgress();
        return readBytes(file);
    }
};

TEST_F(SavedGameTest, isGivenBackAsItWasWithItsStepsUnlessANumberIsAskedFor)
{
    const std::vector<uint8_t> bytes = keptGame();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(nullptr, checkSavedGame(bytes.data(), bytes.size()));
    const Table keptTable = table;
    const Cursor keptCursor = cursor;
    const Moment stepBefore = undoableStep(0)->before;
    EXPECT_EQ(3u, movesMade());

    // another game in between, as another run would have
    printedBy([] { runCommand(COMMAND_DEAL, 99); });
    ASSERT_EQ(0, undoableSteps());

    setenv("KLONDIKE_RANDOM_DEAL", "555", 1);
    EXPECT_EQ("", start());
    EXPECT_EQ(1234u, currentDeal());
    EXPECT_TRUE(sameLayout(keptTable, table));
    EXPECT_EQ(0, std::memcmp(&keptCursor, &cursor, sizeof cursor));
    EXPECT_EQ(3u, movesMade());
    EXPECT_EQ(3, undoableSteps());
    EXPECT_EQ(1, redoableSteps());
    EXPECT_EQ("", checkInvariants());
    printedBy([] { runCommand(COMMAND_UNDO, 0); });
    EXPECT_TRUE(sameLayout(stepBefore.table, table));
    EXPECT_EQ(2u, movesMade());

    // with a number asked for, the file is left unread
    setenv("KLONDIKE_DEAL", "77", 1);
    EXPECT_EQ("", start());
    EXPECT_EQ(77u, currentDeal());
    EXPECT_EQ(0, undoableSteps());
    EXPECT_EQ(0u, movesMade());
}

TEST_F(SavedGameTest, isWrittenWholeThroughATemporaryFileInFoldersMadeForIt)
{
    keptGame();
    EXPECT_TRUE(fs::is_regular_file(file));
    // nothing but the file is left in its folder
    int entries = 0;
    for (const auto &entry : fs::directory_iterator(file.parent_path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(1, entries);
    // HOME's state folder where XDG_STATE_HOME is not set
    unsetenv("XDG_STATE_HOME");
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", state.c_str(), 1);
    char path[4096];
    ASSERT_TRUE(savedGamePath(path, sizeof path));
    EXPECT_EQ((state / ".local/state/klondike/saved-game").string(), path);
    setenv("HOME", home.c_str(), 1);
}

TEST_F(SavedGameTest, aWonGameIsNotGivenBackAndItsFileIsRemoved)
{
    keptGame();
    layAllButTheLastCardUp();
    EXPECT_EQ(0, gameWon());
    tapButtons({BUTTON_R});
    EXPECT_EQ(1, gameWon());
    const uint8_t *bytes;
    EXPECT_EQ(0u, encodeGameInProgress(&bytes));
    keepGameInProgress();
    EXPECT_FALSE(fs::exists(file));
}

// A host that keeps the game itself (the page, in its storage) is handed
// the bytes the file would hold, once a change, and no file is written; a
// won game is handed none.
std::vector<std::vector<uint8_t>> handed;

void keepHanded(const uint8_t *bytes, size_t size)
{
    handed.emplace_back(bytes, bytes + size);
}

TEST_F(SavedGameTest, aHostThatKeepsTheGameIsHandedItsBytesAndNoFileIsWritten)
{
    const std::vector<uint8_t> inFile = keptGame();
    ASSERT_FALSE(inFile.empty());
    fs::remove_all(state);
    static const SessionHost keeper = {0, 0, 0, keepHanded};
    sessionAttach(&keeper);
    handed.clear();
    keepGameInProgress();
    ASSERT_EQ(1u, handed.size());
    EXPECT_EQ(inFile, handed[0]);
    EXPECT_FALSE(fs::exists(state));

    printedBy([] { runCommand(COMMAND_UNDO, 0); });
    keepGameInProgress();
    ASSERT_EQ(2u, handed.size());
    EXPECT_EQ(nullptr, checkSavedGame(handed[1].data(), handed[1].size()));
    EXPECT_NE(handed[0], handed[1]);

    layAllButTheLastCardUp();
    tapButtons({BUTTON_R});
    ASSERT_EQ(1, gameWon());
    keepGameInProgress();
    ASSERT_EQ(3u, handed.size());
    EXPECT_TRUE(handed[2].empty());
    EXPECT_FALSE(fs::exists(state));
    sessionAttach(0);
}

// Each case damages a good file; all are refused in one line, and the game
// deals the random number instead.
struct Damage {
    const char *name;
    std::function<void(std::vector<uint8_t> &)> apply;
};

enum { MOMENT_AT = SAVE_HEADER_BYTES, COUNTS_AT = MOMENT_AT + 7 * 15 * 2 };

const Damage DAMAGES[] = {
    {"empty", [](std::vector<uint8_t> &b) { b.clear(); }},
    {"notAGame", [](std::vector<uint8_t> &b) { b.assign(500, 'x'); }},
    {"otherMagic", [](std::vector<uint8_t> &b) { b[0] = 'k'; }},
    {"otherVersion", [](std::vector<uint8_t> &b) { b[8] = 2; }},
    {"tooLarge", [](std::vector<uint8_t> &b) { b.resize(SAVE_MAX_BYTES + 1, 0); }},
    {"aByteMore", [](std::vector<uint8_t> &b) { b.push_back(0); }},
    {"deckCountBeyondTheDeck", [](std::vector<uint8_t> &b) { b[MOMENT_AT + 382 - 9] = 25; }},
    {"moreStepsThanKept", [](std::vector<uint8_t> &b) { b[22] = 0xff; b[23] = 0xff; }},
    {"fewerMovesThanSteps", [](std::vector<uint8_t> &b) { b[14] = 1; b[15] = b[16] = b[17] = 0; }},
    {"aCardThatIsNone", [](std::vector<uint8_t> &b) { b[MOMENT_AT] = 9; }},
    {"aCardTwice", [](std::vector<uint8_t> &b) { b[MOMENT_AT + 30] = b[MOMENT_AT]; b[MOMENT_AT + 31] = b[MOMENT_AT + 1]; }},
    {"aColumnTooLong", [](std::vector<uint8_t> &b) { b[COUNTS_AT] = 16; }},
    {"aColumnOneShort", [](std::vector<uint8_t> &b) { b[COUNTS_AT + 6] -= 1; }},
    {"aTopCardFaceDown", [](std::vector<uint8_t> &b) { b[MOMENT_AT + 1] += FACE_DOWN; }},
    {"deckPosBeyondTheDeck", [](std::vector<uint8_t> &b) { b[MOMENT_AT + 382 - 8] = 30; }},
    {"isDeckNoFlag", [](std::vector<uint8_t> &b) { b[MOMENT_AT + 382 - 7] = 2; }},
    {"cursorOffTheTable", [](std::vector<uint8_t> &b) { b[MOMENT_AT + 382 - 5] = 7; }},
    {"cursorInTheWaste", [](std::vector<uint8_t> &b) { b[MOMENT_AT + 382 - 2] = AREA_WASTE; }},
    {"stepsNotLeadingToTheTable",
     [](std::vector<uint8_t> &b) {
         // the first step's moment it left made the same as the one it began
         std::copy(b.begin() + MOMENT_AT + 382, b.begin() + MOMENT_AT + 2 * 382, b.begin() + MOMENT_AT + 2 * 382);
     }},
};

TEST_F(SavedGameTest, aDamagedFileIsRefusedInOneLineAndANewGameDealt)
{
    const std::vector<uint8_t> good = keptGame();
    ASSERT_EQ(nullptr, checkSavedGame(good.data(), good.size()));
    for (const Damage &d : DAMAGES) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> bad = good;
        d.apply(bad);
        writeBytes(file, bad);
        setenv("KLONDIKE_RANDOM_DEAL", "4242", 1);
        const std::string said = start();
        EXPECT_EQ(1u, splitLines(said).size()) << said;
        EXPECT_NE(std::string::npos, said.find("a new game is dealt")) << said;
        EXPECT_EQ(4242u, currentDeal());
        EXPECT_EQ(0, undoableSteps() + redoableSteps());
        EXPECT_EQ(0u, movesMade());
        EXPECT_EQ("", checkInvariants());
    }
    // not a file at all
    fs::remove(file);
    fs::create_directory(file);
    const std::string said = start();
    EXPECT_EQ(1u, splitLines(said).size()) << said;
    EXPECT_EQ(4242u, currentDeal());
}

TEST_F(SavedGameTest, aSaveCutOffAtAnyByteIsRefused)
{
    const std::vector<uint8_t> good = keptGame();
    for (size_t size = 0; size < good.size(); ++size)
        ASSERT_NE(nullptr, checkSavedGame(good.data(), size)) << "cut to " << size << " bytes";
}

// The table of deal numbers that the run command and the page are held to
// too: each line "value |text|" or "refused |text|".
struct DealNumberCase {
    std::string text;
    bool good;
    uint32_t value;
};

std::vector<DealNumberCase> dealNumberTable()
{
    std::ifstream in(std::string(KLONDIKE_SOURCE_DIR) + "/tests/data/dealNumbers.txt");
    std::vector<DealNumberCase> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t open = line.find('|');
        const size_t close = line.rfind('|');
        if (open == std::string::npos || close != line.size() - 1 || close == open) {
            ADD_FAILURE() << "a line of the table is not 'value |text|': " << line;
            continue;
        }
        std::string value = line.substr(0, open);
        value.erase(value.find_last_not_of(' ') + 1);
        const bool good = value != "refused";
        cases.push_back({line.substr(open + 1, close - open - 1), good, good ? (uint32_t)std::stoul(value) : 0});
    }
    return cases;
}

TEST(DealNumber, isOneOrMoreDigitsOfAValueFrom0To4294967295)
{
    const std::vector<DealNumberCase> cases = dealNumberTable();
    ASSERT_FALSE(cases.empty()) << "no case read from tests/data/dealNumbers.txt";
    for (const auto &c : cases) {
        uint32_t value = 12345;
        EXPECT_EQ(c.good, parseDealNumber(c.text.c_str(), &value) == 1) << '"' << c.text << '"';
        if (c.good) {
            EXPECT_EQ(c.value, value) << c.text;
        }
    }
}

TEST_F(SavedGameTest, aVariableThatIsNoNumberStopsTheStartInOneLine)
{
    for (const char *name : {"KLONDIKE_DEAL", "KLONDIKE_RANDOM_DEAL"}) {
        setenv(name, "12x", 1);
        StderrCapture err;
        EXPECT_EQ(0, prepareSession()) << name;
        const std::string said = err.end();
        EXPECT_EQ(std::string("klondike: ") + name + "=12x is not a deal number (a whole number from 0 to 4294967295)\n",
                  said);
        unsetenv(name);
    }
}

TEST_F(SavedGameTest, theDealAskedForIsDealtAndRestartDealsItAgainWithItsNumberInTheTitle)
{
    setenv("KLONDIKE_DEAL", "26", 1);
    start();
    EXPECT_EQ(26u, currentDeal());
    const Table dealt = table;
    char *title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    ASSERT_NE(nullptr, title);
    EXPECT_STREQ("Klondike \xe2\x80\x94 deal 26", title);

    tapButtons({BUTTON_L, BUTTON_L});
    SDL_Event down, up;
    std::memset(&down, 0, sizeof down);
    down.type = down.key.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_r;
    down.key.keysym.mod = KMOD_LCTRL;
    up = down;
    up.type = up.key.type = SDL_KEYUP;
    printedBy([&] { pushAndDrain({down, up}); });
    EXPECT_EQ(26u, currentDeal());
    EXPECT_EQ(0, std::memcmp(&dealt, &table, sizeof table));
    EXPECT_EQ(0, undoableSteps());
    EXPECT_EQ(0, buttons.heldR);

    // a later deal (SELECT) keeps the clock's seed, and its number is shown
    fixedTicks = {1, 1, 5000, 5000, 5001}; // the seed 1 * 1 * 5000 + 5000 / 5001
    tapButtons({BUTTON_SELECT});
    EXPECT_EQ(5000u, currentDeal());
    SDL_WM_GetCaption(&title, nullptr);
    EXPECT_EQ("Klondike \xe2\x80\x94 deal " + std::to_string(5000u), std::string(title));
}

TEST(WindowTitle, namesTheDealAndOnceWonTheMovesAndTheTime)
{
    char title[128];
    formatWindowTitle(title, sizeof title, 4294967295u, 0, 0, 0);
    EXPECT_STREQ("Klondike \xe2\x80\x94 deal 4294967295", title);
    formatWindowTitle(title, sizeof title, 7, 1, 131, 605);
    EXPECT_STREQ("Klondike \xe2\x80\x94 deal 7 \xe2\x80\x94 won in 131 moves, 10:05", title);
    formatWindowTitle(title, sizeof title, 7, 1, 1, 59);
    EXPECT_STREQ("Klondike \xe2\x80\x94 deal 7 \xe2\x80\x94 won in 1 moves, 0:59", title);
}

// The game's own program: a bad number is refused before anything opens,
// with the status of the run command's own refusals.
TEST(DealNumberProgram, aBadNumberStopsTheGameBeforeItOpensAnythingWithStatus2)
{
    for (const char *name : {"KLONDIKE_DEAL", "KLONDIKE_RANDOM_DEAL"}) {
        const std::string err = (fs::temp_directory_path() / ("klondike-bad-" + std::to_string(getpid()))).string();
        const std::string command = "env -u KLONDIKE_DEAL -u KLONDIKE_RANDOM_DEAL " + std::string(name) +
                                    "=4294967296 '" + std::string(KLONDIKE_GAME_PATH) + "' >'" + err + ".out' 2>'" +
                                    err + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << name;
        EXPECT_EQ(2, WEXITSTATUS(status)) << name;
        const std::vector<uint8_t> said = readBytes(err);
        EXPECT_EQ(std::string("klondike: ") + name +
                      "=4294967296 is not a deal number (a whole number from 0 to 4294967295)\n",
                  std::string(said.begin(), said.end()));
        EXPECT_TRUE(readBytes(err + ".out").empty()) << name << ": the game printed on standard output";
        fs::remove(err);
        fs::remove(err + ".out");
    }
}

} // namespace
