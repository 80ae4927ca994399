// A game won from the spoken words alone: the real program in its window,
// started by the run command with --speak and a known deal, speaks to the
// stand-in speech service; the page's words player (tests/web/wordsPlayer.mjs,
// run in node by spokenWordsPlayer.mjs) is handed only the lines the service
// heard and answers only with keys, which xdotool presses in the window; it
// waits for the line each key brings before it presses the next. The game's
// own count of games won, asked of the run command afterwards, has the win.
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "fakeSpeechService.h"
#include "realWindow.h"
#include "windowScreen.h"

namespace {

// The deal the page's words player wins too (tests/web/words.test.mjs).
const char WON_DEAL[] = "1001";

// A program started with its standard input and output on a socket of
// ours (a socket, not pipes: a line sent after it has gone raises no
// SIGPIPE).
struct Talker {
    pid_t pid = -1;
    int link = -1;
    int status = 0;
    std::string pending;

    explicit Talker(const std::vector<std::string> &command)
    {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        std::vector<char *> argv;
        for (const std::string &word : command)
            argv.push_back(const_cast<char *>(word.c_str()));
        argv.push_back(nullptr);
        fflush(stdout);
        fflush(stderr);
        pid = fork();
        if (pid == 0) {
            dup2(ends[1], 0);
            dup2(ends[1], 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(ends[1]);
        link = ends[0];
    }

    // Its next line, waited for up to the time given; false at its end or
    // past the time.
    bool readLine(std::string *line, int ms)
    {
        const long long deadline = nowMs() + ms;
        while (pending.find('\n') == std::string::npos) {
            pollfd p = {link, POLLIN, 0};
            const long long left = deadline - nowMs();
            if (left <= 0 || poll(&p, 1, (int)left) <= 0)
                return false;
            char buffer[4096];
            const ssize_t n = read(link, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            pending.append(buffer, (size_t)n);
        }
        const size_t end = pending.find('\n');
        *line = pending.substr(0, end);
        pending.erase(0, end + 1);
        return true;
    }

    bool writeLine(const std::string &line)
    {
        const std::string text = line + "\n";
        return send(link, text.data(), text.size(), MSG_NOSIGNAL) == (ssize_t)text.size();
    }

    // Its input ended, it is waited for up to the time given.
    bool end(int ms)
    {
        shutdown(link, SHUT_WR);
        for (const long long deadline = nowMs() + ms; nowMs() < deadline; usleep(10000))
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return true;
            }
        return false;
    }

    ~Talker()
    {
        if (link >= 0)
            close(link);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The page's key names as xdotool's.
std::string xdotoolKey(const std::string &key)
{
    static const char *const NAMES[][2] = {
        {"ArrowLeft", "Left"}, {"ArrowRight", "Right"}, {"ArrowUp", "Up"}, {"ArrowDown", "Down"}};
    for (const auto &name : NAMES)
        if (key == name[0])
            return name[1];
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z')
        return key;
    return "";
}

std::string lastLines(const std::vector<std::string> &lines, size_t count)
{
    std::string text;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        text += "\n  " + lines[i];
    return text;
}

class SpokenGameWindow : public WindowFixture {};

TEST_F(SpokenGameWindow, aKnownDealIsWonByAPlayerWhoHearsOnlyTheSpokenWordsAndPressesOnlyKeys)
{
    std::string node = capture("command -v node");
    if (!node.empty() && node.back() == '\n')
        node.pop_back();
    if (node.empty())
        GTEST_SKIP() << "no node here: 'bash scripts/setup.sh web' installs Node.js";
    const std::string socketPath = temp.path + "/speechd.sock";
    FakeSpeechService service(socketPath);
    ASSERT_TRUE(service.bound) << "no socket at " << socketPath;
    Game game(temp, x->display, {{"SPEECHD_ADDRESS", "unix_socket:" + socketPath}},
              desktopCommand({"--speak", "--deal", WON_DEAL}));
    GameWindow window{x->display, ""};
    ASSERT_TRUE(window.find(60000)) << "no window named Klondike\n" << game.describe();
    std::string line;
    ASSERT_TRUE(service.waitForLine(0, 10000, &line)) << "the deal is not told\n" << game.describe();
    ASSERT_EQ(0u, line.find(std::string("deal ") + WON_DEAL + ": ")) << line;

    const long long started = nowMs();
    Talker player({node, std::string(KLONDIKE_SOURCE_DIR) + "/tests/window/spokenWordsPlayer.mjs"});
    ASSERT_GT(player.pid, 0);
    // every line the service hears, handed on as it comes
    std::atomic<bool> playing{true};
    std::thread relay([&] {
        std::string words;
        for (size_t heard = 1; playing;)
            if (service.waitForLine(heard, 100, &words)) {
                ++heard;
                if (!player.writeLine(words))
                    return;
            }
    });
    std::string result;
    size_t keys = 0;
    bool unknownKey = false;
    while (player.readLine(&line, 30000) && line.compare(0, 4, "key ") == 0) {
        const std::string key = xdotoolKey(line.substr(4));
        if (key.empty()) {
            unknownKey = true;
            break;
        }
        window.xdotool("key " + key);
        ++keys;
    }
    if (line.compare(0, 4, "key ") != 0)
        result = line;
    playing = false;
    relay.join();
    EXPECT_FALSE(unknownKey) << "a key the desktop does not have: " << line;
    const long long playedMs = nowMs() - started;
    ASSERT_TRUE(player.end(10000));
    EXPECT_TRUE(WIFEXITED(player.status) && WEXITSTATUS(player.status) == 0) << result;
    ASSERT_EQ(0u, result.find("won ")) << "the player's last words: " << result << "\nthe last lines spoken:"
                                       << lastLines(service.spoken(), 20) << "\n" << game.describe();
    std::printf("# %s; %zu keys, %zu lines spoken, in %lld ms\n", result.c_str(), keys, service.spoken().size(),
                playedMs);

    window.xdotool("key Escape");
    ASSERT_TRUE(game.waitEnd(15000)) << game.describe();
    // the game counted the win it told
    const std::string stats = capture("XDG_STATE_HOME='" + temp.path + "/state' XDG_CONFIG_HOME='" + temp.path +
                                      "/config' bash '" + KLONDIKE_SOURCE_DIR + "/desktop/runDesktop.sh' '" +
                                      KLONDIKE_GAME_PATH + "' --stats 2>&1");
    EXPECT_NE(std::string::npos, stats.find("\nwon 1\n")) << stats;
    const size_t told = result.find("won in ");
    ASSERT_NE(std::string::npos, told) << result;
    const std::string moves = result.substr(told + 7, result.find(' ', told + 7) - (told + 7));
    EXPECT_NE(std::string::npos, stats.find("\nfewest-moves " + moves + "\n")) << "won in " << moves << " moves:\n"
                                                                                << stats;
}

} // namespace
