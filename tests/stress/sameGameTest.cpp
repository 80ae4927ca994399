// The same game on every build: each game of the fuzz target's seed corpus
// (fuzz/corpus: a deal seed, the start options and a whole game's buttons,
// joystick events only) played through the real dispatch prints, byte for
// byte, the transcript recorded from the build machine's build in
// tests/data/transcripts, and makes the same pauses and display updates, in
// the same order, as recorded there beside it (NAME.calls.txt). The
// console's ARM build runs this too (under emulation), so its printed output
// and its calls are the x86 build's; the desktop's and the page's layers
// (the keyboard's and the gamepad's pacing of a held direction among them)
// change nothing for the console's own events.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzzInput.h"
#include "testSupport.h"

namespace {

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reports the first line where what the game did differs from the record,
// and keeps the whole of it in the build folder.
void expectSame(const std::string &actual, const std::string &expected, const std::string &expectedPath,
                const std::string &keptName)
{
    if (actual == expected)
        return;
    const std::string actualPath = std::string(KLONDIKE_BINARY_DIR) + "/" + keptName;
    std::ofstream(actualPath, std::ios::binary) << actual;
    const std::vector<std::string> got = splitLines(actual), want = splitLines(expected);
    size_t line = 0;
    while (line < got.size() && line < want.size() && got[line] == want[line])
        ++line;
    ADD_FAILURE() << "what the game did differs from " << expectedPath << " from line " << line + 1 << " on ("
                  << (line < want.size() ? want[line] : "<end>") << " expected, "
                  << (line < got.size() ? got[line] : "<end>") << " done); the whole of it is in "
                  << actualPath;
}

class SameGame : public ::testing::TestWithParam<const char *> {};

TEST_P(SameGame, printsTheRecordedTranscript)
{
    const std::string name = GetParam();
    const std::string game = readFile(std::string(KLONDIKE_SOURCE_DIR) + "/fuzz/corpus/" + name + ".bin");
    ASSERT_GT(game.size(), (size_t)FUZZ_HEADER) << "fuzz/corpus/" << name << ".bin";
    const std::string expectedPath = std::string(KLONDIKE_SOURCE_DIR) + "/tests/data/transcripts/" + name + ".txt";
    const std::string expected = readFile(expectedPath);

    const std::string expectedCallsPath =
        std::string(KLONDIKE_SOURCE_DIR) + "/tests/data/transcripts/" + name + ".calls.txt";
    const std::string expectedCalls = readFile(expectedCallsPath);

    const uint8_t *data = (const uint8_t *)game.data();
    size_t size = game.size();
    std::string printed;
    std::string calls;
    MashResult result;
    {
        StdoutCapture capture;
        const MashOptions options = startFromHeader(data, size);
        InputBytes bytes(data, size);
        sdlCallLog = &calls;
        result = mash(bytes, options);
        sdlCallLog = nullptr;
        printed = capture.end();
    }
    EXPECT_EQ(result.fault, "") << "after " << result.lastAction;
    expectSame(printed, expected, expectedPath, "transcript-" + name + ".txt");
    EXPECT_GT(calls.size(), 0u);
    expectSame(calls, expectedCalls, expectedCallsPath, "calls-" + name + ".txt");
}

INSTANTIATE_TEST_SUITE_P(Corpus, SameGame,
                         // two games won to the last card, one given up
                         ::testing::Values("game-00", "game-03", "game-05"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param).replace(4, 1, "");
                         });

} // namespace
