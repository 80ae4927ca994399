// What the real-window tests share: the tools they need, an X server of
// their own, and the real program started on it as a desktop starts it, in a
// private mount namespace where the launcher is a script of the test's own.
#pragma once

#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <utility>
#include <vector>

const char LAUNCHER_PATH[] = "/usr/gp2x/gp2xmenu";
const int LAUNCHER_STATUS = 42;

long long nowMs();
std::string readFile(const std::string &path);

// The times every thread of a process has gone to sleep and been woken, or
// -1 when the process is gone.
long long wakeUps(pid_t pid);

// The wake-ups of a process's threads over the next ms milliseconds (a span
// the game is left alone in), or -1 when the process is gone.
long long wakeUpsOver(pid_t pid, int ms);

// Runs a shell command and returns what it printed (standard output).
std::string capture(const std::string &command);

// Installs the tools through the project's setup script when any is missing;
// returns what is still missing, or an empty text.
std::string ensureTools();

struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
};

// An X server of our own on a display number it picks itself.
struct Xserver {
    pid_t pid = -1;
    std::string display;
    std::string failure;

    Xserver();
    void stop();
    ~Xserver() { stop(); }
};

// The run command and the game as a player starts them:
// desktop/runDesktop.sh GAME, followed by the arguments given.
std::vector<std::string> desktopCommand(const std::vector<std::string> &arguments = {});

// The game, started on our display by a command (the desktop's run command
// unless another is given), its output into files of the temporary folder.
struct Game {
    pid_t pid = -1;
    int status = 0;
    bool ended = false;
    rusage usage = {}; // the processor time it took, once it has ended
    std::string skipLauncher; // why no launcher of ours could be put in place
    std::string out, err, record;

    Game(const TempDir &temp, const std::string &display,
         const std::vector<std::pair<std::string, std::string>> &settings = {},
         const std::vector<std::string> &command = desktopCommand());

    // Waits up to the time given for the game to end.
    bool waitEnd(int ms);
    std::string describe() const;
    ~Game();
};
