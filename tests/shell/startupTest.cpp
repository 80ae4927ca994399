// The start and the end of the game as a process: start-up failures, the quit
// through SDL's quit event, and the hand-over to the launcher with what
// reaches standard output before it.
//
// Every case runs in a child process: either the built game itself
// (KLONDIKE_GAME_PATH) or runGame() called in a forked copy of this test
// program, where SDL_SetVideoMode and execl can be doubled. Where a launcher
// is wanted, the child first enters a private mount namespace in which /usr
// is overlaid with a /usr/gp2x/gp2xmenu of the test's own: a shell script
// that records its working directory, its argument zero and its argument
// count, then exits with LAUNCHER_STATUS. The machine's own /usr is never
// touched.
//
// In the console's cross build this program and the game run under the ARM
// emulator (gameCommand.h). The emulator catches every signal itself from
// its start, so /proc cannot tell when SDL has its quit handlers: the game
// then runs with the emulator's system call log, and a forked copy of this
// program says so through the video-mode double.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "gameCommand.h"
#include "launcherNamespace.h"
#include "testSupport.h"
#include "shell.h"

extern char **environ;

// ---------------------------------------------------------------------------
// Doubles for two calls of the start and the end (linked in with --wrap for
// this program only; see CMakeLists.txt beside this file). Both pass through
// unless the environment asks otherwise, so other tests see the real calls.

extern "C" {
SDL_Surface *__real_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);

// KLONDIKE_REFUSE_VIDEO_MODE=<file>: the request is written to the file and
// refused the way SDL refuses a mode it has no room for.
// KLONDIKE_VIDEO_MODE_SET=<file>: the file is made once a mode is set; SDL_Init
// has made SDL's handlers for SIGINT and SIGTERM by then.
SDL_Surface *__wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    const char *log = getenv("KLONDIKE_REFUSE_VIDEO_MODE");
    if (!log) {
        SDL_Surface *surface = __real_SDL_SetVideoMode(width, height, bpp, flags);
        const char *set = getenv("KLONDIKE_VIDEO_MODE_SET");
        if (surface && set)
            close(open(set, O_WRONLY | O_CREAT, 0644));
        return surface;
    }
    if (FILE *f = fopen(log, "a")) {
        fprintf(f, "%dx%dx%d flags=0x%08x\n", width, height, bpp, (unsigned)flags);
        fclose(f);
    }
    SDL_SetError("No video mode large enough for %dx%d", width, height);
    return 0;
}

// KLONDIKE_REFUSE_DECODE=<n>: the n-th image decode (1 the card sheet, 2 the
// background) fails the way SDL_image fails on a broken image.
SDL_Surface *__real_IMG_Load_RW(SDL_RWops *source, int freeSource);
SDL_Surface *__wrap_IMG_Load_RW(SDL_RWops *source, int freeSource)
{
    static int decodes = 0;
    const char *refuse = getenv("KLONDIKE_REFUSE_DECODE");
    if (!refuse || atoi(refuse) != ++decodes)
        return __real_IMG_Load_RW(source, freeSource);
    if (freeSource)
        SDL_RWclose(source);
    SDL_SetError("Unsupported image format");
    return 0;
}

// KLONDIKE_DEVICE_LOG=<file>: the audio device and the joystick the game
// opens, one line a call, appended to the file before the call is made.
static void logDevice(const char *line)
{
    if (const char *log = getenv("KLONDIKE_DEVICE_LOG"))
        if (FILE *f = fopen(log, "a")) {
            fprintf(f, "%s\n", line);
            fclose(f);
        }
}

int __real_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize);
int __wrap_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize)
{
    char line[80];
    snprintf(line, sizeof line, "Mix_OpenAudio %d 0x%04x %d %d", frequency, (unsigned)format, channels, chunkSize);
    logDevice(line);
    return __real_Mix_OpenAudio(frequency, format, channels, chunkSize);
}

SDL_Joystick *__real_SDL_JoystickOpen(int index);
SDL_Joystick *__wrap_SDL_JoystickOpen(int index)
{
    char line[40];
    snprintf(line, sizeof line, "SDL_JoystickOpen %d", index);
    logDevice(line);
    return __real_SDL_JoystickOpen(index);
}

// KLONDIKE_EXECL_LOG=<file>: every call is appended to the file, one line of
// its path and arguments (and a mark if SDL is still started, which it must
// not be at the hand-over), before it is carried out.
int __wrap_execl(const char *path, const char *arg, ...)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(arg));
    va_list list;
    va_start(list, arg);
    while (argv.back())
        argv.push_back(va_arg(list, char *));
    va_end(list);
    if (const char *log = getenv("KLONDIKE_EXECL_LOG")) {
        if (FILE *f = fopen(log, "a")) {
            fprintf(f, "execl %s", path);
            for (size_t i = 0; argv[i]; ++i)
                fprintf(f, " [%s]", argv[i]);
            fprintf(f, "%s\n", SDL_WasInit(SDL_INIT_EVERYTHING) != 0 ? " (SDL still started)" : "");
            fclose(f);
        }
    }
    return execv(path, argv.data());
}
}

namespace {

const char LAUNCHER_PATH[] = "/usr/gp2x/gp2xmenu";
const int LAUNCHER_STATUS = 42; // the game itself never ends with it
const int SKIP_STATUS = 77;
const int TIMEOUT_MS = 60000;

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A private temporary directory, removed with everything in it.
struct TempDir {
    std::string path;
    TempDir()
    {
        const char *base = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/klondike-startup-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()))
            path = name.data();
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

struct Child {
    // The game binary to execute, or, when empty, `body` to run in the fork
    // (its result is the exit status, given to exit() as main's would be).
    std::string program;
    std::function<int()> body;
    std::vector<std::string> env; // NAME=value, over the inherited environment
    bool launcher = false;        // run with the test's own launcher in place
    int quitSignal = 0;           // sent once the process has a handler for it
};

struct Outcome {
    std::string skip; // why the launcher could not be put in place
    bool timedOut = false;
    int status = 0;
    std::string out, err;
    bool launched = false;
    std::string launcherDir, launcherArg0, launcherArgc;

    bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
    std::string describe() const
    {
        std::ostringstream text;
        if (WIFEXITED(status))
            text << "exit status " << WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            text << "killed by signal " << WTERMSIG(status);
        text << (timedOut ? " (timed out)" : "") << "\n--- stdout:\n" << out << "--- stderr:\n" << err;
        return text.str();
    }
};

bool catchesSignal(pid_t pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 7, "SigCgt:") == 0) {
            unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (signal - 1)) & 1;
        }
    }
    return false;
}

// The emulator's system call log shows the game's own sigaction for the
// signal with a handler (not a query, whose new action is NULL).
bool logShowsHandler(const std::string &straceLog, int signal)
{
    return readFile(straceLog).find(std::string("rt_sigaction(SIG") + sigabbrev_np(signal) + ",0x") !=
           std::string::npos;
}

bool running(pid_t pid)
{
    siginfo_t info;
    info.si_pid = 0;
    return waitid(P_PID, (id_t)pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

long long nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

Outcome run(const Child &child)
{
    Outcome outcome;
    TempDir temp;
    if (temp.path.empty()) {
        outcome.skip = "no temporary directory";
        return outcome;
    }
    const std::string record = temp.path + "/launcher-record";
    const std::string straceLog = temp.path + "/strace";
    const std::string modeSet = temp.path + "/video-mode-set";

    const LauncherNamespace plan = LauncherNamespace::plan(
        temp.path + "/usr-overlay", "{ pwd; printf '%s\\n' \"$0\" \"$#\"; } > '" + record + "'\nexit " +
                                        std::to_string(LAUNCHER_STATUS) + "\n");
    if (child.launcher)
        mkdir(plan.mountDir.c_str(), 0755);

    // The inherited environment with the child's settings over it.
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string &own : child.env)
            replaced = replaced || entry.compare(0, own.find('=') + 1, own, 0, own.find('=') + 1) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), child.env.begin(), child.env.end());
    std::vector<char *> envp;
    for (std::string &entry : env)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    // with a quit signal to send, the emulator (if any) logs the system calls
    std::vector<std::string> command;
    if (!child.program.empty())
        command = gameCommand(child.program, child.quitSignal ? std::vector<std::string>{"-strace", "-D", straceLog}
                                                              : std::vector<std::string>{});
    std::vector<char *> argv = argvOf(command);

    int outPipe[2], errPipe[2], statusPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0 || pipe2(statusPipe, O_CLOEXEC) != 0) {
        outcome.skip = "no pipes";
        return outcome;
    }
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        close(statusPipe[0]);
        // The console starts the game with the default dispositions; a
        // caller that ignores SIGINT would keep SDL from catching it.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (child.launcher) {
            std::string failure = plan.enter();
            if (!failure.empty()) {
                writeAll(statusPipe[1], "skip: " + failure);
                _exit(SKIP_STATUS);
            }
        }
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[1]);
        close(errPipe[1]);
        if (child.program.empty()) {
            close(statusPipe[1]);
            for (const std::string &entry : child.env) {
                size_t eq = entry.find('=');
                setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
            }
            if (child.quitSignal)
                setenv("KLONDIKE_VIDEO_MODE_SET", modeSet.c_str(), 1);
            exit(child.body());
        }
        execve(argv[0], argv.data(), envp.data());
        writeAll(statusPipe[1], std::string("exec failed: ") + strerror(errno));
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    close(statusPipe[1]);
    const long long deadline = nowMs() + TIMEOUT_MS;

    // The status pipe closes when the game is executed (or the body starts).
    std::string status;
    char buffer[4096];
    ssize_t n;
    while ((n = read(statusPipe[0], buffer, sizeof buffer)) > 0)
        status.append(buffer, (size_t)n);
    close(statusPipe[0]);
    if (status.compare(0, 6, "skip: ") == 0)
        outcome.skip = "no private mount namespace for the launcher (" + status.substr(6) + ")";

    if (child.quitSignal && outcome.skip.empty()) {
        auto ready = [&] {
            if (!runsUnderEmulator())
                return catchesSignal(pid, child.quitSignal);
            if (child.program.empty())
                return access(modeSet.c_str(), F_OK) == 0;
            return logShowsHandler(straceLog, child.quitSignal);
        };
        while (!ready() && nowMs() < deadline && running(pid))
            usleep(5000);
        kill(pid, child.quitSignal);
    }

    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string *texts[2] = {&outcome.out, &outcome.err};
    int openPipes = 2;
    while (openPipes > 0) {
        long long left = deadline - nowMs();
        if (left <= 0) {
            outcome.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, (int)left) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd >= 0 && fds[i].revents) {
                n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    texts[i]->append(buffer, (size_t)n);
                } else {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --openPipes;
                }
            }
        }
    }
    for (pollfd &fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    waitpid(pid, &outcome.status, 0);

    std::ifstream recorded(record);
    if (recorded) {
        outcome.launched = true;
        std::getline(recorded, outcome.launcherDir);
        std::getline(recorded, outcome.launcherArg0);
        std::getline(recorded, outcome.launcherArgc);
    }
    if (child.launcher)
        rmdir(plan.mountDir.c_str());
    return outcome;
}

Child game(std::vector<std::string> env, bool launcher, int quitSignal = 0)
{
    Child child;
    child.program = KLONDIKE_GAME_PATH;
    child.env = std::move(env);
    child.launcher = launcher;
    child.quitSignal = quitSignal;
    return child;
}

// runGame() in a fork of this program: needs an SDL that this process has
// not started (ctest runs every test in a process of its own).
Child inProcess(std::vector<std::string> env, bool launcher, int quitSignal = 0)
{
    Child child;
    child.body = runGame;
    child.env = std::move(env);
    child.launcher = launcher;
    child.quitSignal = quitSignal;
    return child;
}

#define SKIP_IF_SDL_STARTED()                                                              \
    if (SDL_WasInit(SDL_INIT_EVERYTHING) != 0)                                             \
    GTEST_SKIP() << "SDL was started by an earlier test of this process: run this test " \
                    "alone (as ctest does)"

#define SKIP_IF_NO_LAUNCHER(outcome)                                      \
    if (!(outcome).skip.empty())                                          \
    GTEST_SKIP() << (outcome).skip << ": the hand-over is not observed here"

// Without a launcher the game's own end is seen; refuse to judge it on a
// machine that has one.
#define SKIP_IF_MACHINE_HAS_LAUNCHER()                                           \
    if (access(LAUNCHER_PATH, F_OK) == 0)                                        \
    GTEST_SKIP() << "this machine has a real " << LAUNCHER_PATH                  \
                 << ": the end without a launcher cannot be seen"

void expectHandedOver(const Outcome &outcome)
{
    EXPECT_TRUE(outcome.launched) << outcome.describe();
    EXPECT_EQ(outcome.launcherDir, "/usr/gp2x");
    EXPECT_EQ(outcome.launcherArg0, LAUNCHER_PATH);
    EXPECT_EQ(outcome.launcherArgc, "0");
    // the launcher replaced the process: its status is the process's
    EXPECT_TRUE(outcome.exitedWith(LAUNCHER_STATUS)) << outcome.describe();
}

void expectEndedWithoutLauncher(const Outcome &outcome, int code)
{
    EXPECT_FALSE(outcome.timedOut) << outcome.describe();
    EXPECT_FALSE(outcome.launched);
    EXPECT_TRUE(outcome.exitedWith(code)) << outcome.describe();
}

const std::vector<std::string> DUMMY = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

std::vector<std::string> with(std::vector<std::string> env, const std::vector<std::string> &more)
{
    env.insert(env.end(), more.begin(), more.end());
    return env;
}

// What SDL itself says when asked for a video driver it does not have.
std::string sdlErrorForUnknownVideoDriver()
{
    Child probe;
    probe.env = {"SDL_VIDEODRIVER=nosuchdriver"};
    probe.body = [] {
        if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0)
            fputs(SDL_GetError(), stdout);
        fflush(stdout);
        _exit(0);
        return 0;
    };
    return run(probe).out;
}

// ---------------------------------------------------------------------------

TEST(StartupFailure, unknownVideoDriverPrintsTheSdlErrorAndHandsOver)
{
    SKIP_IF_SDL_STARTED();
    const std::string sdlText = sdlErrorForUnknownVideoDriver();
    ASSERT_FALSE(sdlText.empty()) << "SDL_Init did not fail for an unknown video driver";
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=nosuchdriver", "SDL_AUDIODRIVER=dummy"};

    Outcome launched = run(game(env, true));
    SKIP_IF_NO_LAUNCHER(launched);
    EXPECT_EQ(launched.out, "Unable to init SDL: " + sdlText + "\n");
    expectHandedOver(launched);
}

TEST(StartupFailure, unknownVideoDriverWithoutLauncherEndsWithFailure)
{
    SKIP_IF_SDL_STARTED();
    SKIP_IF_MACHINE_HAS_LAUNCHER();
    const std::string sdlText = sdlErrorForUnknownVideoDriver();
    Outcome ended = run(game({"SDL_VIDEODRIVER=nosuchdriver", "SDL_AUDIODRIVER=dummy"}, false));
    EXPECT_EQ(ended.out, "Unable to init SDL: " + sdlText + "\n");
    expectEndedWithoutLauncher(ended, EXIT_FAILURE);
}

TEST(StartupFailure, refusedVideoModePrintsTheSdlReasonAndHandsOver)
{
    SKIP_IF_SDL_STARTED();
    TempDir temp;
    const std::string request = temp.path + "/video-mode";
    const std::string expected = "Unable to set 320x240 video: No video mode large enough for 320x240\n";

    Outcome launched = run(inProcess(with(DUMMY, {"KLONDIKE_REFUSE_VIDEO_MODE=" + request}), true));
    SKIP_IF_NO_LAUNCHER(launched);
    EXPECT_EQ(launched.out, expected);
    EXPECT_EQ(readFile(request), "320x240x16 flags=0x80000000\n"); // SDL_FULLSCREEN
    expectHandedOver(launched);

    if (access(LAUNCHER_PATH, F_OK) != 0) {
        Outcome ended = run(inProcess(with(DUMMY, {"KLONDIKE_REFUSE_VIDEO_MODE=" + request}), false));
        EXPECT_EQ(ended.out, expected);
        expectEndedWithoutLauncher(ended, EXIT_FAILURE);
    }
}

// An image that does not decode, the card sheet or the background: its line
// with SDL's reason, and the hand-over.
TEST(StartupFailure, refusedDecodePrintsTheSdlReasonAndHandsOver)
{
    SKIP_IF_SDL_STARTED();
    const struct {
        const char *nth;
        const char *printed;
    } cases[] = {{"1", "Unable to decode the card sheet: Unsupported image format\n"},
                 {"2", "Unable to decode the background: Unsupported image format\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printed);
        Outcome launched = run(inProcess(with(DUMMY, {std::string("KLONDIKE_REFUSE_DECODE=") + c.nth}), true));
        SKIP_IF_NO_LAUNCHER(launched);
        EXPECT_EQ(launched.out, c.printed);
        expectHandedOver(launched);
    }
}

// An audio device that cannot be opened: a driver SDL does not have, and the
// disk writer with its file in a directory that does not exist.
struct AudioCase {
    const char *name;
    std::vector<std::string> env;
};

void PrintTo(const AudioCase &audio, std::ostream *out) { *out << audio.name; }

class AudioFailure : public ::testing::TestWithParam<AudioCase> {};

TEST_P(AudioFailure, printsNothingAndHandsOver)
{
    TempDir temp;
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy"};
    for (const std::string &entry : GetParam().env)
        env.push_back(entry == "SDL_DISKAUDIOFILE=" ? entry + temp.path + "/missing/audio.raw" : entry);

    Outcome launched = run(game(env, true));
    SKIP_IF_NO_LAUNCHER(launched);
    EXPECT_EQ(launched.out, "");
    expectHandedOver(launched);

    if (access(LAUNCHER_PATH, F_OK) != 0) {
        Outcome ended = run(game(env, false));
        EXPECT_EQ(ended.out, "");
        expectEndedWithoutLauncher(ended, EXIT_FAILURE);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioFailure,
                         ::testing::Values(AudioCase{"unknownDriver", {"SDL_AUDIODRIVER=nosuchaudio"}},
                                           AudioCase{"diskFileInMissingDirectory",
                                                     {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE="}}),
                         [](const ::testing::TestParamInfo<AudioCase> &info) { return info.param.name; });

// Failing at start-up calls exitToLauncher once, directly: it is registered
// as the exit handler only after a successful start, so the failed start's
// own exit does not shut SDL down and try the launcher a second time.
TEST(StartupFailure, handsOverExactlyOnce)
{
    SKIP_IF_SDL_STARTED();
    SKIP_IF_MACHINE_HAS_LAUNCHER();
    TempDir temp;
    const std::string log = temp.path + "/execl";
    Outcome ended = run(inProcess({"SDL_VIDEODRIVER=nosuchdriver", "KLONDIKE_EXECL_LOG=" + log}, false));
    expectEndedWithoutLauncher(ended, EXIT_FAILURE);
    EXPECT_EQ(readFile(log), "execl /usr/gp2x/gp2xmenu [/usr/gp2x/gp2xmenu]\n");
}

// ---------------------------------------------------------------------------
// A normal run, ended as SDL ends it on SIGINT and SIGTERM: with the quit
// event. The loop ends, main returns and the exit handler hands over. The
// dummy drivers have no joystick, so this is also the game that runs with
// no way to play and still ends through the launcher.

std::vector<std::string> dealLines(const std::string &out)
{
    std::vector<std::string> lines;
    for (const std::string &line : splitLines(out))
        if (line.compare(0, 5, "Deck[") == 0)
            lines.push_back(line);
    return lines;
}

void expectWholeStartPrinted(const std::string &out)
{
    std::vector<std::string> expected;
    char line[32];
    for (int i = 1; i <= 24; ++i) {
        snprintf(line, sizeof line, "Deck[%02d] Setting...", i);
        expected.push_back(line);
    }
    EXPECT_EQ(dealLines(out), expected) << out;
    const std::string banner = "\n---------<< START!! >>-----------\n";
    ASSERT_NE(out.find(banner), std::string::npos) << out;
    EXPECT_GT(out.find(banner), out.find("Deck[24] Setting...\n"));
}

class QuitSignal : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignal, endsTheGameThroughTheLauncherWithItsOutputFlushed)
{
    Outcome launched = run(game(DUMMY, true, GetParam()));
    SKIP_IF_NO_LAUNCHER(launched);
    expectWholeStartPrinted(launched.out);
    expectHandedOver(launched);
}

INSTANTIATE_TEST_SUITE_P(Sdl, QuitSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(info.param == SIGTERM ? "sigterm" : "sigint");
                         });

TEST(Quit, withoutLauncherTheGameSimplyEndsWithItsOutputFlushed)
{
    SKIP_IF_MACHINE_HAS_LAUNCHER();
    Outcome ended = run(game(DUMMY, false, SIGTERM));
    expectWholeStartPrinted(ended.out);
    expectEndedWithoutLauncher(ended, 0);
}

TEST(Quit, handsOverExactlyOnceAfterMainReturns)
{
    SKIP_IF_SDL_STARTED();
    SKIP_IF_MACHINE_HAS_LAUNCHER();
    TempDir temp;
    const std::string log = temp.path + "/execl";
    Outcome ended = run(inProcess(with(DUMMY, {"KLONDIKE_EXECL_LOG=" + log}), false, SIGTERM));
    expectWholeStartPrinted(ended.out);
    expectEndedWithoutLauncher(ended, 0);
    EXPECT_EQ(readFile(log), "execl /usr/gp2x/gp2xmenu [/usr/gp2x/gp2xmenu]\n");
}

// The devices of a normal start: the mixer at 22050 Hz, signed 16-bit
// little-endian, stereo, 256-frame buffer, then joystick 0, each once.
TEST(Quit, aNormalRunOpensTheMixerAndJoystickZeroOnce)
{
    SKIP_IF_SDL_STARTED();
    SKIP_IF_MACHINE_HAS_LAUNCHER();
    TempDir temp;
    const std::string log = temp.path + "/devices";
    Outcome ended = run(inProcess(with(DUMMY, {"KLONDIKE_DEVICE_LOG=" + log}), false, SIGTERM));
    expectEndedWithoutLauncher(ended, 0);
    EXPECT_EQ(readFile(log), "Mix_OpenAudio 22050 0x8010 2 256\nSDL_JoystickOpen 0\n");
}

} // namespace
