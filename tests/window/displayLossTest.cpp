// The display going away under the running game (its X server stopped, as
// when a session ends, the server crashes or a forwarded display drops),
// whichever runtime runs it: sdl12-compat on SDL 2, as the run command starts
// it in a window and full screen, and classic SDL 1.2, with the game started
// by itself. The game must be gone within a few seconds with a failure
// status, having burnt no processor time on the way, its diagnostics flushed
// and the reason said in one line, and without a hand-over to the launcher:
// there is no display left to show one.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "realWindow.h"

namespace {

// The processor time a running process has taken so far, in milliseconds.
long long cpuMs(pid_t pid)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // after the command's name (in parentheses) come the state, field 3,
    // and then on to utime and stime, fields 14 and 15
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14)
            ticks += std::stoll(field);
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

// Waits up to the time given until the process takes less than a fifth of a
// processor over a quarter of a second.
bool waitIdle(pid_t pid, int ms)
{
    for (const long long deadline = nowMs() + ms; nowMs() < deadline;) {
        const long long before = cpuMs(pid);
        usleep(250000);
        if (cpuMs(pid) - before < 50)
            return true;
    }
    return false;
}

long long usedMs(const rusage &usage)
{
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

struct Runtime {
    const char *name;
    std::vector<std::string> command;
};

void PrintTo(const Runtime &runtime, std::ostream *out)
{
    *out << runtime.name;
}

class DisplayLoss : public ::testing::TestWithParam<Runtime> {
};

TEST_P(DisplayLoss, endsTheGameAtOnceWithAFailureStatus)
{
    const std::string missing = ensureTools();
    if (!missing.empty())
        GTEST_SKIP() << "Xvfb cannot be run here: " << missing;
    TempDir temp;
    Xserver x;
    if (!x.failure.empty())
        GTEST_SKIP() << "Xvfb cannot be run here: " << x.failure;

    Game game(temp, x.display, {}, GetParam().command);
    const std::string window = capture("DISPLAY=" + x.display + " timeout 60 xdotool search --sync --pid " +
                                       std::to_string(game.pid) + " 2>/dev/null");
    ASSERT_NE(window, "") << "the game opened no window\n" << game.describe();
    // the first deal on screen, the game waiting for a key
    ASSERT_TRUE(waitIdle(game.pid, 10000)) << "the game never settled\n" << game.describe();
    ASSERT_FALSE(game.waitEnd(100)) << "the game ended before its display went away\n" << game.describe();

    const long long before = cpuMs(game.pid);
    const long long lost = nowMs();
    x.stop();
    ASSERT_TRUE(game.waitEnd(5000)) << "the game is still running 5 s after its display went away\n"
                                    << game.describe();
    const long long endedMs = nowMs() - lost;
    const long long burntMs = usedMs(game.usage) - before;

    EXPECT_TRUE(WIFEXITED(game.status) && WEXITSTATUS(game.status) == 1) << game.describe();
    EXPECT_LT(burntMs, 500) << "processor time taken after the display went away";
    EXPECT_NE(readFile(game.err).find("klondike: the X display went away (DISPLAY=" + x.display +
                                      "): the game ends\n"),
              std::string::npos)
        << game.describe();
    EXPECT_NE(readFile(game.out).find("---------<< START!! >>-----------"), std::string::npos)
        << "the diagnostics printed before were not flushed";
    if (game.skipLauncher.empty()) {
        EXPECT_FALSE(std::filesystem::exists(game.record)) << "the launcher was started";
    }
    std::printf("[ display  ] %s: gone %lld ms after its display, %lld ms of processor time on the way\n",
                GetParam().name, endedMs, burntMs);
}

INSTANTIATE_TEST_SUITE_P(RealWindow, DisplayLoss,
                         ::testing::Values(Runtime{"windowOnSdl2", desktopCommand()},
                                           Runtime{"fullScreenOnSdl2", desktopCommand({"--fullscreen"})},
                                           Runtime{"classicSdl", {KLONDIKE_GAME_PATH}}),
                         [](const ::testing::TestParamInfo<Runtime> &info) { return info.param.name; });

} // namespace
