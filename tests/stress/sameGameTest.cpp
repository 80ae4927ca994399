// The same game on every build: each game of the fuzz target's seed corpus
// (fuzz/corpus: a deal seed, the start options and a whole game's buttons)
// played through the real dispatch prints, byte for byte, the transcript
// recorded from the build machine's build in tests/data/transcripts. The
// console's ARM build runs this too (under emulation), so its printed output
// is the x86 build's. The game's calls of SDL_Delay, SDL_GetTicks and
// SDL_UpdateRect (with the pixels each update sends) are those recorded
// likewise, in tests/data/transcripts/*.calls, from the console's game alone:
// what the desktop and the page add around it (undo, the deal's number, the
// game kept) changes none of them.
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

class SameGame : public ::testing::TestWithParam<const char *> {};

TEST_P(SameGame, printsTheRecordedTranscript)
{
    const std::string name = GetParam();
    const std::string game = readFile(std::string(KLONDIKE_SOURCE_DIR) + "/fuzz/corpus/" + name + ".bin");
    ASSERT_GT(game.size(), (size_t)FUZZ_HEADER) << "fuzz/corpus/" << name << ".bin";
    const std::string expectedPath = std::string(KLONDIKE_SOURCE_DIR) + "/tests/data/transcripts/" + name + ".txt";
    const std::string expected = readFile(expectedPath);

    const uint8_t *data = (const uint8_t *)game.data();
    size_t size = game.size();
    std::string printed;
    MashResult result;
    const std::string expectedCalls = readFile(std::string(KLONDIKE_SOURCE_DIR) + "/tests/data/transcripts/" + name + ".calls");
    std::string calls;
    {
        StdoutCapture capture;
        const MashOptions options = startFromHeader(data, size);
        InputBytes bytes(data, size);
        sdlCallDigest = 14695981039346656037ull;
        sdlCallCount = 0;
        result = mash(bytes, options);
        printed = capture.end();
        char text[64];
        std::snprintf(text, sizeof text, "%lu %016llx\n", sdlCallCount, (unsigned long long)sdlCallDigest);
        calls = text;
    }
    if (calls != expectedCalls) {
        std::ofstream(std::string(KLONDIKE_BINARY_DIR) + "/transcript-" + name + ".calls", std::ios::binary) << calls;
        ADD_FAILURE() << "the SDL calls (count and digest) are " << calls << " where tests/data/transcripts/" << name
                      << ".calls has " << expectedCalls;
    }
    EXPECT_EQ(result.fault, "") << "after " << result.lastAction;
    if (printed != expected) {
        const std::string actualPath = std::string(KLONDIKE_BINARY_DIR) + "/transcript-" + name + ".txt";
        std::ofstream(actualPath, std::ios::binary) << printed;
        const std::vector<std::string> got = splitLines(printed), want = splitLines(expected);
        size_t line = 0;
        while (line < got.size() && line < want.size() && got[line] == want[line])
            ++line;
        ADD_FAILURE() << "the output differs from " << expectedPath << " from line " << line + 1 << " on ("
                      << (line < want.size() ? want[line] : "<end>") << " expected, "
                      << (line < got.size() ? got[line] : "<end>") << " printed); the whole output is in "
                      << actualPath;
    }
}

// Every game of the corpus: the button games, and where there is a pointer
// (not on the console) the same games played with the mouse.
const char *const CORPUS_GAMES[] = {
    "game-00", "game-01", "game-02", "game-03", "game-04", "game-05", "game-06", "game-07",
#ifndef KLONDIKE_PLATFORM_CONSOLE
    "pointer-game-00", "pointer-game-01", "pointer-game-02", "pointer-game-03",
    "pointer-game-04", "pointer-game-05", "pointer-game-06", "pointer-game-07",
#endif
};

INSTANTIATE_TEST_SUITE_P(Corpus, SameGame, ::testing::ValuesIn(CORPUS_GAMES),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param; // game-00 as game00
                             for (size_t dash; (dash = name.find('-')) != std::string::npos;)
                                 name.erase(dash, 1);
                             return name;
                         });

} // namespace
