/*
 * Starts a private X server and the game on it, and gives tests ways to watch the game and clean
 * up after it. A temporary folder comes first, since the game's output, saved state and launcher
 * record all go there; the server's display string then goes into the game's environment. Both
 * programs are forked children that report back to the parent through a pipe before their
 * constructors return. Waiting, describing and destroying the game all depend on one flag saying
 * whether it has been reaped.
 */
#include "realWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "launcherNamespace.h"

// Monotonic time, so a change of the wall clock cannot stretch or cut a deadline: 5 s and
// 250000000 ns give 5250.
long long nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// A file that cannot be opened gives an empty text, which describe() relies on for threads that
// vanish while it lists them.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long long wakeUps(pid_t pid)
{
    long long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    while (dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream status(tasks + "/" + entry->d_name + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::stoll(line.substr(std::strlen("voluntary_ctxt_switches:")));
    }
    closedir(dir);
    return total;
}

// Gives -1 if the process is gone at either reading. The counts of threads that end during the
// span drop out of the second total.
long long wakeUpsOver(pid_t pid, int ms)
{
    const long long before = wakeUps(pid);
    if (before < 0)
        return -1;
    usleep((useconds_t)ms * 1000);
    const long long after = wakeUps(pid);
    return after < 0 ? -1 : after - before;
}

// If the shell cannot be started the result is empty, the same as for a command that prints
// nothing.
std::string capture(const std::string &command)
{
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

static bool haveCommand(const char *name)
{
    return system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// The SDL compatibility library has no command to look up, so its documentation folder stands for
// it.
static bool haveTools()
{
    return haveCommand("Xvfb") && haveCommand("xdotool") && haveCommand("import") && haveCommand("openbox") &&
           std::filesystem::exists("/usr/share/doc/libsdl1.2-compat");
}

std::string ensureTools()
{
    if (haveTools())
        return "";
    const std::string setup = std::string("bash '") + KLONDIKE_SOURCE_DIR + "/scripts/setup.sh' desktop window";
    // The script's output goes to standard error. Its status is only reported: the second look for
    // the tools decides the result.
    const int status = system((setup + " >&2").c_str());
    if (!haveTools())
        return "the setup script could not install Xvfb, xdotool, ImageMagick, openbox and sdl12-compat (status " +
               std::to_string(status) + ")";
    return "";
}

TempDir::TempDir()
{
    // A writable array, because mkdtemp replaces the X's in place. If it fails, path stays empty
    // and the destructor removes nothing.
    char name[] = "/tmp/klondike-window-XXXXXX";
    if (mkdtemp(name))
        path = name;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    if (!path.empty())
        std::filesystem::remove_all(path, ignored);
}

Xserver::Xserver()
{
    int fds[2];
    if (pipe(fds) != 0) {
        failure = "no pipe";
        return;
    }
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        // This end of the pipe has no close-on-exec flag, so it stays open in Xvfb, which writes
        // its chosen display number and a newline there.
        const std::string fd = std::to_string(fds[1]);
        // -noreset: the server would reset each time its last client goes
        // (the game, a probe), and a client connecting meanwhile would fail
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-noreset", (char *)nullptr);
        _exit(127);
    }
    // With the parent's copy closed, a server that dies early ends the pipe, and the loop below
    // stops at once instead of waiting out its 15 seconds.
    close(fds[1]);
    std::string number;
    pollfd p = {fds[0], POLLIN, 0};
    const long long deadline = nowMs() + 15000;
    while (nowMs() < deadline && number.find('\n') == std::string::npos) {
        if (poll(&p, 1, 200) > 0) {
            char c[16];
            ssize_t n = read(fds[0], c, sizeof c);
            if (n <= 0)
                break;
            number.append(c, (size_t)n);
        }
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        failure = "Xvfb did not start";
        stop();
        return;
    }
    // The newline marks the number as complete, since it may arrive in pieces: "99\n" becomes
    // ":99".
    display = ":" + number.substr(0, number.find('\n'));
}

void Xserver::stop()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        // Forgetting the pid makes a second call harmless: the destructor calls this again after a
        // failed start.
        pid = -1;
    }
}

std::vector<std::string> desktopCommand(const std::vector<std::string> &arguments)
{
    // The shell is named by its full path because Game starts the command with execv, which does
    // not search PATH.
    std::vector<std::string> command = {"/bin/bash", std::string(KLONDIKE_SOURCE_DIR) + "/desktop/runDesktop.sh",
                                        KLONDIKE_GAME_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

Game::Game(const TempDir &temp, const std::string &display,
           const std::vector<std::pair<std::string, std::string>> &settings,
           const std::vector<std::string> &command)
{
    out = temp.path + "/stdout";
    err = temp.path + "/stderr";
    record = temp.path + "/launcher-record";
    const LauncherNamespace plan = LauncherNamespace::plan(
        temp.path + "/usr-overlay", "{ pwd; printf '%s\\n' \"$0\"; } > '" + record + "'\nexit " +
                                        std::to_string(LAUNCHER_STATUS) + "\n");
    mkdir(plan.mountDir.c_str(), 0755);
    std::vector<char *> argv;
    for (const std::string &word : command)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);
    int statusPipe[2];
    // Close-on-exec lets the parent see a successful exec as the end of the pipe, with no message
    // needed.
    if (pipe2(statusPipe, O_CLOEXEC) != 0)
        return;
    fflush(stdout);
    fflush(stderr);
    pid = fork();
    if (pid == 0) {
        close(statusPipe[0]);
        // An ignored signal stays ignored across exec, so both are put back to their defaults for
        // the game.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        const std::string failure = plan.enter();
        if (!failure.empty()) {
            const std::string text = "skip: " + failure;
            if (write(statusPipe[1], text.data(), text.size()) < 0) {
            }
        }
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("KLONDIKE_SCALE");
        unsetenv("SDL12COMPAT_WINDOW_SCALING");
        unsetenv("KLONDIKE_DEAL");
        unsetenv("KLONDIKE_RANDOM_DEAL");
        // the game in progress is kept in the test's own folder
        setenv("XDG_STATE_HOME", (temp.path + "/state").c_str(), 1);
        // and the options kept by the run command too
        setenv("XDG_CONFIG_HOME", (temp.path + "/config").c_str(), 1);
        // Applied after the defaults and removals above, so a test's own setting wins, even for a
        // variable just unset.
        for (const auto &setting : settings)
            setenv(setting.first.c_str(), setting.second.c_str(), 1);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(statusPipe[1]);
    char buffer[512];
    // Blocks until the child sends its reason or the pipe closes at exec or exit, so skipLauncher
    // is settled when the constructor returns. The first 6 bytes are the "skip: " prefix and are
    // dropped.
    ssize_t n = read(statusPipe[0], buffer, sizeof buffer);
    if (n > 6)
        skipLauncher = std::string(buffer + 6, (size_t)n - 6);
    close(statusPipe[0]);
}

bool Game::waitEnd(int ms)
{
    const long long deadline = nowMs() + ms;
    while (!ended && nowMs() < deadline) {
        // Checks every 20 ms without blocking, and collects the processor time along with the
        // status. Once reaped, the pid is never waited for again; after a timeout the call can be
        // repeated.
        if (wait4(pid, &status, WNOHANG, &usage) == pid)
            ended = true;
        else
            usleep(20000);
    }
    return ended;
}

std::string Game::describe() const
{
    std::ostringstream text;
    if (ended && WIFEXITED(status))
        text << "exit status " << WEXITSTATUS(status);
    else if (ended && WIFSIGNALED(status))
        text << "killed by signal " << WTERMSIG(status);
    else {
        // where a game that never showed its window waits: each thread's
        // name, state and kernel wait channel
        text << "still running";
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        std::error_code none;
        for (const auto &task : std::filesystem::directory_iterator(tasks, none)) {
            const std::string dir = task.path().string();
            std::string name = readFile(dir + "/comm");
            if (!name.empty() && name.back() == '\n')
                name.pop_back();
            const std::string stat = readFile(dir + "/stat");
            // The thread's name sits in parentheses and may itself contain one, so the last one is
            // sought: in "7 (a) b) S 1" the state, S, is two characters after it.
            const size_t close = stat.rfind(')');
            text << "\n  thread " << task.path().filename().string() << " " << name << ": state "
                 << (close != std::string::npos && close + 2 < stat.size() ? stat.substr(close + 2, 1) : "?")
                 << ", waiting in " << readFile(dir + "/wchan");
        }
    }
    text << "\n--- stderr:\n" << readFile(err);
    return text.str();
}

Game::~Game()
{
    // A reaped pid may already belong to another process, so only a game not yet known to have
    // ended is killed.
    if (pid > 0 && !ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}
