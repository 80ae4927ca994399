// With nothing held the loop waits for the next event instead of polling:
// the pass blocks until an event arrives and handles it as the drain would,
// and the running game uses next to no processor time while idle.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "gameCommand.h"
#include "input.h"
#include "rules.h"
#include "shell.h"
#include "tableFixtures.h"
#include "testSupport.h"

namespace {

class IdleTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        clearTable();
        setDeck({card(KIND_HEART, 3), card(KIND_SPADE, 8), card(KIND_CLUB, 1),
                 card(KIND_DIAMOND, 6)});
        fillColumn(2, 3);
        saveTable();
        cursor.cursorColumn = 2;
        cursor.cursorRow = 2;
        updateRects.clear();
    }
};

// The event arrives from another thread while the pass waits: the pass has
// nothing to do before it, so it returns only once the event is handled.
TEST_F(IdleTest, AnIdlePassWaitsForTheNextEventAndHandlesIt)
{
    std::thread pusher([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        SDL_Event e = buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_L);
        SDL_PushEvent(&e);
    });
    const std::string out = passQuietly();
    pusher.join();
    EXPECT_EQ(table.isDeck, 1);
    EXPECT_EQ(buttons.heldL, 1);
    EXPECT_EQ(out, "isDeck=TRUE / MOVE=CENTER\ndeck kin=1 / num=3\n");
    EXPECT_EQ(updateRects.size(), 1u);  // the turn's presentation only
    EXPECT_TRUE(delayCalls.empty());
}

// The event the wait takes and those behind it are handled exactly as a
// drain of the same queue handles them, in the same order.
TEST_F(IdleTest, TheWaitedForEventAndTheRestAreHandledAsTheDrainWould)
{
    const std::vector<SDL_Event> events = {
        buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_L), buttonEvent(SDL_JOYBUTTONUP, BUTTON_L),
        buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_L), buttonEvent(SDL_JOYBUTTONDOWN, 19),
        buttonEvent(SDL_JOYBUTTONUP, BUTTON_L), buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_VOL_DOWN),
        buttonEvent(SDL_JOYBUTTONDOWN, BUTTON_Y)};
    const Table start = table;
    const Cursor startCursor = cursor;

    const std::string drained = printed([&events] { pushAndDrain(events); });
    const Table afterDrain = table;
    const ButtonState buttonsAfterDrain = buttons;
    const int volumeAfterDrain = volume;

    table = start;
    cursor = startCursor;
    resetButtons();
    volume = 127;
    saveTable();
    for (SDL_Event e : events)
        SDL_PushEvent(&e);
    const std::string waited = passQuietly();

    EXPECT_EQ(waited, drained);
    EXPECT_EQ(std::memcmp(&afterDrain, &table, sizeof table), 0);
    EXPECT_EQ(std::memcmp(&buttonsAfterDrain, &buttons, sizeof buttons), 0);
    EXPECT_EQ(volume, volumeAfterDrain);
    EXPECT_EQ(table.deckPos, 2);  // three turns
    EXPECT_EQ(table.holding, 1);
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0);
}

// Processor time (user and system, all threads) of a process, in seconds.
double cpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // the command name may hold spaces: the fields counted from after its ')'
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Reads what the child printed until `until` shows up or the time is out.
bool readUntil(int fd, std::string &out, const std::string &until, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.find(until) == std::string::npos) {
        const int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                             end - std::chrono::steady_clock::now())
                             .count();
        if (left <= 0)
            return false;
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, left) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        out.append(buffer, (size_t)n);
    }
    return true;
}

// The built game under the dummy drivers, its output on a terminal so that
// its lines arrive as they are printed.
TEST(IdleProcessTest, TheRunningGameUsesNextToNoProcessorTimeWhileIdle)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);

    std::vector<std::string> command = gameCommand(KLONDIKE_GAME_PATH);
    std::vector<char *> argv = argvOf(command);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int fd = open(slave.c_str(), O_RDWR);
        if (fd < 0)
            _exit(126);
        dup2(fd, 1);
        dup2(fd, 2);
        close(master);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }

    std::string out;
    const bool started = readUntil(master, out, "<< START!! >>", 20000);
    EXPECT_TRUE(started) << "the game printed:\n" << out;
    if (started) {
        // settle after the first deal, then measure one second of idling
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double before = cpuSeconds(pid);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double used = cpuSeconds(pid) - before;
        RecordProperty("idle_cpu_ms", std::to_string((int)(used * 1000)));
        EXPECT_LT(used, 0.1) << "seconds of processor time in one idle second";
    }

    // SDL turns SIGTERM into its quit event: the game ends by itself.
    kill(pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (done == 0 && std::chrono::steady_clock::now() < end) {
        pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            char buffer[4096];
            if (read(master, buffer, sizeof buffer) > 0)
                continue;  // keep the terminal drained
        }
        done = waitpid(pid, &status, WNOHANG);
        if (done == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the game did not end on its quit event";
    } else {
        EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    }
    close(master);
}

}  // namespace
