// The game in progress kept between runs: written whole, given back as it
// was (table, cursor, the steps to undo and redo, the moves), and never
// trusted when damaged: a table of bad files, and a save cut off at every
// byte, each refused in one line on standard error with a new deal dealt.
// Deal numbers: what is one, what the variables ask for, Ctrl+R.
// The session's clock is the test's (monotonicClock.h), so the time played
// is the test's choice.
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
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "cursor.h"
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
        fakeClock = true;
        fakeTicks = 5000000;
    }
    void TearDown() override
    {
        fakeClock = false;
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
    ASSERT_EQ(0, undoableSteps());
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
    EXPECT_EQ(0, undoableSteps() + redoableSteps());
    EXPECT_EQ(0u, movesMade());
    EXPECT_EQ(0u, secondsPlayed());

    // with a number asked for, the file is left unread
    setenv("KLONDIKE_DEAL", "77", 1);
    EXPECT_EQ("", start());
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

// A game at the edges of what a good file holds: the deck's last card
// showing, a step that starts the deck over, the cursor over an empty
// column at row 100; one card left in the stock (its back beside the
// waste), a face-down ace.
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
        SCOPED_TRACE("the deck's last card showing, the cursor over an empty column");
        Layout l;
        for (int f = 0; f < 4; ++f)
            for (const char *rank : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "T", "J", "Q", "K"})
                if (f < 3 || std::string("QK").find(rank[0]) == std::string::npos)
                    l.foundations[f].push_back(std::string(rank) + "SHCD"[f]);
        l.columns[0] = {"KD"};
        l.deck = {"QD"};
        l.exactDeck = true;
        l.deckPos = 0;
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

TEST_F(SavedGameTest, isWrittenWholeThroughATemporaryFileInFoldersMadeForIt)
{
    keptGame();
    EXPECT_TRUE(fs::is_regular_file(file));
    // nothing but the file is left in its folder (and the statistics beside it)
    int entries = 0;
    for (const auto &entry : fs::directory_iterator(file.parent_path()))
        entries += entry.path().filename() != "statistics";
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
    {"otherVersion", "of another version", [](std::vector<uint8_t> &b) { b[8] = 2; }},
    // (the longest file: the game now and 2000 steps of two moments each)
    {"tooLarge", "too large", [](std::vector<uint8_t> &b) { b.resize(26 + 382 * 4001 + 1, 0); }},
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
