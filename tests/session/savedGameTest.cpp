// The game in progress kept between runs: written whole, given back as it
// was (table, cursor, the steps to undo and redo, the moves), and never
// trusted when damaged: a table of bad files, and a save cut off at every
// byte, each refused in one line on standard error with a new deal dealt.
// Deal numbers: what is one, what the variables ask for, Ctrl+R.
// The session's clock is the test's (monotonicClock.h), so the time played
// is the test's choice.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "cursor.h"
#include "dispatchFixture.h"
#include "session.h"
#include "shell.h"
#include "stateFolderTest.h"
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

class SavedGameTest : public StateFolderTest {
protected:
    SavedGameTest() : StateFolderTest("klondike-state-", "saved-game") {}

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

    Table dealt; // deal 1234 as dealt

    // A game of deal 1234 kept in the file: cards on the foundations, a card
    // sent up and a run dropped among its steps, three steps to undo and one
    // to redo, 3 minutes 3 seconds played, the cursor on foundation 1's one card. Keeping
    // it says nothing.
    std::vector<uint8_t> keptGame()
    {
        start();
        EXPECT_EQ(1234u, currentDeal());
        dealt = table;
        Layout l;
        l.foundations[0] = {"AH", "2H"};
        l.foundations[1] = {"AS"};
        l.columns[0] = {"#5C", "3H"};
        l.columns[1] = {"#4C", "9S"};
        l.columns[2] = {"#6D", "8H"};
        printedBy([&] { lay(l); });
        tapButtons({BUTTON_R}); // 3H up, the 5 of clubs turned over
        fakeTicks += 61000;
        tapButtons({BUTTON_L});
        fakeTicks += 61000;
        bool walked = false;
        printedBy([&] { walked = walkToColumn(2) && walkToRow(1); });
        EXPECT_TRUE(walked);
        tapButtons({BUTTON_B});
        printedBy([&] { walked = walkToColumn(1); });
        EXPECT_TRUE(walked);
        tapButtons({BUTTON_B}); // 8H onto 9S
        fakeTicks += 61000;
        tapButtons({BUTTON_L});
        printedBy([] { runCommand(COMMAND_UNDO, 0); });
        printedBy([&] { walked = walkToColumn(5); });
        EXPECT_TRUE(walked);
        // then up onto the one card of foundation 1, as the stick leaves row 0
        cursor.moveArea = AREA_FOUNDATIONS;
        cursor.cursorRow = -1;
        cursor.foundationCursor = 1;
        printedBy(updateFrame);
        EXPECT_EQ(3u, table.foundationCount[0]);
        EXPECT_EQ(3u, movesMade());
        EXPECT_EQ(183u, secondsPlayed());
        EXPECT_EQ(3, undoableSteps());
        EXPECT_EQ(1, redoableSteps());
        StderrCapture err;
        keepGameInProgress();
        EXPECT_EQ("", err.end()) << "keeping the game";
        return readBytes(file);
    }
};

uint32_t secondsIn(const std::vector<uint8_t> &bytes)
{
    return bytes.size() < 22 ? 0 : bytes[18] | bytes[19] << 8 | bytes[20] << 16 | (uint32_t)bytes[21] << 24;
}

TEST_F(SavedGameTest, isGivenBackAsItWasWithItsStepsUnlessANumberIsAskedFor)
{
    const std::vector<uint8_t> bytes = keptGame();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(nullptr, checkSavedGame(bytes.data(), bytes.size()));
    const Table keptTable = table;
    const Cursor keptCursor = cursor;
    const Moment stepBefore = undoableStep(0)->before;
    EXPECT_EQ(183u, secondsIn(bytes));
    ASSERT_EQ(AREA_FOUNDATIONS, cursor.moveArea);
    ASSERT_EQ(1, table.foundationCount[cursor.foundationCursor]);

    // another game in between, as another run would have: its clock starts
    // at its first step
    printedBy([] { runCommand(COMMAND_DEAL, 99); });
    ASSERT_EQ(0, undoableMoves());
    fakeTicks += 7000;
    EXPECT_EQ(0u, secondsPlayed());
    EXPECT_EQ(0u, movesMade());

    setenv("KLONDIKE_RANDOM_DEAL", "555", 1);
    EXPECT_EQ("", start());
    EXPECT_EQ(1234u, currentDeal());
    EXPECT_TRUE(sameLayout(keptTable, table));
    EXPECT_EQ(0, std::memcmp(&keptCursor, &cursor, sizeof cursor));
    EXPECT_EQ(3u, movesMade());
    EXPECT_EQ(183u, secondsPlayed());
    EXPECT_EQ(3, undoableSteps());
    EXPECT_EQ(1, redoableSteps());
    EXPECT_EQ("", checkInvariants());
    // the clock goes on from the time kept, into the next keeping
    fakeTicks += 10000;
    EXPECT_EQ(193u, secondsPlayed());
    keepGameInProgress();
    EXPECT_EQ(193u, secondsIn(readBytes(file)));
    printedBy([] { runCommand(COMMAND_UNDO, 0); });
    EXPECT_TRUE(sameLayout(stepBefore.table, table));
    EXPECT_EQ(2u, movesMade());

    // Ctrl+R deals the game afresh, not the kept game again
    printedBy([] { pushAndDrain({keyEvent(SDL_KEYDOWN, SDLK_r, KMOD_LCTRL), keyEvent(SDL_KEYUP, SDLK_r, KMOD_LCTRL)}); });
    EXPECT_EQ(1234u, currentDeal());
    EXPECT_TRUE(sameLayout(dealt, table)) << "Ctrl+R did not deal the game afresh";
    EXPECT_EQ(0, undoableMoves() + redoableSteps());
    EXPECT_EQ(0u, movesMade());
    EXPECT_EQ(0u, secondsPlayed());

    // with a number asked for, the game kept is not given back, and the
    // player is told that it is replaced
    setenv("KLONDIKE_DEAL", "77", 1);
    EXPECT_EQ("klondike: deal 77 is dealt instead of the game in progress kept in " + file.string() +
                  " (deal 1234, 3 moves), which it replaces\n",
              start());
    EXPECT_EQ(77u, currentDeal());
    EXPECT_EQ(0, undoableSteps());
    EXPECT_EQ(0u, movesMade());
}

TEST_F(SavedGameTest, aGameWithEveryStepUndoneIsGivenBackWithItsStepsToRedo)
{
    keptGame();
    printedBy([] {
        for (int i = 0; i < 3; ++i)
            runCommand(COMMAND_UNDO, 0);
    });
    const Table laid = table;
    keepGameInProgress();
    printedBy([] { runCommand(COMMAND_DEAL, 99); });
    EXPECT_EQ("", start());
    EXPECT_EQ(1234u, currentDeal());
    EXPECT_TRUE(sameLayout(laid, table));
    EXPECT_EQ(0, undoableSteps());
    EXPECT_EQ(4, redoableSteps());
    EXPECT_EQ(0u, movesMade());
    printedBy([] { runCommand(COMMAND_REDO, 0); });
    EXPECT_EQ(1u, movesMade());
    EXPECT_EQ(3u, table.foundationCount[0]);
}

// A game at the edges of what a good file holds: every column empty, the
// deck's last card showing, a step that starts the deck over, the cursor
// where the last card left it (row 100); one card left in the stock (its
// back beside the waste), a face-down ace.
TEST_F(SavedGameTest, aGameAtTheEdgesOfItsRecordsIsGivenBack)
{
    // Laid in a new game, turned once, kept, dealt over, and given back as it was.
    auto keptAndGivenBack = [this](const Layout &l, const std::function<void()> &laid) {
        fs::remove(file);
        start();
        printedBy([&] { layTable(l); });
        laid();
        tapButtons({BUTTON_L});
        ASSERT_EQ(1, undoableSteps());
        const Table kept = table;
        const Cursor keptCursor = cursor;
        keepGameInProgress();
        printedBy([] { runCommand(COMMAND_DEAL, 99); });
        EXPECT_EQ("", start());
        EXPECT_TRUE(sameLayout(kept, table));
        EXPECT_EQ(0, std::memcmp(&keptCursor, &cursor, sizeof cursor));
        EXPECT_EQ(1, undoableSteps());
    };
    {
        SCOPED_TRACE("every column empty, the deck's last card showing");
        Layout l;
        for (int f = 0; f < 4; ++f)
            for (const char *rank : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "T", "J", "Q", "K"})
                if (f < 3 || std::string("QK").find(rank[0]) == std::string::npos)
                    l.foundations[f].push_back(std::string(rank) + "SHCD"[f]);
        l.deck = {"KD", "QD"};
        l.exactDeck = true;
        l.deckPos = 1;
        l.fillColumns = {};
        l.cursorColumn = 3;
        keptAndGivenBack(l, [] {
            ASSERT_EQ(100, cursor.cursorRow);
            ASSERT_EQ(0, table.showDeckBack) << "the last card shows: no back beside it";
        }); // the deck started over
    }
    {
        SCOPED_TRACE("one card left in the stock, a face-down ace");
        Layout l;
        for (int f = 0; f < 3; ++f)
            for (const char *rank : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "T", "J", "Q", "K"})
                l.foundations[f].push_back(std::string(rank) + "SHC"[f]);
        l.columns[0] = {"#AD", "KD"};
        l.deck = {"2D", "3D", "4D", "5D", "6D", "7D", "8D", "9D", "TD", "JD", "QD"};
        l.exactDeck = true;
        l.deckPos = 9;
        l.fillColumns = {};
        keptAndGivenBack(l, [] { ASSERT_EQ(1, table.showDeckBack) << "one card left: its back shows"; });
        // (the last card turned)
    }
}

// An end game: every column cleared, cards left in the stock. No column
// clamps the cursor's row there: each Down adds one to the 100 where the last
// card left it, up to the largest row (32767), and one Down more wraps it
// onto the foundations. Each of these is kept and given back, steps and all.
TEST_F(SavedGameTest, anEndGameWithEveryColumnClearedIsGivenBackAfterAnyNumberOfDowns)
{
    Layout l;
    for (int f = 0; f < 4; ++f)
        for (const char *rank : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "T", "J", "Q", "K"})
            if (f < 3 || std::string("JQK").find(rank[0]) == std::string::npos)
                l.foundations[f].push_back(std::string(rank) + "SHCD"[f]);
    l.deck = {"QD", "KD", "JD"};
    l.exactDeck = true;
    l.fillColumns = {};
    l.cursorColumn = 2;
    // (near the top, the row is put where 32,660 Downs would leave it; the
    // last Downs are pressed)
    const struct {
        int16_t from;
        int downs;
        int16_t row;
        int8_t area;
    } ends[] = {{100, 0, 100, AREA_COLUMNS},     {100, 1, 101, AREA_COLUMNS},
                {100, 400, 500, AREA_COLUMNS},   {32760, 7, 32767, AREA_COLUMNS},
                {32760, 8, -1, AREA_FOUNDATIONS}};
    for (const auto &end : ends) {
        SCOPED_TRACE(std::to_string(end.downs) + " Downs from row " + std::to_string(end.from));
        fs::remove(file);
        start();
        printedBy([&] { layTable(l); });
        tapButtons({BUTTON_L}); // a step: the stock turned
        ASSERT_EQ(100, cursor.cursorRow);
        cursor.cursorRow = end.from;
        if (end.downs > 0)
            printedBy([&] { holdDirection(BUTTON_DOWN, end.downs); });
        ASSERT_EQ(end.row, cursor.cursorRow);
        ASSERT_EQ(end.area, cursor.moveArea);
        tapButtons({BUTTON_L});
        const Table kept = table;
        const Cursor keptCursor = cursor;
        keepGameInProgress();
        const std::vector<uint8_t> bytes = readBytes(file);
        EXPECT_EQ(nullptr, checkSavedGame(bytes.data(), bytes.size()));
        printedBy([] { runCommand(COMMAND_DEAL, 99); });
        EXPECT_EQ("", start());
        EXPECT_TRUE(sameLayout(kept, table));
        EXPECT_EQ(0, std::memcmp(&keptCursor, &cursor, sizeof cursor));
        EXPECT_EQ(2, undoableSteps());
        printedBy([] { runCommand(COMMAND_UNDO, 0); });
        EXPECT_EQ(1, undoableSteps());
    }
}

TEST_F(SavedGameTest, isWrittenWholeThroughATemporaryFileInFoldersMadeForIt)
{
    // a temporary file a game ended mid-write left behind is removed by the
    // next write once it is old; one being written now is not
    const fs::path leftOld = state / "klondike" / "saved-game.Ab3dEf";
    const fs::path leftNow = state / "klondike" / "saved-game.Gh5jKl";
    fs::create_directories(file.parent_path());
    std::ofstream(leftOld).put('x');
    std::ofstream(leftNow).put('x');
    fs::last_write_time(leftOld, fs::last_write_time(leftOld) - std::chrono::minutes(2));
    keptGame();
    EXPECT_FALSE(fs::exists(leftOld));
    ASSERT_TRUE(fs::exists(leftNow));
    fs::remove(leftNow);
    EXPECT_TRUE(fs::is_regular_file(file));
    // nothing but the file is left in its folder (and the statistics beside it)
    int entries = 0;
    for (const auto &entry : fs::directory_iterator(file.parent_path()))
        entries += entry.path().filename() != "statistics";
    EXPECT_EQ(1, entries);

    // Where the file lies for the variables a start finds, and the line the
    // start says about it: HOME's state folder where XDG_STATE_HOME is not
    // set, empty, or not an absolute path (which the XDG rules ignore), said
    // in the last case; no place at all, said.
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    const std::string inHome = (state / ".local/state/klondike/saved-game").string();
    const std::string tooLong = "/" + std::string(4100, 'a');
    const struct {
        const char *name;
        const char *stateHome, *home; // 0: unset
        std::string path, said;
    } places[] = {
        {"stateHomeUnset", 0, state.c_str(), inHome, ""},
        {"stateHomeEmpty", "", state.c_str(), inHome, ""},
        {"stateHomeRelative", "relative/state", state.c_str(), inHome,
         "klondike: XDG_STATE_HOME is not an absolute path and is ignored: the game in progress is kept in " +
             inHome + "\n"},
        {"pathTooLong", tooLong.c_str(), state.c_str(), "",
         "klondike: the game in progress cannot be kept: the path of its file is too long\n"},
        {"noAbsolutePathAtAll", "relative/state", "home", "",
         "klondike: the game in progress cannot be kept: neither XDG_STATE_HOME nor HOME is an absolute path\n"},
        {"noHomeAtAll", 0, 0, "",
         "klondike: the game in progress cannot be kept: neither XDG_STATE_HOME nor HOME is an absolute path\n"},
    };
    for (const auto &place : places) {
        SCOPED_TRACE(place.name);
        fs::remove_all(state);
        place.stateHome ? setenv("XDG_STATE_HOME", place.stateHome, 1) : unsetenv("XDG_STATE_HOME");
        place.home ? setenv("HOME", place.home, 1) : unsetenv("HOME");
        char path[4096];
        EXPECT_EQ(!place.path.empty(), savedGamePath(path, sizeof path) == 1);
        if (!place.path.empty()) {
            EXPECT_EQ(place.path, path);
        }
        EXPECT_EQ(place.said, start());
        StderrCapture kept;
        tapButtons({BUTTON_L});
        keepGameInProgress();
        EXPECT_EQ("", kept.end()) << "a game that has no place is not said again at each keeping";
        EXPECT_EQ(!place.path.empty(), fs::is_regular_file(place.path));
    }
    setenv("HOME", home.c_str(), 1);
}

// A game that cannot be kept says so in one line, and leaves no temporary
// file behind: the state folder a file (the game's folder cannot be made in
// it), the game's folder a file (no file can be made in it), and the saved
// game's place a folder (the finished file cannot be put there).
TEST_F(SavedGameTest, aGameThatCannotBeKeptSaysWhyInOneLine)
{
    start();
    for (const fs::path &notAFolder : {state, state / "klondike"}) {
        SCOPED_TRACE(notAFolder.string() + " a file");
        fs::create_directories(notAFolder.parent_path());
        std::ofstream(notAFolder).put('x');
        StderrCapture noFolder;
        keepGameInProgress();
        EXPECT_EQ("klondike: the game in progress could not be kept: Not a directory\n", noFolder.end());
        fs::remove(notAFolder);
    }

    fs::create_directories(file / "inside");
    StderrCapture noPlace;
    keepGameInProgress();
    EXPECT_EQ("klondike: the game in progress could not be kept in " + file.string() + ": Is a directory\n",
              noPlace.end());
    int entries = 0;
    for (const auto &entry : fs::directory_iterator(file.parent_path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(1, entries) << "the temporary file is removed";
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
    // a win undone is a game in progress again, and kept as one
    printedBy([] { runCommand(COMMAND_UNDO, 0); });
    EXPECT_EQ(0, gameWon());
    EXPECT_NE(0u, encodeGameInProgress(&bytes));
    printedBy([] { runCommand(COMMAND_REDO, 0); });
    EXPECT_EQ(1, gameWon());
    keepGameInProgress();
    EXPECT_FALSE(fs::exists(file));
}

// The clock stands still from the win: the time spent looking at the won
// table counts neither in the win nor, once the win is undone, in the game
// played on; a win done again adds only the time played since the undo.
TEST_F(SavedGameTest, theClockStopsAtTheWinAndLookingAtTheWonTableIsNotTimed)
{
    keptGame();
    ASSERT_EQ(183u, secondsPlayed());
    layAllButTheLastCardUp();
    fakeTicks += 10500;
    tapButtons({BUTTON_R});
    ASSERT_EQ(1, gameWon());
    EXPECT_EQ(193u, secondsPlayed());
    char *title = nullptr;
    fakeTicks += 150000; // looking at the won table
    EXPECT_EQ(193u, secondsPlayed());
    printedBy([] { runCommand(COMMAND_UNDO, 0); });
    ASSERT_EQ(0, gameWon());
    EXPECT_EQ(193u, secondsPlayed()) << "the time the won table was looked at was counted";
    fakeTicks += 5500; // played on
    EXPECT_EQ(199u, secondsPlayed());
    printedBy([] { runCommand(COMMAND_REDO, 0); });
    ASSERT_EQ(1, gameWon());
    fakeTicks += 90000;
    EXPECT_EQ(199u, secondsPlayed());
    SDL_WM_GetCaption(&title, nullptr);
    ASSERT_NE(nullptr, title);
    EXPECT_NE(nullptr, std::strstr(title, ", 3:19")) << title;
}

// The desktop keeps the game at every change (a step, an undo, a deal), not
// at a move of the cursor alone or when nothing changed; a failure to write
// is said once, until a write succeeds again.
TEST_F(SavedGameTest, isKeptAtEveryChangeAndAFailureToWriteIsSaidOnce)
{
    start();
    const auto keptMoves = [this]() -> long {
        const std::vector<uint8_t> bytes = readBytes(file);
        if (checkSavedGame(bytes.data(), bytes.size()))
            return -1;
        return bytes[14];
    };
    keepChangedGame();
    EXPECT_EQ(0, keptMoves()) << "the deal was not kept";
    fs::remove(file);
    keepChangedGame();
    EXPECT_FALSE(fs::exists(file)) << "kept with nothing changed";
    tapButtons({BUTTON_L});
    keepChangedGame();
    EXPECT_EQ(1, keptMoves());
    fs::remove(file);
    printedBy([] { holdDirection(BUTTON_RIGHT, 1); });
    keepChangedGame();
    EXPECT_FALSE(fs::exists(file)) << "kept for a move of the cursor alone";
    printedBy([] { runCommand(COMMAND_UNDO, 0); });
    keepChangedGame();
    EXPECT_EQ(0, keptMoves());

    // the state folder a file: said at the first step, not at the next
    fs::remove_all(state);
    std::ofstream(state).put('x');
    for (const char *said : {"klondike: the game in progress could not be kept: Not a directory\n", ""}) {
        tapButtons({BUTTON_L});
        StderrCapture err;
        keepChangedGame();
        EXPECT_EQ(said, err.end());
    }
    fs::remove(state);
    tapButtons({BUTTON_L});
    keepChangedGame();
    EXPECT_EQ(3, keptMoves());
    std::ofstream(state / "klondike" / "saved-game.XXXXXX").put('x');
    fs::remove_all(state);
    std::ofstream(state).put('x');
    tapButtons({BUTTON_L});
    StderrCapture again;
    keepChangedGame();
    EXPECT_EQ("klondike: the game in progress could not be kept: Not a directory\n", again.end())
        << "a failure after a write that succeeded is said again";
    fs::remove(state);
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
    static const StatisticsHost statisticsKeeper = {[](const uint8_t *, size_t) {}, 0};
    statisticsAttach(&statisticsKeeper);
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
    statisticsAttach(0);
}

// Each case damages a good file; all are refused in one line that says why,
// and the game deals the random number instead.
struct Damage {
    const char *name;
    const char *reason;
    std::function<void(std::vector<uint8_t> &)> apply;
};

// Where the kept game's parts lie: the moment now, its piles' counts, the
// deck's state and the cursor; the steps' moments follow it.
enum {
    MOMENT_AT = SAVE_HEADER_BYTES,
    COUNTS_AT = MOMENT_AT + 7 * 15 * 2,
    DECK_COUNT_AT = MOMENT_AT + 382 - 9,
    CURSOR_ROW_AT = MOMENT_AT + 382 - 4, // then the area and the foundation
    STEPS_AT = MOMENT_AT + 382
};

const char *const NOT_A_GAME = "not a saved game";
const char *const NO_CARD = "a slot holds no card";
const char *const BAD_COUNT = "a pile's count is out of range";
const char *const CARDS_WRONG = "the cards are not the 52 of a deck, each once";
const char *const BAD_COLUMN = "a column's faces are out of order";
const char *const BAD_DECK = "the deck's state is impossible";
const char *const BAD_CURSOR = "the cursor is out of place";
const char *const NOT_LEADING = "its steps do not lead to its table";

const Damage DAMAGES[] = {
    {"empty", NOT_A_GAME, [](std::vector<uint8_t> &b) { b.clear(); }},
    {"notAGame", NOT_A_GAME, [](std::vector<uint8_t> &b) { b.assign(500, 'x'); }},
    {"otherMagic", NOT_A_GAME, [](std::vector<uint8_t> &b) { b[0] = 'k'; }},
    {"cutInTheHeader", "cut short", [](std::vector<uint8_t> &b) { b.resize(SAVE_HEADER_BYTES - 1); }},
    {"otherVersion", "of another version", [](std::vector<uint8_t> &b) { b[8] = 3; }},
    // (the longest file: the game now and 2000 steps of two moments and a deal's part each)
    {"tooLarge", "too large", [](std::vector<uint8_t> &b) { b.resize(26 + 382 + (2 * 382 + 23) * 2000 + 1, 0); }},
    {"aByteMore", "longer than its steps", [](std::vector<uint8_t> &b) { b.push_back(0); }},
    {"aByteLess", "cut short", [](std::vector<uint8_t> &b) { b.pop_back(); }},
    {"deckCountBeyondTheDeck", BAD_COUNT, [](std::vector<uint8_t> &b) { b[DECK_COUNT_AT] = 25; }},
    {"moreStepsThanKept", "too many steps", [](std::vector<uint8_t> &b) { b[22] = 0xff; b[23] = 0xff; }},
    {"oneStepMoreThanKept", "too many steps",
     [](std::vector<uint8_t> &b) {
         b[24] = (uint8_t)(HISTORY_STEPS - 3 + 1);
         b[25] = (uint8_t)((HISTORY_STEPS - 3 + 1) >> 8);
     }},
    {"fewerMovesThanSteps", "fewer moves than steps",
     [](std::vector<uint8_t> &b) { b[14] = 2; b[15] = b[16] = b[17] = 0; }},
    {"aCardThatIsNone", NO_CARD, [](std::vector<uint8_t> &b) { b[MOMENT_AT] = 9; }},
    {"aCardOfNoSuit", NO_CARD, [](std::vector<uint8_t> &b) { b[MOMENT_AT] = 0; }},
    {"aCardTwice", CARDS_WRONG,
     [](std::vector<uint8_t> &b) { b[MOMENT_AT + 30] = b[MOMENT_AT]; b[MOMENT_AT + 31] = b[MOMENT_AT + 1]; }},
    {"aColumnTooLong", BAD_COUNT, [](std::vector<uint8_t> &b) { b[COUNTS_AT] = 16; }},
    {"aColumnOneShort", CARDS_WRONG, [](std::vector<uint8_t> &b) { b[COUNTS_AT + 6] -= 1; }},
    {"aTopCardFaceDown", BAD_COLUMN, [](std::vector<uint8_t> &b) { b[MOMENT_AT + 1] += FACE_DOWN; }},
    {"deckPosBeyondTheDeck", BAD_DECK, [](std::vector<uint8_t> &b) { b[MOMENT_AT + 382 - 8] = 30; }},
    {"isDeckNoFlag", BAD_DECK, [](std::vector<uint8_t> &b) { b[MOMENT_AT + 382 - 7] = 2; }},
    {"cursorOffTheTable", BAD_CURSOR, [](std::vector<uint8_t> &b) { b[MOMENT_AT + 382 - 5] = 7; }},
    {"cursorInTheWaste", BAD_CURSOR, [](std::vector<uint8_t> &b) { b[MOMENT_AT + 382 - 2] = AREA_WASTE; }},
    // (the kept game's cursor is on the foundations, and its columns hold
    // cards: no row below the deepest a column can be, 14)
    {"cursorBelowTheDeepestColumn", BAD_CURSOR,
     [](std::vector<uint8_t> &b) { b[CURSOR_ROW_AT] = 15; b[CURSOR_ROW_AT + 2] = AREA_COLUMNS; }},
    {"cursorAtRow100OverColumnsWithCards", BAD_CURSOR,
     [](std::vector<uint8_t> &b) { b[CURSOR_ROW_AT] = 100; b[CURSOR_ROW_AT + 2] = AREA_COLUMNS; }},
    {"cursorAboveTheTopRow", BAD_CURSOR,
     [](std::vector<uint8_t> &b) { b[CURSOR_ROW_AT] = 0xfe; b[CURSOR_ROW_AT + 1] = 0xff; b[CURSOR_ROW_AT + 2] = AREA_COLUMNS; }},
    {"cursorOnTheFoundationsAtRow0", BAD_CURSOR, [](std::vector<uint8_t> &b) { b[CURSOR_ROW_AT] = b[CURSOR_ROW_AT + 1] = 0; }},
    {"cursorOnAnEmptyFoundation", BAD_CURSOR, [](std::vector<uint8_t> &b) { b[CURSOR_ROW_AT + 3] = 3; }},
    {"aStepChangingNothing", "its steps do not follow one another",
     [](std::vector<uint8_t> &b) {
         // the first step's moment it left made the same as the one it began
         std::copy(b.begin() + STEPS_AT, b.begin() + STEPS_AT + 382, b.begin() + STEPS_AT + 382);
     }},
    {"stepsNotLeadingToTheTable", NOT_LEADING,
     [](std::vector<uint8_t> &b) {
         // the table now made the one the first step began from: a good table,
         // but not where the last step undone left
         std::copy(b.begin() + STEPS_AT, b.begin() + STEPS_AT + 382, b.begin() + MOMENT_AT);
     }},
    {"redoStepsNotStartingAtTheTable", NOT_LEADING,
     [](std::vector<uint8_t> &b) {
         // every step made one to redo: the first of them does not begin at the table
         b[24] = (uint8_t)(b[22] + b[24]);
         b[22] = 0;
     }},
};

TEST_F(SavedGameTest, aDamagedFileIsRefusedInOneLineSayingWhyAndANewGameDealt)
{
    const std::vector<uint8_t> good = keptGame();
    ASSERT_EQ(nullptr, checkSavedGame(good.data(), good.size()));
    // (the rows lean on the kept game: column 0 holds one card, face up,
    // column 1 a card, column 6 cards)
    ASSERT_EQ(1, table.columnCount[0]);
    ASSERT_GE(table.columnCount[1], 1);
    ASSERT_GE(table.columnCount[6], 1);
    for (const Damage &d : DAMAGES) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> bad = good;
        d.apply(bad);
        writeBytes(file, bad);
        setenv("KLONDIKE_RANDOM_DEAL", "4242", 1);
        const std::string said = start();
        EXPECT_EQ(1u, splitLines(said).size()) << said;
        EXPECT_EQ("klondike: the saved game " + file.string() + " is not used (" + d.reason +
                      "): a new game is dealt\n",
                  said);
        EXPECT_EQ(4242u, currentDeal());
        EXPECT_EQ(0, undoableSteps() + redoableSteps());
        EXPECT_EQ(0u, movesMade());
        EXPECT_EQ("", checkInvariants());
    }
    // not a file at all
    fs::remove(file);
    fs::create_directory(file);
    const std::string said = start();
    EXPECT_EQ("klondike: the saved game " + file.string() + " is not used (not a file): a new game is dealt\n", said);
    EXPECT_EQ(4242u, currentDeal());
    // a file whose reading fails (memory at address 0), its descriptor closed
    fs::remove(file);
    fs::create_symlink("/proc/self/mem", file);
    const auto openFiles = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()); };
    const auto open = openFiles();
    EXPECT_EQ("klondike: the saved game " + file.string() + " is not used (" + std::strerror(EIO) +
                  "): a new game is dealt\n",
              start());
    EXPECT_EQ(open, openFiles()) << "a descriptor was left open";
}

// The cursor's row is held to the deepest a column can be (14) while any
// column holds a card, a single card too; with every column empty it may
// stand lower (the Downs that went on below the last card).
TEST_F(SavedGameTest, aCursorBelowRow14IsRefusedWhileAColumnHoldsEvenOneCard)
{
    start();
    Layout l;
    for (int f = 0; f < 4; ++f)
        for (const char *rank : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "T", "J", "Q", "K"})
            if (f < 3 || std::string("789TJQK").find(rank[0]) == std::string::npos)
                l.foundations[f].push_back(std::string(rank) + "SHCD"[f]);
    const char *const ones[7] = {"7D", "8D", "9D", "TD", "JD", "QD", "KD"};
    for (int c = 0; c < 7; ++c)
        l.columns[c] = {ones[c]};
    l.exactDeck = true;
    l.fillColumns = {};
    printedBy([&] { layTable(l); });
    keepGameInProgress();
    std::vector<uint8_t> bytes = readBytes(file);
    ASSERT_EQ(nullptr, checkSavedGame(bytes.data(), bytes.size()));
    for (const int row : {14, 15, 100}) {
        SCOPED_TRACE(row);
        bytes[CURSOR_ROW_AT] = (uint8_t)row;
        bytes[CURSOR_ROW_AT + 1] = 0;
        bytes[CURSOR_ROW_AT + 2] = AREA_COLUMNS;
        const char *said = checkSavedGame(bytes.data(), bytes.size());
        EXPECT_EQ(row == 14 ? "" : BAD_CURSOR, std::string(said ? said : ""));
    }
}

// A fifo in the file's place is refused at once, never waited on: read in a
// copy of this process, which must end within 10 s.
TEST_F(SavedGameTest, aFifoInItsPlaceIsRefusedWithoutWaitingForAWriter)
{
    fs::create_directories(file.parent_path());
    ASSERT_EQ(0, mkfifo(file.c_str(), 0600));
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static uint8_t buffer[SAVE_MAX_BYTES + 1];
        size_t size = 0;
        const char *problem = "";
        const int found = readSavedGame(buffer, &size, &problem);
        _exit(found == -1 && std::string(problem) == "not a file" ? 0 : 1);
    }
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 1000 && ended == 0; ++i) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            usleep(10000);
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "reading the saved game waits on the fifo";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the fifo was not refused as not a file";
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
    // of a long value or one with what cannot be printed, a few printable
    // characters: the first 23, anything else as '?'
    const struct {
        const char *value, *shown;
    } values[] = {{"12345678901234567890123", "12345678901234567890123"},
                  {"123456789012345678901234", "12345678901234567890123..."},
                  {"1\x1b[2J\x7f\xc3\xa9", "1?[2J???"}};
    for (const auto &v : values) {
        setenv("KLONDIKE_DEAL", v.value, 1);
        StderrCapture err;
        EXPECT_EQ(0, prepareSession());
        EXPECT_EQ(std::string("klondike: KLONDIKE_DEAL=") + v.shown +
                      " is not a deal number (a whole number from 0 to 4294967295)\n",
                  err.end());
    }
    unsetenv("KLONDIKE_DEAL");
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
    printedBy([] { pushAndDrain({keyEvent(SDL_KEYDOWN, SDLK_r, KMOD_LCTRL), keyEvent(SDL_KEYUP, SDLK_r, KMOD_LCTRL)}); });
    EXPECT_EQ(26u, currentDeal());
    EXPECT_EQ(0, std::memcmp(&dealt, &table, sizeof table));
    EXPECT_EQ(0, undoableMoves());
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
    EXPECT_STREQ("Klondike \xe2\x80\x94 deal 7 \xe2\x80\x94 won in 1 move, 0:59", title);
    formatWindowTitle(title, sizeof title, 7, 1, 2, 3600);
    EXPECT_STREQ("Klondike \xe2\x80\x94 deal 7 \xe2\x80\x94 won in 2 moves, 60:00", title);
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

// ---- a new deal taken back ----

// Each way of dealing again leaves the game in progress as a step: Undo gives
// it back as it stood (its table, cursor, deal, moves and time, its own
// steps still undoable and redoable), the time spent in the new game not
// counted; Redo deals the new game again as it was left.
TEST_F(SavedGameTest, aNewDealIsAStepThatUndoGivesBackAndRedoDealsAgain)
{
    const struct {
        const char *name;
        uint32_t deal;
        std::function<void()> dealAgain;
    } ways[] = {
        {"SELECT", 5000,
         [] {
             fixedTicks = {1, 1, 5000, 5000, 5001}; // the seed 5000
             tapButtons({BUTTON_SELECT});
         }},
        {"Ctrl+R", 1234,
         [] {
             printedBy([] {
                 pushAndDrain({keyEvent(SDL_KEYDOWN, SDLK_r, KMOD_LCTRL), keyEvent(SDL_KEYUP, SDLK_r, KMOD_LCTRL)});
             });
         }},
        {"a deal by number", 99, [] { printedBy([] { runCommand(COMMAND_DEAL, 99); }); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        fs::remove(file);
        keptGame();
        const Moment left = currentMoment();
        const Moment stepBefore = undoableStep(0)->before;
        way.dealAgain();
        ASSERT_EQ(way.deal, currentDeal());
        const Moment dealt = currentMoment();
        EXPECT_EQ(0u, movesMade());
        EXPECT_EQ(0u, secondsPlayed());
        EXPECT_EQ(0, undoableMoves());
        EXPECT_EQ(5, undoableSteps()) << "the deal is not a step after the game's four";
        EXPECT_EQ(0, redoableSteps());

        // a step in the new game, its time, undone
        fakeTicks += 4000;
        tapButtons({BUTTON_L});
        EXPECT_EQ(1u, movesMade());
        fakeTicks += 9000;
        printedBy([] { runCommand(COMMAND_UNDO, 0); });
        const uint32_t newGameSeconds = secondsPlayed();
        EXPECT_EQ(9u, newGameSeconds);

        // the deal undone: the game left, as it stood
        printedBy([] { runCommand(COMMAND_UNDO, 0); });
        EXPECT_EQ(1234u, currentDeal());
        EXPECT_TRUE(sameLayout(left.table, table));
        EXPECT_EQ(0, std::memcmp(&left.cursor, &cursor, sizeof cursor));
        EXPECT_EQ(3u, movesMade());
        EXPECT_EQ(183u, secondsPlayed()) << "the new game's time was counted";
        EXPECT_EQ(3, undoableMoves());
        EXPECT_EQ(3, redoableSteps()) << "its step to redo, the deal, the new game's step";
        EXPECT_EQ("", checkInvariants());
        // its own steps undone and redone, the one it could redo included
        printedBy([] { runCommand(COMMAND_UNDO, 0); });
        EXPECT_TRUE(sameLayout(stepBefore.table, table));
        EXPECT_EQ(2u, movesMade());
        printedBy([] { runCommand(COMMAND_REDO, 0); });
        printedBy([] { runCommand(COMMAND_REDO, 0); });
        EXPECT_EQ(4u, movesMade());
        EXPECT_FALSE(sameLayout(left.table, table));
        const Moment redone = currentMoment();

        // redone: the new game as it was left, kept and given back in the next run
        fakeTicks += 60000;
        printedBy([] { runCommand(COMMAND_REDO, 0); });
        EXPECT_EQ(way.deal, currentDeal());
        EXPECT_EQ(0, std::memcmp(&dealt.table, &table, sizeof table));
        EXPECT_EQ(0u, movesMade());
        EXPECT_EQ(newGameSeconds, secondsPlayed());
        EXPECT_EQ(1, redoableSteps());
        keepGameInProgress();
        setenv("KLONDIKE_RANDOM_DEAL", "555", 1);
        EXPECT_EQ("", start());
        EXPECT_EQ(way.deal, currentDeal());
        EXPECT_EQ(5, undoableSteps());
        EXPECT_EQ(1, redoableSteps());
        printedBy([] { runCommand(COMMAND_REDO, 0); });
        EXPECT_EQ(1u, movesMade());
        printedBy([] {
            runCommand(COMMAND_UNDO, 0);
            runCommand(COMMAND_UNDO, 0);
        });
        EXPECT_EQ(1234u, currentDeal());
        EXPECT_TRUE(sameLayout(redone.table, table));
        EXPECT_EQ(0, std::memcmp(&redone.cursor, &cursor, sizeof cursor));
        EXPECT_EQ(4u, movesMade());
        EXPECT_EQ(243u, secondsPlayed()) << "the minute back in it before the redo counts";
        EXPECT_EQ(2, redoableSteps()) << "the deal and the new game's step, nothing more of the game left";
        setenv("KLONDIKE_RANDOM_DEAL", "1234", 1);
    }
}

// Several games back, each with its own moves, through a run in between; a
// restart of a game not begun leaves nothing to take back.
TEST_F(SavedGameTest, severalDealsAreTakenBackOneAfterAnother)
{
    start();
    tapButtons({BUTTON_L});
    printedBy([] { runCommand(COMMAND_RESTART, 0); });
    printedBy([] { runCommand(COMMAND_RESTART, 0); });
    EXPECT_EQ(2, undoableSteps()) << "a restart of a game not begun was kept";
    tapButtons({BUTTON_L});
    const uint32_t deals[] = {11, 22, 33};
    for (int i = 0; i < 3; ++i) {
        printedBy([&] { runCommand(COMMAND_DEAL, deals[i]); });
        for (int m = 0; m <= i; ++m)
            tapButtons({BUTTON_L});
    }
    EXPECT_EQ(3u, movesMade());
    keepGameInProgress();
    setenv("KLONDIKE_RANDOM_DEAL", "555", 1);
    EXPECT_EQ("", start());
    EXPECT_EQ(33u, currentDeal());
    const struct {
        uint32_t deal, moves;
    } back[] = {{22, 2}, {11, 1}, {1234, 1}, {1234, 1}};
    for (const auto &game : back) {
        const uint32_t moves = movesMade();
        printedBy([&] {
            for (uint32_t m = 0; m <= moves; ++m)
                runCommand(COMMAND_UNDO, 0);
        });
        EXPECT_EQ(game.deal, currentDeal());
        EXPECT_EQ(game.moves, movesMade());
    }
    printedBy([] { runCommand(COMMAND_UNDO, 0); });
    EXPECT_EQ(0u, movesMade());
    EXPECT_EQ(0, undoableSteps());
    EXPECT_EQ(12, redoableSteps());
}

// A file with a deal among its steps, damaged in its deal's part; a file
// of the format before deals were steps is given back.
TEST_F(SavedGameTest, aFileWithADealIsCheckedAndTheOlderFormatIsGivenBack)
{
    keptGame();
    printedBy([] { runCommand(COMMAND_DEAL, 99); });
    tapButtons({BUTTON_L});
    keepGameInProgress();
    const std::vector<uint8_t> good = readBytes(file);
    ASSERT_EQ(nullptr, checkSavedGame(good.data(), good.size()));
    // the steps: three moves, the one left undone, the deal, a move in the
    // new game
    const size_t dealPart = STEPS_AT + 4 * SAVE_STEP_BYTES + 2 * 382;
    ASSERT_EQ(STEPS_AT + 6 * SAVE_STEP_BYTES, (int)good.size());
    ASSERT_EQ(1, good[dealPart + 21]);
    ASSERT_EQ(1, good[dealPart]);
    const char *const NEITHER = "a step is neither a move nor a deal";
    const char *const DEALS = "its deals do not follow one another";
    const Damage damages[] = {
        {"aStepOfNoKind", NEITHER, [=](std::vector<uint8_t> &b) { b[dealPart] = 2; }},
        {"aMoveWithADealsPart", NEITHER, [=](std::vector<uint8_t> &b) { b[dealPart + SAVE_STEP_BYTES + 3] = 1; }},
        {"aMoveMadeADeal", DEALS,
         [=](std::vector<uint8_t> &b) { b[dealPart + SAVE_STEP_BYTES] = 1; }},
        {"theGameLeftWithFewerMovesThanSteps", DEALS, [=](std::vector<uint8_t> &b) { b[dealPart + 5] = 2; }},
        {"moreLeftUndoneThanTheGameHas", DEALS, [=](std::vector<uint8_t> &b) { b[dealPart + 21] = 5; }},
        {"fewerLeftUndoneThanLieBeforeIt", "its steps do not follow one another",
         [=](std::vector<uint8_t> &b) { b[dealPart + 21] = 0; }},
        {"theDealNotTheFilesDeal", DEALS, [=](std::vector<uint8_t> &b) { b[dealPart + 13] = 98; }},
        {"theFilesDealNotTheDeals", DEALS, [=](std::vector<uint8_t> &b) { b[10] = 98; }},
        {"moreMovesInTheNewGameThanItHas", "fewer moves than steps", [=](std::vector<uint8_t> &b) { b[14] = 0; }},
    };
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> bad = good;
        d.apply(bad);
        EXPECT_STREQ(d.reason, checkSavedGame(bad.data(), bad.size()));
    }

    // the format before: the same game without its deal's parts
    fs::remove(file);
    keptGame();
    const Table keptTable = table;
    const std::vector<uint8_t> now = readBytes(file);
    std::vector<uint8_t> older(now.begin(), now.begin() + STEPS_AT);
    older[8] = 1;
    for (size_t at = STEPS_AT; at < now.size(); at += SAVE_STEP_BYTES)
        older.insert(older.end(), now.begin() + at, now.begin() + at + 2 * 382);
    writeBytes(file, older);
    EXPECT_EQ("", start());
    EXPECT_TRUE(sameLayout(keptTable, table));
    EXPECT_EQ(3u, movesMade());
    EXPECT_EQ(3, undoableSteps());
    EXPECT_EQ(1, redoableSteps());
    printedBy([] { runCommand(COMMAND_REDO, 0); });
    EXPECT_EQ(4u, movesMade());
}
