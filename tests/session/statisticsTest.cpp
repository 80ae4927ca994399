// The player's statistics: the rules of what counts (a table of games
// noted one change at a time), the winnable deals' set counted apart (a
// table, and through the session: restart, undo, the setting switched), the
// words, the same through the real session (steps, Ctrl+R, deals, a win
// undone and redone, S), the file kept and read back, a version 1 file read
// into the ordinary set, damaged files refused and set aside, never written
// over, a host's own keeping, and the game's program printing them for a
// script.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "desktop.h"
#include "dispatchFixture.h"
#include "session.h"
#include "shell.h"
#include "stateFolderTest.h"

namespace {

namespace fs = std::filesystem;

// Stands for "no figure yet" in a set's best seconds and fewest moves. It is the largest 32-bit
// value, so the greatest real figure the tests give those fields is 4294967294. A record holding
// it beside games won is refused, which the damage table below relies on.
const uint32_t NONE = 0xffffffffu;

// One change of the game on the table, as the session notes it, and the
// set of how its deal was dealt.
struct Note {
    // The deal's number is what identifies a game. The moves are those on the table after the
    // change, so 0 is a deal just made or restarted, and the count may fall again when steps are
    // undone.
    uint32_t deal, moves;
    bool won;
    uint32_t seconds;
    uint8_t set;
};

// A change that wins nothing carries 0 seconds, since only a win's time is looked at in the
// figures expected here.
Note step(uint32_t deal, uint32_t moves) { return {deal, moves, false, 0, STATISTICS_ORDINARY}; }
Note win(uint32_t deal, uint32_t moves, uint32_t seconds) { return {deal, moves, true, seconds, STATISTICS_ORDINARY}; }

// A game won in a step or two.
std::vector<Note> wonGame(uint32_t deal, uint32_t moves = 60, uint32_t seconds = 120)
{
    // The first note is the bare deal with no move, which must count nothing; the second makes the
    // game played; the third wins it. One call therefore adds 1 played, 1 won and 1 telling,
    // unless the deal is still remembered from before.
    return {{deal, 0, false, 0, STATISTICS_ORDINARY}, step(deal, 1), win(deal, moves, seconds)};
}

// The same notes of a deal picked by winnable deals only.
std::vector<Note> picked(std::vector<Note> notes)
{
    // The notes come in by value, so the case they were copied from stays ordinary and can be run
    // in both forms. The set of each note is overwritten, whatever it was.
    for (Note &n : notes)
        n.set = STATISTICS_WINNABLE;
    return notes;
}

// Joins histories in the order they are played, which matters because leaving an unwon game for
// another ends a streak. A bare braced list cannot be an operand of +, so the tables spell out
// std::vector<Note>{...} wherever one stands beside it.
std::vector<Note> operator+(std::vector<Note> a, const std::vector<Note> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One set's six figures and the number of tellings as a single value, so that a case is checked by
// one comparison and a failure shows all the figures together. Where tellings are not under test,
// both sides must hold the same number there, 0 by custom.
struct Counted {
    uint32_t played, won, streak, bestStreak, bestSeconds, fewestMoves;
    int told;
    static Counted of(const StatisticsSet &s, int told)
    {
        return {s.played, s.gamesWon, s.streak, s.bestStreak, s.bestSeconds, s.fewestMoves, told};
    }
    bool operator==(const Counted &o) const
    {
        return played == o.played && won == o.won && streak == o.streak && bestStreak == o.bestStreak &&
               bestSeconds == o.bestSeconds && fewestMoves == o.fewestMoves && told == o.told;
    }
};

// GoogleTest finds this by argument lookup and uses it to print both sides of a failed EXPECT_EQ;
// without it a failure would show only raw bytes.
std::ostream &operator<<(std::ostream &out, const Counted &c)
{
    return out << "{played " << c.played << ", won " << c.won << ", streak " << c.streak << ", best streak "
               << c.bestStreak << ", best seconds " << c.bestSeconds << ", fewest moves " << c.fewestMoves
               << ", told " << c.told << "}";
}

struct RuleCase {
    const char *name;
    std::vector<Note> notes;
    Counted expected;
};

// Plays the deals first to first + count - 1 one step each, to push older games out of the
// remembered ones. manyGames(100, 63) is deals 100 to 162: with deal 1 before them that makes 64
// games, and deal 1 is still known; with 64 of them it is the 65th back and gone.
std::vector<Note> manyGames(uint32_t first, uint32_t count)
{
    std::vector<Note> notes;
    for (uint32_t d = first; d < first + count; ++d)
        notes.push_back(step(d, 1));
    return notes;
}

// The expected figures are played, won, streak, best streak, best seconds, fewest moves and
// tellings. A trace of the last case: deal 1 and deals 100 to 161 make 63 games; the next step of
// deal 1 moves it to the latest place; deals 200 and 201 make 65, so deal 100 is dropped instead;
// the final step of deal 1 finds it remembered, and played stays 65.
const std::vector<RuleCase> &ruleCases()
{
    static const std::vector<RuleCase> cases = {
        {"aDealWithNoStepIsNoGame", {step(1, 0), step(2, 0)}, {0, 0, 0, 0, NONE, NONE, 0}},
        {"aGameCountsAtItsFirstStep", {step(1, 0), step(1, 1), step(1, 2), step(1, 1)}, {1, 0, 0, 0, NONE, NONE, 0}},
        {"aRestartIsTheSameGame", {step(1, 3), step(1, 0), step(1, 1), step(1, 4)}, {1, 0, 0, 0, NONE, NONE, 0}},
        {"aDealTakenBackAndDealtAgainIsTheSameGame",
         {step(1, 2), step(2, 0), step(1, 2), step(2, 0), step(2, 1), step(1, 2), step(2, 1)},
         {2, 0, 0, 0, NONE, NONE, 0}},
        {"aWinCountsWithItsTimeAndMoves", wonGame(1, 80, 100), {1, 1, 1, 1, 100, 80, 1}},
        {"aWinUndoneAndWonAgainCountsOnceWithTheFirstFigures",
         wonGame(1, 80, 100) + std::vector<Note>{step(1, 79), win(1, 80, 200), step(1, 79), step(1, 78)},
         {1, 1, 1, 1, 100, 80, 2}},
        {"aWonDealRestartedAndWonAgainIsTheSameWin", wonGame(1, 90, 300) + wonGame(1, 60, 50),
         {1, 1, 1, 1, 300, 90, 2}},
        {"wonGamesInARowAreAStreak", wonGame(1) + wonGame(2) + wonGame(3), {3, 3, 3, 3, 120, 60, 3}},
        {"aGameLeftUnwonForAnotherEndsTheStreak",
         wonGame(1) + wonGame(2) + std::vector<Note>{step(3, 5), step(4, 0), step(4, 1)} + wonGame(5),
         {5, 3, 1, 2, 120, 60, 3}},
        {"aGameLeftWithoutAStepEndsNothing", wonGame(1) + std::vector<Note>{step(2, 0)} + wonGame(3),
         {2, 2, 2, 2, 120, 60, 2}},
        {"aGameInHandEndsNoStreakYet", wonGame(1) + std::vector<Note>{step(2, 7)}, {2, 1, 1, 1, 120, 60, 1}},
        {"theBestTimeAndTheFewestMovesMayBeOfTwoGames", wonGame(1, 100, 50) + wonGame(2, 80, 90),
         {2, 2, 2, 2, 50, 80, 2}},
        {"aGameLeftAndTakenBackIsWonOnce",
         std::vector<Note>{step(1, 4), step(2, 1), step(1, 5), win(1, 70, 30), step(2, 2), step(1, 70)},
         {2, 1, 0, 1, 30, 70, 1}},
        {"aDealAmongTheLast64IsRemembered", std::vector<Note>{step(1, 1)} + manyGames(100, 63) +
                                                std::vector<Note>{step(1, 2)},
         {64, 0, 0, 0, NONE, NONE, 0}},
        {"theOldestOf65IsForgottenAndCountsAnew", std::vector<Note>{step(1, 1)} + manyGames(100, 64) +
                                                      std::vector<Note>{step(1, 2)},
         {66, 0, 0, 0, NONE, NONE, 0}},
        {"aGameTakenBackIsPlayedLatestAndSoRemembered",
         std::vector<Note>{step(1, 1)} + manyGames(100, 62) + std::vector<Note>{step(1, 2)} + manyGames(200, 2) +
             std::vector<Note>{step(1, 3)},
         {65, 0, 0, 0, NONE, NONE, 0}},
    };
    return cases;
}

// What a cleared set looks like: the counts are 0 but the two best figures are NONE, not 0. It is
// the expected value of the set a case must leave alone.
const Counted NOTHING = {0, 0, 0, 0, NONE, NONE, 0};

// Notes every change; returns how many times the statistics were told.
int noteAll(const std::vector<Note> &notes)
{
    // The record is one global shared by all the tests, so each history has to start from a
    // cleared one. noteGame's results are then summed: a win that is undone and reached again
    // gives 2 tellings although the set counts 1 win.
    clearStatistics();
    int told = 0;
    for (const Note &n : notes)
        told += noteGame(n.deal, n.moves, n.won, n.seconds, n.set);
    // whatever was noted, the record is one the file's checks accept
    uint8_t bytes[STATISTICS_MAX_BYTES];
    // The check runs after each history, so a rule that let, say, the streak pass the best streak
    // would fail here even if the case expected those figures. It is an EXPECT because an ASSERT
    // cannot be used in a function that returns a value.
    const size_t size = encodeStatistics(statistics, bytes);
    EXPECT_EQ(nullptr, checkStatistics(bytes, size));
    return told;
}

// Each history is run twice, once as ordinary deals and once as picked ones, and the set not in
// use must stay as cleared. A change to the counting that treats the two sets differently fails in
// one of the runs.
TEST(StatisticsRules, countEachGameOnceByItsDeal)
{
    for (const RuleCase &c : ruleCases()) {
        SCOPED_TRACE(c.name);
        const int told = noteAll(c.notes);
        EXPECT_EQ(c.expected, Counted::of(statistics.sets[STATISTICS_ORDINARY], told));
        EXPECT_EQ(NOTHING, Counted::of(statistics.sets[STATISTICS_WINNABLE], 0));
        // the same games, every deal picked by winnable deals only: the same
        // counts in the other set
        EXPECT_EQ(told, noteAll(picked(c.notes)));
        EXPECT_EQ(c.expected, Counted::of(statistics.sets[STATISTICS_WINNABLE], told));
        EXPECT_EQ(NOTHING, Counted::of(statistics.sets[STATISTICS_ORDINARY], 0));
    }
}

// The two sets side by side (told: unused here, 0).
struct ApartCase {
    const char *name;
    std::vector<Note> notes;
    Counted ordinary, winnable;
};

// Histories that mix the two sets. A game is bound to a set at its first counted step and keeps it
// while it is remembered: deal 5 is stepped as picked and then won as an ordinary deal in 40
// seconds and 70 moves, and the win still goes to the winnable set.
TEST(StatisticsRules, countTheWinnableDealsApart)
{
    // Deal 2 abandoned after three moves. It ends a streak only in the set it belongs to: put as
    // an ordinary deal between the picked wins of 1 and 3, it leaves the winnable streak at 2; put
    // as a picked one, it cuts that streak back to 1.
    const std::vector<Note> left = {step(2, 3)};
    const std::vector<ApartCase> cases = {
        {"aGameLeftUnwonEndsTheStreakOfItsOwnSetOnly",
         picked(wonGame(1)) + left + picked(wonGame(3)),
         {1, 0, 0, 0, NONE, NONE, 0}, {2, 2, 2, 2, 120, 60, 0}},
        {"aStreakGoesOnAcrossGamesOfTheOtherSet",
         wonGame(1) + picked(left) + wonGame(3) + picked(wonGame(4)),
         {2, 2, 2, 2, 120, 60, 0}, {2, 1, 1, 1, 120, 60, 0}},
        {"aWinnableGameLeftUnwonEndsTheWinnableStreak",
         picked(wonGame(1)) + picked(left) + wonGame(3) + picked(wonGame(4)),
         {1, 1, 1, 1, 120, 60, 0}, {3, 2, 1, 1, 120, 60, 0}},
        {"aGameStaysInTheSetItWasCountedInHoweverItIsDealtAgain",
         picked({step(5, 1)}) + wonGame(5, 70, 40) + picked({step(6, 1)}) + std::vector<Note>{step(6, 2)},
         NOTHING, {2, 1, 1, 1, 40, 70, 0}},
        {"aDealWithNoStepTakesNoSet", picked({step(5, 0)}) + std::vector<Note>{step(5, 1)},
         {1, 0, 0, 0, NONE, NONE, 0}, NOTHING},
        {"eachSetHasItsOwnBestGame", picked(wonGame(1, 100, 50)) + wonGame(2, 80, 90),
         {1, 1, 1, 1, 90, 80, 0}, {1, 1, 1, 1, 50, 100, 0}},
        {"aForgottenGameCountsAnewInTheSetOfHowItIsDealtNow",
         picked({step(1, 1)}) + manyGames(100, 64) + std::vector<Note>{step(1, 2)},
         {65, 0, 0, 0, NONE, NONE, 0}, {1, 0, 0, 0, NONE, NONE, 0}},
    };
    for (const ApartCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The number of tellings is dropped here, and both comparisons below pass 0 for it to
        // match the table.
        noteAll(c.notes);
        EXPECT_EQ(c.ordinary, Counted::of(statistics.sets[STATISTICS_ORDINARY], 0));
        EXPECT_EQ(c.winnable, Counted::of(statistics.sets[STATISTICS_WINNABLE], 0));
    }
}

// Short names for the set argument of the noteGame calls below.
const uint8_t ORDINARY = STATISTICS_ORDINARY, PICKED = STATISTICS_WINNABLE;

TEST(StatisticsRules, areToldInOneLine)
{
    char line[320];
    // The setting is global like the record, and it decides which set leads the line, so it is
    // fixed before the first wording is compared.
    setWinnableDeals(0);
    clearStatistics();
    formatStatistics(line, sizeof line);
    EXPECT_STREQ("Statistics: no game played yet", line);
    // Three games with no win: the line then leaves out the best time and the fewest moves
    // altogether, as there is nothing to show for them.
    noteGame(1, 1, 0, 0, ORDINARY);
    noteGame(2, 1, 0, 0, ORDINARY);
    noteGame(3, 1, 0, 0, ORDINARY);
    formatStatistics(line, sizeof line);
    EXPECT_STREQ("Statistics: 3 played, 0 won (0%), streak 0, best streak 0", line);
    // Deal 3 is the game in hand, so its win raises won but not played: 1 of 3 is 33%, and 195
    // seconds are shown as 3:15. The other set has no game yet and is not mentioned.
    noteGame(3, 95, 1, 195, ORDINARY);
    formatStatistics(line, sizeof line);
    EXPECT_STREQ("Statistics: 3 played, 1 won (33%), streak 1, best streak 1, best time 3:15, fewest moves 95",
                 line);
    // 2 of 3 is 66%: rounded down, so that 100% is every game won
    noteGame(4, 100, 1, 3600, ORDINARY);
    formatStatistics(line, sizeof line);
    EXPECT_STREQ("Statistics: 4 played, 2 won (50%), streak 2, best streak 2, best time 3:15, fewest moves 95",
                 line);

    // winnable deals only: that set first, the other in brief
    setWinnableDeals(1);
    formatStatistics(line, sizeof line);
    EXPECT_STREQ("Winnable deals: no game played yet; other deals: 4 played, 2 won (50%)", line);
    // A win noted with no step before it still makes the game played, so the set goes from nothing
    // to 1 played and 1 won in a single call.
    noteGame(7, 70, 1, 50, PICKED);
    formatStatistics(line, sizeof line);
    EXPECT_STREQ("Winnable deals: 1 played, 1 won (100%), streak 1, best streak 1, best time 0:50, fewest moves 70; "
                 "other deals: 4 played, 2 won (50%)",
                 line);
    // the setting off again: the other way round
    setWinnableDeals(0);
    formatStatistics(line, sizeof line);
    EXPECT_STREQ("Statistics: 4 played, 2 won (50%), streak 2, best streak 2, best time 3:15, fewest moves 95; "
                 "winnable deals: 1 played, 1 won (100%)",
                 line);

    // A reference into the global record: the figures are set directly, with no games behind them,
    // to reach a percentage that tells rounding down from rounding to the nearest. 199 of 200 is
    // 99.5%, which must read 99%.
    StatisticsSet &ordinary = statistics.sets[STATISTICS_ORDINARY];
    ordinary.played = 200;
    ordinary.gamesWon = 199;
    formatStatistics(line, sizeof line);
    EXPECT_EQ(0, std::string(line).find("Statistics: 200 played, 199 won (99%)")) << line;
    // cut short, never past the end, in either part
    char small[20];
    // 20 bytes leave room for 19 characters and the closing zero, and "Statistics: 200 pla" is
    // exactly 19.
    formatStatistics(small, sizeof small);
    EXPECT_STREQ("Statistics: 200 pla", small);
    // The ordinary part of this line is 95 characters and the separator 2 more, so the 109
    // characters that fit here end 12 into the winnable part. That puts the cut in the second half
    // of the text, where the first small buffer could not.
    char mid[110];
    formatStatistics(mid, sizeof mid);
    EXPECT_EQ(sizeof mid - 1, std::strlen(mid));
    EXPECT_EQ(std::string(line, sizeof mid - 1), mid);
    // the longest figures fit the session's line
    for (StatisticsSet &s : statistics.sets)
        s = {4294967295u, 4294967295u, 4294967295u, 4294967295u, 4294967294u, 4294967294u};
    setWinnableDeals(1);
    formatStatistics(line, sizeof line);
    // The comparison is with one less than the most the buffer can hold. A line that filled it
    // completely could not be told from one cut short, so a full buffer counts as too long.
    EXPECT_LT(std::strlen(line), sizeof line - 1);
    EXPECT_NE(std::string::npos, std::string(line).find("; other deals: 4294967295 played, 4294967295 won (100%)"))
        << line;
    // Put back because the tests after this one share the setting when they run in the same
    // process.
    setWinnableDeals(0);
}

// ---- through the session, with the file ----

// A file as version 1 wrote it (the statistics before the winnable set):
// 5 played, 3 won, the streak 1, the best 2, 95 s, 80 moves; 3 games
// remembered: 11 won, 12, 4294967295 won.
const std::vector<uint8_t> VERSION_1_FILE = {
    0x4b, 0x4c, 0x4f, 0x4e, 0x53, 0x54, 0x41, 0x54, 0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x5f, 0x00, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00, 0x03, 0x0b,
    0x00, 0x00, 0x00, 0x01, 0x0c, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x01, 0x2a, 0xc8, 0x98, 0x82,
};


// The extra parentheses round the first iterator keep the line from being read as a function
// declaration. A file that is missing or cannot be opened gives an empty vector, not an error, so
// tests that care whether it exists ask for that separately.
std::vector<uint8_t> readBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The folder is made first, since a test may place a file before any session has kept one. What
// was in the file is replaced, and the unnamed stream is closed at the end of the statement, so
// the bytes are there for whatever reads them next.
void writeBytes(const fs::path &path, const std::vector<uint8_t> &bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

// The lines the session told its host, in order. It is at namespace scope because the host's
// callback is a plain function with nowhere to carry the test's data; SetUp empties it so that no
// test sees another's lines.
std::vector<std::string> told;

// Each line is copied into a string, so the buffer it was formatted in may be reused once the call
// returns.
void tellRecorded(const char *line)
{
    told.emplace_back(line);
}

// Runs the real session against the fixture's own state folder, with the lines it tells caught in
// told. Tests usually call start(), act through tap() and command(), and then compare three
// things: the global record, the lines told and the file as kept() reads it.
class StatisticsTest : public StateFolderTest {
protected:
    StatisticsTest() : StateFolderTest("klondike-statistics-", "statistics") {}

    void SetUp() override
    {
        // The base goes first, so that the state folder, the fixed deal 1234 and the faked clock
        // are in place before the session is attached.
        StateFolderTest::SetUp();
        // Static so that the pointer given to sessionAttach stays valid after SetUp returns. Only
        // the second entry, the one that receives lines, is filled in.
        static const SessionHost host = {0, tellRecorded, 0, 0};
        sessionAttach(&host);
        told.clear();
    }
    void TearDown() override
    {
        // What a test may have changed is undone here, whether or not it did: the session's host,
        // the host that keeps the statistics, the variable and the setting. The base comes last
        // and removes the state folder once the session no longer has this test's host.
        desktopAttach(); // as the test programs' start hands it in
        statisticsAttach(0);
        unsetenv("KLONDIKE_WINNABLE");
        setWinnableDeals(0);
        StateFolderTest::TearDown();
    }

    // A start as the run command makes it: the statistics and the saved
    // game read, the first deal dealt.
    static void start()
    {
        // The session is prepared before the deal, because a game in progress that was kept takes
        // the place of the random deal. With no such game the fixed random deal gives 1234. When
        // the ASSERT fails it leaves only this function, and the calling test goes on.
        ASSERT_EQ(1, prepareSession());
        printedBy([] {
            startNewGame();
            settleSession();
        });
    }

    // A full press and release, so that no button is left held for the next tap. For the tests
    // here a tap of L is one step of the game.
    static void tap(int button)
    {
        printedBy([&] {
            press(button);
            release(button);
        });
    }

    // The argument is the deal's number for COMMAND_DEAL; the other commands used here are given
    // 0.
    static void command(uint8_t which, uint32_t argument = 0)
    {
        printedBy([&] { runCommand(which, argument); });
    }

    // Reads the file afresh at each call and runs it through the same check a start uses. A
    // refused or missing file fails the test but still returns a cleared record, so the
    // comparisons that follow have defined values to report.
    Statistics kept() const
    {
        const std::vector<uint8_t> bytes = readBytes(file);
        Statistics s;
        clearStatisticsInto(&s);
        if (checkStatistics(bytes.data(), bytes.size()) == nullptr)
            decodeStatistics(bytes.data(), bytes.size(), &s);
        else
            ADD_FAILURE() << "the kept file is refused: " << checkStatistics(bytes.data(), bytes.size());
        return s;
    }

    // clearStatistics works only on the global record, so that record is saved, cleared, copied
    // out and put back. Without the last step a mere look at the file through kept() would wipe
    // the counts of the running session.
    static void clearStatisticsInto(Statistics *s)
    {
        const Statistics now = statistics;
        clearStatistics();
        *s = statistics;
        statistics = now;
    }
};

// Follows deal 1234 through a restart and through another deal and back. Played goes to 1 at the
// first step, stays there after the restart, goes to 2 at the first step of deal 99, and stays 2
// when 1234 is dealt by number, as it is still remembered.
TEST_F(StatisticsTest, theSessionCountsAGameAtItsFirstStepAndOnceThroughRestartAndRedeal)
{
    start();
    EXPECT_EQ(0u, statistics.sets[0].played);
    EXPECT_FALSE(fs::exists(file)) << "nothing to keep before a step";
    tap(BUTTON_L);
    EXPECT_EQ(1u, statistics.sets[0].played);
    EXPECT_EQ(1u, kept().sets[0].played) << "kept at once";
    // Ctrl+R, then a step: the same game
    printedBy([] { pushAndDrain({keyEvent(SDL_KEYDOWN, SDLK_r, KMOD_LCTRL), keyEvent(SDL_KEYUP, SDLK_r, KMOD_LCTRL)}); });
    tap(BUTTON_L);
    EXPECT_EQ(1u, statistics.sets[0].played);
    // another deal, then this one dealt again
    command(COMMAND_DEAL, 99);
    EXPECT_EQ(1u, statistics.sets[0].played) << "a deal without a step";
    tap(BUTTON_L);
    EXPECT_EQ(2u, statistics.sets[0].played);
    command(COMMAND_DEAL, 1234);
    tap(BUTTON_L);
    tap(BUTTON_L);
    EXPECT_EQ(2u, statistics.sets[0].played);
    EXPECT_EQ(0u, statistics.sets[0].streak);
    const Statistics s = kept();
    EXPECT_EQ(2u, s.sets[0].played);
    ASSERT_EQ(2, s.games);
    // The remembered deals run from the one played longest ago to the latest. Deal 1234 came
    // first, but its later steps moved it behind 99.
    EXPECT_EQ(99u, s.deals[0]);
    EXPECT_EQ(1234u, s.deals[1]) << "the game last played is last";
    // The message after << is evaluated only when the check fails, that is, when there is a line
    // to show, so front() is not called on an empty vector.
    EXPECT_TRUE(told.empty()) << told.front();
}

// The figures come from the faked clock and two steps: L is the first move, 75000 ticks are 75
// seconds or 1:15, and R sends the last king up as move 2. Laying the table out in between adds no
// move.
TEST_F(StatisticsTest, aWinTellsThemOnceCountedAndSAsksForThem)
{
    start();
    tap(BUTTON_L);
    fakeTicks += 75000;
    layAllButTheLastCardUp();
    tap(BUTTON_R);
    ASSERT_EQ(1, gameWon());
    const std::string line =
        "Statistics: 1 played, 1 won (100%), streak 1, best streak 1, best time 1:15, fewest moves 2";
    EXPECT_EQ(std::vector<std::string>{line}, told);
    // the win undone and won again: told again, counted once
    command(COMMAND_UNDO);
    fakeTicks += 60000;
    command(COMMAND_REDO);
    EXPECT_EQ((std::vector<std::string>{line, line}), told);
    EXPECT_EQ(1u, kept().sets[0].gamesWon);
    EXPECT_EQ(75u, kept().sets[0].bestSeconds);
    // S, on its own or with Shift, tells them and is no button of the game
    told.clear();
    // A copy taken before the keys, compared byte by byte after them, so that S leaking into any
    // field of the button state would show.
    const ButtonState before = buttons;
    printedBy([] { pushAndDrain({keyEvent(SDL_KEYDOWN, SDLK_s), keyEvent(SDL_KEYUP, SDLK_s)}); });
    printedBy([] { pushAndDrain({keyEvent(SDL_KEYDOWN, SDLK_s, KMOD_LSHIFT), keyEvent(SDL_KEYUP, SDLK_s, KMOD_LSHIFT)}); });
    EXPECT_EQ((std::vector<std::string>{line, line}), told);
    EXPECT_EQ(0, std::memcmp(&before, &buttons, sizeof buttons));
}

// A second start in the same process stands for the next run of the program: the record is cleared
// in memory, so whatever is there after start() must have come from the file.
TEST_F(StatisticsTest, areGivenBackAtTheNextStartWithTheGamesTheyRemember)
{
    start();
    layAllButTheLastCardUp();
    tap(BUTTON_R);
    ASSERT_EQ(1, gameWon());
    command(COMMAND_DEAL, 7);
    tap(BUTTON_L);
    // Deal 7 is kept after its first step, so the second start gives back that game and not the
    // fixed deal 1234.
    keepGameInProgress();
    const std::vector<uint8_t> before = readBytes(file);
    const Statistics counted = statistics;
    clearStatistics();

    start();
    // The whole record is compared, unused places for games included, so reading the file must
    // leave those places as clearing does.
    EXPECT_EQ(0, std::memcmp(&counted, &statistics, sizeof statistics));
    EXPECT_EQ(7u, currentDeal()) << "the game in progress given back";
    tap(BUTTON_L);
    EXPECT_EQ(2u, statistics.sets[0].played) << "the game given back counted once";
    // deal 1234, won before the start, dealt again and won again: counted once
    command(COMMAND_DEAL, 1234);
    layAllButTheLastCardUp();
    tap(BUTTON_R);
    EXPECT_EQ(2u, statistics.sets[0].played);
    EXPECT_EQ(1u, statistics.sets[0].gamesWon);
    EXPECT_EQ(0u, statistics.sets[0].streak) << "deal 7 was left unwon";
    EXPECT_TRUE(told.size() == 2) << told.size();
    EXPECT_NE(before, readBytes(file));
}

// With winnable deals only (KLONDIKE_WINNABLE=1: the host has moved the
// run command's random number on to a winnable deal's), the first deal
// counts in the winnable set, and so does a restart of it, a deal picked so
// taken back and dealt again, and the game still after the setting is
// switched off; a deal asked for by number is an ordinary game.
TEST_F(StatisticsTest, aGameCountsInTheSetOfHowItsDealWasDealtThroughRestartsUndoAndTheSetting)
{
    // Set before start(), as the session takes the setting up while it is prepared.
    setenv("KLONDIKE_WINNABLE", "1", 1);
    start();
    EXPECT_TRUE(winnableDeals());
    EXPECT_TRUE(dealWinnable()) << "the first deal, picked";
    // Winnable first, ordinary second. The counts are read from the global record at each call, so
    // one lambda serves the whole test.
    auto counts = [] { return std::make_pair(statistics.sets[STATISTICS_WINNABLE].played, statistics.sets[STATISTICS_ORDINARY].played); };
    tap(BUTTON_L);
    EXPECT_EQ(std::make_pair(1u, 0u), counts());
    // Ctrl+R, then a step: the same winnable game
    printedBy([] { pushAndDrain({keyEvent(SDL_KEYDOWN, SDLK_r, KMOD_LCTRL), keyEvent(SDL_KEYUP, SDLK_r, KMOD_LCTRL)}); });
    EXPECT_TRUE(dealWinnable()) << "a restart deals it as it was dealt";
    tap(BUTTON_L);
    EXPECT_EQ(std::make_pair(1u, 0u), counts());
    // a deal by number, then undone back to the game before it
    command(COMMAND_DEAL, 99);
    EXPECT_FALSE(dealWinnable());
    tap(BUTTON_L);
    EXPECT_EQ(std::make_pair(1u, 1u), counts());
    // Two undos are needed: the first takes back the step made in deal 99, the second the deal
    // itself, which brings 1234 back with the way it was dealt.
    command(COMMAND_UNDO);
    command(COMMAND_UNDO);
    ASSERT_EQ(1234u, currentDeal());
    EXPECT_TRUE(dealWinnable());
    tap(BUTTON_L);
    EXPECT_EQ(std::make_pair(1u, 1u), counts());
    // a picked deal left before a step, taken back and dealt again
    askForWinnableDeal(55);
    tap(BUTTON_SELECT);
    ASSERT_EQ(55u, currentDeal());
    command(COMMAND_UNDO);
    ASSERT_EQ(1234u, currentDeal());
    command(COMMAND_REDO);
    ASSERT_EQ(55u, currentDeal());
    EXPECT_TRUE(dealWinnable()) << "dealt again as it was dealt";
    tap(BUTTON_L);
    EXPECT_EQ(std::make_pair(2u, 1u), counts());
    // the setting off mid-game: this game stays winnable, the words lead
    // with the ordinary set
    setWinnableDeals(0);
    command(COMMAND_RESTART);
    tap(BUTTON_L);
    EXPECT_EQ(std::make_pair(2u, 1u), counts());
    told.clear();
    command(COMMAND_STATISTICS);
    // The same counts are asked for under both settings; only the order and the words of the two
    // parts differ.
    setWinnableDeals(1);
    command(COMMAND_STATISTICS);
    EXPECT_EQ((std::vector<std::string>{
                  "Statistics: 1 played, 0 won (0%), streak 0, best streak 0; winnable deals: 2 played, 0 won (0%)",
                  "Winnable deals: 2 played, 0 won (0%), streak 0, best streak 0; other deals: 1 played, 0 won (0%)"}),
              told);
    // a win counts in the game's set and tells them
    told.clear();
    // The clock has stood still since the restart, so the win comes at 42 seconds. The L after the
    // restart and the R below are its 2 moves.
    fakeTicks += 42000;
    layAllButTheLastCardUp();
    tap(BUTTON_R);
    ASSERT_EQ(1, gameWon());
    EXPECT_EQ(std::vector<std::string>{"Winnable deals: 2 played, 1 won (50%), streak 1, best streak 1, best time "
                                       "0:42, fewest moves 2; other deals: 1 played, 0 won (0%)"},
              told);
    const Statistics s = kept();
    EXPECT_EQ(1u, s.sets[STATISTICS_WINNABLE].gamesWon);
    EXPECT_EQ(0u, s.sets[STATISTICS_ORDINARY].gamesWon);
    // Deal 1234 was first, but it was stepped again after 99, so the order is 99, 1234, 55. The
    // sets are held in step with the deals, at the same index.
    ASSERT_EQ(3, s.games);
    EXPECT_EQ((std::vector<uint32_t>{99, 1234, 55}), std::vector<uint32_t>(s.deals, s.deals + 3));
    EXPECT_EQ((std::vector<uint8_t>{STATISTICS_ORDINARY, STATISTICS_WINNABLE, STATISTICS_WINNABLE}),
              std::vector<uint8_t>(s.set, s.set + 3));
}

// A file of version 1 is read into the ordinary set, its games remembered
// there, and kept as version 2 at the next change.
TEST_F(StatisticsTest, aVersion1FileIsReadIntoTheOrdinarySet)
{
    // The sample itself is checked first, so that a mistake in its bytes is not taken for a fault
    // of the start.
    ASSERT_EQ(nullptr, checkStatistics(VERSION_1_FILE.data(), VERSION_1_FILE.size()));
    writeBytes(file, VERSION_1_FILE);
    // Winnable deals only is switched on to show that the setting does not steer where the old
    // counts go: they were made before there were two sets.
    setenv("KLONDIKE_WINNABLE", "1", 1);
    start();
    EXPECT_TRUE(told.empty()) << told.front();
    // A reference, not a copy, so the checks after deal 12 see the record as it is then.
    const StatisticsSet &ordinary = statistics.sets[STATISTICS_ORDINARY];
    EXPECT_EQ((Counted{5, 3, 1, 2, 95, 80, 0}), Counted::of(ordinary, 0));
    EXPECT_EQ(NOTHING, Counted::of(statistics.sets[STATISTICS_WINNABLE], 0));
    ASSERT_EQ(3, statistics.games);
    EXPECT_EQ((std::vector<uint32_t>{11, 12, 4294967295u}), std::vector<uint32_t>(statistics.deals, statistics.deals + 3));
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 1}), std::vector<uint8_t>(statistics.won, statistics.won + 3));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0}), std::vector<uint8_t>(statistics.set, statistics.set + 3));
    EXPECT_EQ(VERSION_1_FILE, readBytes(file)) << "left as it is until something changes";
    // deal 12, remembered, dealt by number: the ordinary game it was
    command(COMMAND_DEAL, 12);
    tap(BUTTON_L);
    EXPECT_EQ(5u, ordinary.played);
    command(COMMAND_STATISTICS);
    EXPECT_EQ(std::vector<std::string>{"Winnable deals: no game played yet; other deals: 5 played, 3 won (60%)"}, told);
    const std::vector<uint8_t> now = readBytes(file);
    ASSERT_GE(now.size(), 10u);
    // The version is two bytes, the low one first, after the eight bytes that mark the file.
    EXPECT_EQ(2, now[8] | now[9] << 8);
    const Statistics s = kept();
    EXPECT_EQ((Counted{5, 3, 1, 2, 95, 80, 0}), Counted::of(s.sets[STATISTICS_ORDINARY], 0))
        << "the game played last was won: the streak stands";
}

// A host that keeps them itself (the page) is handed the bytes the file
// would hold, and asked to set a damaged copy aside; no file is written.
std::vector<std::vector<uint8_t>> handed;
// Global for the same reason as handed: the host's functions carry no data of their own. The test
// sets both back before it starts.
int setAsideCalls = 0;

// Copies the bytes, so they can be looked at after the call has returned.
void keepHanded(const uint8_t *bytes, size_t size)
{
    handed.emplace_back(bytes, bytes + size);
}

void setAsideCounted()
{
    ++setAsideCalls;
}

// The host is attached before start(), because the start is when a damaged copy is found. The
// one-byte file is there to be refused, and it must be the same byte at the end: with such a host
// the session neither renames it nor writes over it.
TEST_F(StatisticsTest, aHostThatKeepsThemIsHandedTheirBytesAndSetsADamagedCopyAside)
{
    static const StatisticsHost host = {keepHanded, setAsideCounted};
    statisticsAttach(&host);
    handed.clear();
    setAsideCalls = 0;
    writeBytes(file, {'x'});
    start();
    EXPECT_EQ(1, setAsideCalls);
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ("klondike: the statistics " + file.string() +
                  " are not used (not statistics): they are counted afresh, the damaged copy kept aside",
              told[0]);
    EXPECT_EQ(std::vector<uint8_t>{'x'}, readBytes(file)) << "the host sets its own copy aside";
    tap(BUTTON_L);
    // One step, one handing over; what is handed must pass the same check as a file.
    ASSERT_EQ(1u, handed.size());
    EXPECT_EQ(nullptr, checkStatistics(handed[0].data(), handed[0].size()));
    Statistics s;
    decodeStatistics(handed[0].data(), handed[0].size(), &s);
    EXPECT_EQ(1u, s.sets[0].played);
    EXPECT_EQ(std::vector<uint8_t>{'x'}, readBytes(file));
    EXPECT_FALSE(fs::exists(file.string() + ".damaged"));
}

TEST_F(StatisticsTest, aGameStartedByHandKeepsNone)
{
    unsetenv("KLONDIKE_RANDOM_DEAL");
    // the record as a new process has it, before anything has cleared it
    std::memset(&statistics, 0, sizeof statistics);
    start();
    tap(BUTTON_L);
    EXPECT_EQ(1u, statistics.sets[0].played) << "counted all the same";
    fakeTicks += 75000;
    layAllButTheLastCardUp();
    tap(BUTTON_R);
    ASSERT_EQ(1, gameWon());
    EXPECT_EQ(std::vector<std::string>{"Statistics: 1 played, 1 won (100%), streak 1, best streak 1, best time 1:15, "
                                       "fewest moves 2"},
              told);
    // The whole folder is absent, not just the file: with neither deal variable set, the counting
    // stays in memory.
    EXPECT_FALSE(fs::exists(state));
}

// ---- damaged files ----

// A record with every field in use: of the ordinary set 5 games played, 3
// won, the streak 1, the best 2, 95 s, 80 moves; of the winnable set 4
// played, 2 won, the streak and the best 2, 70 s, 90 moves; 6 games
// remembered, 5 ordinary (2 of them won) and one winnable (won).
std::vector<uint8_t> goodRecord()
{
    // Building on a cleared record gives the unused places for games their proper values. It also
    // leaves the global record cleared, which callers have to allow for.
    clearStatistics();
    Statistics s = statistics;
    // The figures sit at the edges of the checks, so that a small change breaks one rule: the five
    // ordinary games remembered equal the 5 played, and the winnable best streak equals its 2
    // wins.
    s.sets[STATISTICS_ORDINARY] = {5, 3, 1, 2, 95, 80};
    s.sets[STATISTICS_WINNABLE] = {4, 2, 2, 2, 70, 90};
    s.games = 6;
    const uint32_t deals[] = {11, 12, 13, 14, 4294967295u, 21};
    const uint8_t won[] = {1, 0, 0, 0, 1, 1};
    for (int i = 0; i < 6; ++i) {
        s.deals[i] = deals[i];
        s.won[i] = won[i];
        s.set[i] = i == 5 ? STATISTICS_WINNABLE : STATISTICS_ORDINARY;
    }
    // The encoder is given the largest size a record can have, and the vector is then cut to the
    // size it returns.
    std::vector<uint8_t> bytes(STATISTICS_MAX_BYTES);
    bytes.resize(encodeStatistics(s, bytes.data()));
    return bytes;
}

// Writes the low byte first, as the file does; the four bytes from that place on must already be
// in the vector.
void put32(std::vector<uint8_t> &b, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (uint8_t)(value >> (8 * i));
}

// Seals a record changed by hand with a checksum that matches, as a file
// written by another hand would be: the counts must then be refused.
void reseal(std::vector<uint8_t> &b)
{
    // The checksum is the last four bytes and covers everything before them. Without a new one, a
    // changed count would be refused for its checksum, and the rule under test would not be
    // reached.
    put32(b, b.size() - 4, statisticsChecksum(b.data(), b.size() - 4));
}

// The reason is the exact wording expected in brackets in the line told; the function changes a
// copy of the good record in place.
struct Damage {
    const char *name;
    const char *reason;
    std::function<void(std::vector<uint8_t> &)> apply;
};

// the ordinary set's counts, the winnable set's (W_...), the games
enum { PLAYED = 10, WON = 14, STREAK = 18, BEST_STREAK = 22, BEST_SECONDS = 26, FEWEST_MOVES = 30 };
// Six figures of four bytes make a set, so the ordinary one fills bytes 10 to 33 and the winnable
// one 34 to 57, with the number of games at 58. A version 1 file has only one set, so there the
// number of games is at 34, which the version 1 cases use directly.
enum { W_PLAYED = 34, W_WON = 38, W_STREAK = 42, W_BEST_STREAK = 46, W_BEST_SECONDS = 50, GAMES = 58 };
// A remembered game is its deal in four bytes, then whether it was won, then its set. Game g
// starts at FIRST_GAME + g * GAME.
enum { FIRST_GAME = STATISTICS_HEADER_BYTES, GAME = STATISTICS_GAME_BYTES, WON_AT = 4, SET_AT = 5 };

const char *const COUNTS = "more games won or remembered than played";
const char *const STREAKS = "a streak longer than the games won";
const char *const BEST = "the best game does not agree with the games won";

// Cases about length, version or the number of games need no new checksum, as those are refused
// before it is looked at. Cases about the counts are resealed. Where one change would break two
// rules, a second field is adjusted: with WON at 1 the best streak is lowered to 1 too, so only
// the remembered wins are in conflict.
const Damage DAMAGES[] = {
    {"empty", "not statistics", [](std::vector<uint8_t> &b) { b.clear(); }},
    {"aSavedGame", "not statistics", [](std::vector<uint8_t> &b) { std::copy_n("KLONDIKE", 8, b.begin()); }},
    {"text", "not statistics", [](std::vector<uint8_t> &b) { b.assign(40, 'x'); }},
    {"cutInTheHeader", "cut short", [](std::vector<uint8_t> &b) { b.resize(STATISTICS_HEADER_BYTES - 1); }},
    {"cutInTheVersion", "cut short", [](std::vector<uint8_t> &b) { b.resize(9); }},
    {"otherVersion", "of another version", [](std::vector<uint8_t> &b) { b[8] = 3; }},
    {"versionNought", "of another version", [](std::vector<uint8_t> &b) { b[8] = 0; }},
    {"tooManyGames", "too many games", [](std::vector<uint8_t> &b) { b[GAMES] = STATISTICS_GAMES + 1; }},
    {"aByteLess", "cut short", [](std::vector<uint8_t> &b) { b.pop_back(); }},
    {"aByteMore", "longer than its games", [](std::vector<uint8_t> &b) { b.push_back(0); }},
    {"tooLarge", "too large", [](std::vector<uint8_t> &b) { b.resize(STATISTICS_MAX_BYTES + 1, 0); }},
    {"aBitFlippedInTheCounts", "its checksum does not match", [](std::vector<uint8_t> &b) { b[PLAYED] ^= 4; }},
    {"aBitFlippedInTheWinnableCounts", "its checksum does not match", [](std::vector<uint8_t> &b) { b[W_WON] ^= 1; }},
    {"aBitFlippedInAGame", "its checksum does not match", [](std::vector<uint8_t> &b) { b[FIRST_GAME + 2] ^= 1; }},
    {"aBitFlippedInAGamesSet", "its checksum does not match",
     [](std::vector<uint8_t> &b) { b[FIRST_GAME + SET_AT] ^= 1; }},
    {"aBitFlippedInTheChecksum", "its checksum does not match", [](std::vector<uint8_t> &b) { b.back() ^= 0x80; }},
    {"moreWonThanPlayed", COUNTS, [](std::vector<uint8_t> &b) { put32(b, WON, 6); put32(b, BEST_STREAK, 2); reseal(b); }},
    {"moreRememberedThanPlayed", COUNTS, [](std::vector<uint8_t> &b) { put32(b, PLAYED, 4); put32(b, WON, 3); reseal(b); }},
    {"moreRememberedWonThanWon", COUNTS,
     [](std::vector<uint8_t> &b) { put32(b, WON, 1); put32(b, BEST_STREAK, 1); reseal(b); }},
    {"moreWinnableWonThanPlayed", COUNTS, [](std::vector<uint8_t> &b) { put32(b, W_WON, 5); reseal(b); }},
    {"moreRememberedInTheWinnableSetThanPlayedInIt", COUNTS,
     [](std::vector<uint8_t> &b) {
         // All six remembered games are moved to the winnable set while it claims only 5 played.
         put32(b, W_PLAYED, 5);
         for (int g = 0; g < 6; ++g)
             b[FIRST_GAME + g * GAME + SET_AT] = STATISTICS_WINNABLE;
         reseal(b);
     }},
    {"aStreakBeyondTheBest", STREAKS, [](std::vector<uint8_t> &b) { put32(b, STREAK, 3); reseal(b); }},
    {"aBestStreakBeyondTheWins", STREAKS, [](std::vector<uint8_t> &b) { put32(b, BEST_STREAK, 4); reseal(b); }},
    {"aWinnableStreakBeyondTheBest", STREAKS, [](std::vector<uint8_t> &b) { put32(b, W_STREAK, 3); reseal(b); }},
    {"aWinnableBestStreakBeyondTheWins", STREAKS,
     [](std::vector<uint8_t> &b) { put32(b, W_BEST_STREAK, 3); reseal(b); }},
    {"noBestTimeWithWins", BEST, [](std::vector<uint8_t> &b) { put32(b, BEST_SECONDS, NONE); reseal(b); }},
    {"noFewestMovesWithWins", BEST, [](std::vector<uint8_t> &b) { put32(b, FEWEST_MOVES, NONE); reseal(b); }},
    {"aWinInNoMoves", BEST, [](std::vector<uint8_t> &b) { put32(b, FEWEST_MOVES, 0); reseal(b); }},
    {"noWinnableBestTimeWithWins", BEST, [](std::vector<uint8_t> &b) { put32(b, W_BEST_SECONDS, NONE); reseal(b); }},
    {"aBestTimeWithNoWin", BEST,
     [](std::vector<uint8_t> &b) {
         // Takes away all that speaks of a win in the ordinary set except the best time of 95
         // seconds, so that this alone is left to disagree.
         for (int at : {WON, STREAK, BEST_STREAK})
             put32(b, at, 0);
         put32(b, FEWEST_MOVES, NONE);
         // The first and the fifth game are the two ordinary ones marked won; left so, they would
         // be refused as more than the 0 games won.
         b[FIRST_GAME + WON_AT] = b[FIRST_GAME + 4 * GAME + WON_AT] = 0;
         reseal(b);
     }},
    {"aGameTwice", "a game is remembered twice",
     [](std::vector<uint8_t> &b) { std::copy_n(b.begin() + FIRST_GAME, 4, b.begin() + FIRST_GAME + 2 * GAME); reseal(b); }},
    {"aGameTwiceInTwoSets", "a game is remembered twice",
     [](std::vector<uint8_t> &b) { std::copy_n(b.begin() + FIRST_GAME, 4, b.begin() + FIRST_GAME + 5 * GAME); reseal(b); }},
    {"aGameNeitherWonNorNot", "a game is neither won nor unwon",
     [](std::vector<uint8_t> &b) { b[FIRST_GAME + GAME + WON_AT] = 2; reseal(b); }},
    {"aGameOfNoSet", "a game is of no set", [](std::vector<uint8_t> &b) { b[FIRST_GAME + GAME + SET_AT] = 2; reseal(b); }},
    // version 1's files are checked as closely
    {"version1CutShort", "cut short", [](std::vector<uint8_t> &b) { b.assign(VERSION_1_FILE.begin(), VERSION_1_FILE.end() - 1); }},
    {"version1ALongerOne", "longer than its games",
     [](std::vector<uint8_t> &b) { b = VERSION_1_FILE; b.push_back(0); }},
    {"version1ABitFlipped", "its checksum does not match", [](std::vector<uint8_t> &b) { b = VERSION_1_FILE; b[PLAYED] ^= 1; }},
    {"version1TooManyGames", "too many games", [](std::vector<uint8_t> &b) { b = VERSION_1_FILE; b[34] = STATISTICS_GAMES + 1; }},
    {"version1MoreWonThanPlayed", COUNTS,
     [](std::vector<uint8_t> &b) { b = VERSION_1_FILE; put32(b, WON, 6); put32(b, BEST_STREAK, 2); reseal(b); }},
};

// Each damage goes through a full start: one line with the reason, the damaged bytes moved to the
// .damaged name unchanged, and a new file at the first step. The good record is checked first, so
// a refusal can only come from the damage applied.
TEST_F(StatisticsTest, aDamagedFileIsRefusedInOneLineSetAsideWholeAndTheCountingStartsAfresh)
{
    const std::vector<uint8_t> good = goodRecord();
    ASSERT_EQ(nullptr, checkStatistics(good.data(), good.size()));
    const fs::path aside = file.string() + ".damaged";
    for (const Damage &d : DAMAGES) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> bad = good;
        d.apply(bad);
        // The copy set aside in the round before is removed, so the comparison below cannot be met
        // by an old one. The good file that round left behind is replaced by the next line.
        fs::remove(aside);
        writeBytes(file, bad);
        told.clear();
        start();
        EXPECT_EQ(std::vector<std::string>{"klondike: the statistics " + file.string() + " are not used (" +
                                           d.reason + "): they are counted afresh, the damaged file kept as " +
                                           aside.string()},
                  told);
        EXPECT_EQ(0u, statistics.sets[0].played);
        EXPECT_EQ(bad, readBytes(aside)) << "set aside as it was";
        EXPECT_FALSE(fs::exists(file));
        tap(BUTTON_L);
        EXPECT_EQ(1u, kept().sets[0].played) << "a good file in its place";
        EXPECT_EQ(1234u, kept().deals[0]);
    }
    // not a file at all
    fs::remove(aside);
    // The last case puts a folder where the file should be, with something in it, to show that it
    // is moved aside with its contents.
    fs::remove(file);
    fs::create_directories(file / "inside");
    told.clear();
    start();
    ASSERT_EQ(1u, told.size());
    EXPECT_NE(std::string::npos, told[0].find("are not used (not a file)")) << told[0];
    EXPECT_TRUE(fs::is_directory(aside / "inside"));
}

TEST_F(StatisticsTest, aDamagedFileThatCannotBeSetAsideIsNeverWrittenOver)
{
    // One bit is changed and the checksum left alone, so the refusal is for the checksum.
    std::vector<uint8_t> bad = goodRecord();
    bad[PLAYED] ^= 1;
    writeBytes(file, bad);
    // A folder that is not empty holds the name the damaged file would be moved to. A file cannot
    // be renamed over a folder, which is where "Is a directory" in the line comes from.
    fs::create_directories(file.string() + ".damaged/full");
    start();
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ("klondike: the statistics " + file.string() +
                  " are not used (its checksum does not match) and cannot be set aside (Is a directory): they "
                  "are not kept in this run",
              told[0]);
    // The step is counted in memory, but the file must still hold the damaged bytes, the only copy
    // there is.
    tap(BUTTON_L);
    EXPECT_EQ(1u, statistics.sets[0].played);
    EXPECT_EQ(bad, readBytes(file));
}

// Only the size passed is shortened, from 0 up to one byte less than the whole. The full record
// must then survive decoding and encoding byte for byte.
TEST(StatisticsFormat, aRecordCutOffAtAnyByteIsRefused)
{
    const std::vector<uint8_t> good = goodRecord();
    for (size_t size = 0; size < good.size(); ++size)
        ASSERT_NE(nullptr, checkStatistics(good.data(), size)) << "cut to " << size << " bytes";
    // and the full record is read back as written
    Statistics s;
    decodeStatistics(good.data(), good.size(), &s);
    std::vector<uint8_t> again(STATISTICS_MAX_BYTES);
    again.resize(encodeStatistics(s, again.data()));
    EXPECT_EQ(good, again);
    // the longest: every game remembered
    clearStatistics();
    // 70 games are more than are remembered, so the first 6 are dropped and 64 stay. That is the
    // largest record there can be, and it must fill STATISTICS_MAX_BYTES exactly and still be
    // accepted.
    for (uint32_t d = 0; d < 70; ++d)
        noteGame(d, 1, 0, 0, d % 2 ? STATISTICS_WINNABLE : STATISTICS_ORDINARY);
    std::vector<uint8_t> full(STATISTICS_MAX_BYTES);
    full.resize(encodeStatistics(statistics, full.data()));
    EXPECT_EQ((size_t)STATISTICS_MAX_BYTES, full.size());
    EXPECT_EQ(nullptr, checkStatistics(full.data(), full.size()));
}

// ---- the game's program, for a script ----

struct ProgramRun {
    // The program's exit status, or -1 if it did not end by itself, as when a signal stopped it.
    int status;
    std::string out, err;
};

ProgramRun runForStatistics(const fs::path &state)
{
    // The process id keeps the output files of test runs going on at the same time apart.
    const std::string base = (fs::temp_directory_path() / ("klondike-stats-" + std::to_string(getpid()))).string();
    // The two deal variables are taken out of the environment, so that settings left by the caller
    // do not reach the program. Its two outputs go to separate files, because the test compares
    // each in full.
    const std::string command = "env -u KLONDIKE_DEAL -u KLONDIKE_RANDOM_DEAL SDL_VIDEODRIVER=none KLONDIKE_STATS=1 "
                                "XDG_STATE_HOME='" + state.string() + "' '" + KLONDIKE_GAME_PATH + "' >'" + base +
                                ".out' 2>'" + base + ".err'";
    // Returns only when the program has ended, so both files are complete when they are read.
    const int status = std::system(command.c_str());
    ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", ""};
    const std::vector<uint8_t> out = readBytes(base + ".out"), err = readBytes(base + ".err");
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    fs::remove(base + ".out");
    fs::remove(base + ".err");
    return run;
}

TEST(StatisticsProgram, printsThemForAScriptAndOpensNothing)
{
    // This test does without the fixture, so it names its own state folder and clears it both
    // before and after.
    const fs::path state = fs::temp_directory_path() / ("klondike-stats-state-" + std::to_string(getpid()));
    fs::remove_all(state);
    const fs::path file = state / "klondike" / "statistics";
    // (SDL_VIDEODRIVER=none: a window asked for would fail the run)
    ProgramRun run = runForStatistics(state);
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("played 0\nwon 0\nwin-percent 0\ncurrent-streak 0\nbest-streak 0\nbest-seconds none\n"
              "fewest-moves none\nwinnable-played 0\nwinnable-won 0\nwinnable-win-percent 0\n"
              "winnable-current-streak 0\nwinnable-best-streak 0\nwinnable-best-seconds none\n"
              "winnable-fewest-moves none\n",
              run.out);
    EXPECT_EQ("", run.err);
    EXPECT_FALSE(fs::exists(state)) << "nothing written";

    // The same record the damage tests start from: 3 of 5 is 60%, 2 of 4 is 50%.
    writeBytes(file, goodRecord());
    run = runForStatistics(state);
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("played 5\nwon 3\nwin-percent 60\ncurrent-streak 1\nbest-streak 2\nbest-seconds 95\nfewest-moves 80\n"
              "winnable-played 4\nwinnable-won 2\nwinnable-win-percent 50\nwinnable-current-streak 2\n"
              "winnable-best-streak 2\nwinnable-best-seconds 70\nwinnable-fewest-moves 90\n",
              run.out);
    EXPECT_EQ("", run.err);

    // damaged: said on standard error, status 1, the file left as it is
    std::vector<uint8_t> bad = goodRecord();
    // Turns the 3 games won into 2 and leaves the checksum as it was, so the mismatch is what gets
    // reported.
    bad[WON] ^= 1;
    writeBytes(file, bad);
    run = runForStatistics(state);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ("klondike: the statistics " + file.string() + " cannot be read (its checksum does not match)\n", run.err);
    EXPECT_EQ(bad, readBytes(file));
    // Unlike a start of the session, this run only reads: a damaged file is reported, not moved
    // aside.
    EXPECT_FALSE(fs::exists(file.string() + ".damaged"));
    fs::remove_all(state);
}

} // namespace
