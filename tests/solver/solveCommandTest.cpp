// klondike-solve: its verdict and line in words, its table, and its presses,
// which played through the real game from the same deal number win it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <string>

#include "input.h"
#include "solverReplay.h"
#include "testSupport.h"

#ifdef KLONDIKE_SOLVE_PATH

namespace {

// A budget of positions and no limit of time, so that the verdicts are the
// same however loaded the machine.
std::string run(const std::string &arguments, int *status)
{
    std::string output;
    // The shell runs this string, so an argument may carry a redirection, as the refusal test's
    // does.
    FILE *pipe = popen((std::string(KLONDIKE_SOLVE_PATH) + " --seconds 0 --positions 100000 " + arguments).c_str(), "r");
    // With no pipe, status keeps the caller's value. Each caller starts it at the value its own
    // check rejects: -1 where success is expected, 0 where a refusal is.
    if (!pipe)
        return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    *status = pclose(pipe);
    // The status is pclose's wait status, not a bare exit code, so the tests only compare it with
    // 0.
    return output;
}

TEST(SolveCommand, TellsTheVerdictAndTheLineInWords)
{
    int status = -1;
    const std::vector<std::string> lines = splitLines(run("26", &status));
    EXPECT_EQ(0, status);
    ASSERT_FALSE(lines.empty());
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, std::regex(R"(deal 26: won in (\d+) moves \(\d+ ms, \d+ positions\))")))
        << lines[0];
    // The match points into lines[0], so lines must outlive m.
    const size_t moves = std::stoul(m[1]);
    ASSERT_EQ(moves + 1, lines.size());
    // Each suit sign is several bytes in UTF-8, so the signs are alternatives: a bracketed set
    // would match single bytes.
    const std::regex move(R"( *\d+\. (turn the deck|the (A|\d+|J|Q|K)(♥|♦|♠|♣).*))");
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], move)) << lines[i];
    EXPECT_NE(std::string::npos, lines.back().find(" up")) << "the last move sends the last card up";
}

TEST(SolveCommand, PrintsATableOfARange)
{
    int status = -1;
    const std::vector<std::string> lines = splitLines(run("--range 1 3", &status));
    EXPECT_EQ(0, status);
    // A first line, one line for each of the three deals, then the totals. Deal i is therefore on
    // lines[i], and the totals on lines[4].
    ASSERT_EQ(5u, lines.size());
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(" *" + std::to_string(i) + R"( +(won|lost|unknown) +\d+ +\d+ +\d+)")))
            << lines[i];
    EXPECT_TRUE(std::regex_match(lines[4], std::regex(R"(won \d+, lost \d+, unknown \d+)"))) << lines[4];
}

TEST(SolveCommand, RefusesWhatIsNoDeal)
{
    int status = 0;
    run("twenty-six 2>/dev/null", &status);
    EXPECT_NE(0, status);
}

TEST(SolveCommand, PressesWinTheSameDealOnTheGame)
{
    const std::map<std::string, uint8_t> named = {
        {"up", SOLVER_PRESS_UP}, {"down", SOLVER_PRESS_DOWN}, {"left", SOLVER_PRESS_LEFT},
        {"right", SOLVER_PRESS_RIGHT}, {"L", SOLVER_PRESS_L}, {"R", SOLVER_PRESS_R},
        {"B", SOLVER_PRESS_B}, {"X", SOLVER_PRESS_X}, {"Y", SOLVER_PRESS_Y}};
    startGame();
    for (uint32_t deal : {26u, 27u}) {
        int status = -1;
        const std::vector<std::string> lines = splitLines(run("--buttons " + std::to_string(deal), &status));
        EXPECT_EQ(0, status);
        // Each of the 52 cards needs a press to go up, and turning the deck or moving the cursor
        // takes more.
        ASSERT_GT(lines.size(), 52u);
        std::vector<uint8_t> presses;
        for (const std::string &line : lines) {
            // An unknown name ends the test here, before at() would throw on it.
            ASSERT_EQ(1u, named.count(line)) << line;
            presses.push_back(named.at(line));
        }
        // The presses are relative to the cursor and table of a fresh deal, so the deal comes
        // first.
        dealThroughGame(deal);
        playPresses(presses);
        EXPECT_EQ(52, cardsUp()) << "deal " << deal;
    }
    std::memset(&buttons, 0, sizeof buttons);
}

} // namespace

#endif
