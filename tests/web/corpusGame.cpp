// The browser build playing one game of the fuzz target's corpus, as the
// same-game test does on the other builds: the game library of the page
// (the browser's SDL, the page's host) plays fuzz/corpus/NAME.bin
// through the real dispatch, and what it prints must be, byte for byte,
// tests/data/transcripts/NAME.txt. Both folders are embedded at build time.
//
// Run in a page by sameGame.test.mjs with the game's name as its argument.
// Exits 0 when the output is the transcript; otherwise 1, with the first
// line that differs on stderr and the whole output after a line
// "--- printed:" on stderr.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzzInput.h"
#include "testSupport.h"

namespace {

bool readFile(const std::string &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: corpusGame NAME (a game of fuzz/corpus)\n");
        return 2;
    }
    const std::string name = argv[1];
    std::string game, expected;
    if (!readFile("/corpus/" + name + ".bin", game) || game.size() <= (size_t)FUZZ_HEADER) {
        std::fprintf(stderr, "%s: no game fuzz/corpus/%s.bin\n", name.c_str(), name.c_str());
        return 2;
    }
    if (!readFile("/transcripts/" + name + ".txt", expected)) {
        std::fprintf(stderr, "%s: no transcript tests/data/transcripts/%s.txt\n", name.c_str(), name.c_str());
        return 2;
    }
    if (!startSystem()) {
        std::fprintf(stderr, "%s: SDL start-up failed\n", name.c_str());
        return 1;
    }

    const uint8_t *data = (const uint8_t *)game.data();
    size_t size = game.size();
    std::string printed;
    MashResult result;
    {
        StdoutCapture capture;
        const MashOptions options = startFromHeader(data, size);
        InputBytes bytes(data, size);
        result = mash(bytes, options);
        printed = capture.end();
    }

    int status = 0;
    if (!result.fault.empty()) {
        std::fprintf(stderr, "%s: invariant broken after %s: %s\n", name.c_str(), result.lastAction.c_str(),
                     result.fault.c_str());
        status = 1;
    }
    if (printed != expected) {
        const std::vector<std::string> got = splitLines(printed), want = splitLines(expected);
        size_t line = 0;
        while (line < got.size() && line < want.size() && got[line] == want[line])
            ++line;
        std::fprintf(stderr,
                     "%s: the output differs from tests/data/transcripts/%s.txt from line %zu on "
                     "(%s expected, %s printed; %zu bytes expected, %zu printed)\n--- printed:\n%s",
                     name.c_str(), name.c_str(), line + 1, line < want.size() ? want[line].c_str() : "<end>",
                     line < got.size() ? got[line].c_str() : "<end>", expected.size(), printed.size(),
                     printed.c_str());
        status = 1;
    }
    if (status == 0)
        std::printf("%s: %zu events, %zu bytes printed as recorded\n", name.c_str(), (size_t)result.events,
                    printed.size());
    std::fflush(stdout);
    std::fflush(stderr);
    // exit, not return: the status of a main that has slept (ASYNCIFY) is
    // not passed on by the return
    std::exit(status);
}
