// The work a player waits for, timed with Google Benchmark beside the two
// floors that no pass can beat on the same machine in the same run: one
// 320 x 240 blit of backBuffer onto screen (every pass makes it) and a
// memcpy of as many bytes (307,200). The table printed at the end gives
// each figure as a ratio to both floors, then the idle game's processor time
// and peak memory over 5 seconds.
//
// The game's diagnostic lines go to /dev/null; the 50 ms pause of a pass is
// skipped by the SDL_Delay double. Each figure is the median of five
// repetitions. Usage: klondike_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <csignal>
#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <ostream>
#include <streambuf>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "benchSupport.h"
#include "cursor.h"
#include "input.h"
#include "render.h"
#include "rules.h"
#include "session.h"
#include "shell.h"

namespace {

void Floor_BlitBackBuffer(benchmark::State &state)
{
    startBenchGame();
    for (auto _ : state)
        blitFloor();
}
BENCHMARK(Floor_BlitBackBuffer);

void Floor_Memcpy307200(benchmark::State &state)
{
    for (auto _ : state)
        memcpyFloor();
}
BENCHMARK(Floor_Memcpy307200);

void Pass_CursorMoved(benchmark::State &state)
{
    startBenchGame();
    holdStep(BUTTON_RIGHT);
    for (auto _ : state)
        onePass();
    releaseAll();
}
BENCHMARK(Pass_CursorMoved);

void Pass_RunCarried(benchmark::State &state)
{
    startBenchGame();
    if (!liftSomeRun()) {
        state.SkipWithError("no run to lift");
        return;
    }
    holdStep(BUTTON_RIGHT);
    for (auto _ : state)
        onePass();
    releaseAll();
}
BENCHMARK(Pass_RunCarried);

void Pass_Peek(benchmark::State &state)
{
    startBenchGame();
    holdPeek();
    for (auto _ : state)
        onePass();
    releaseAll();
}
BENCHMARK(Pass_Peek);

void RedrawTable(benchmark::State &state)
{
    startBenchGame();
    for (auto _ : state)
        redrawTable();
}
BENCHMARK(RedrawTable);

void DrawCard_TenOfHearts(benchmark::State &state)
{
    startBenchGame();
    for (auto _ : state)
        drawCard(screen, 142, 100, KIND_HEART, 9, 0);
}
BENCHMARK(DrawCard_TenOfHearts);

void DrawCard_KingOfClubs(benchmark::State &state)
{
    startBenchGame();
    for (auto _ : state)
        drawCard(screen, 142, 100, KIND_CLUB, 12, 0);
}
BENCHMARK(DrawCard_KingOfClubs);

// The slide of the top card of a column of four (row 3 of column 3) to the
// first foundation, as moveToFoundation makes it.
void SlideCard_ColumnToFoundation(benchmark::State &state)
{
    startBenchGame();
    for (auto _ : state)
        slideCard(46 * 3 + 4, 11 * 3 + 57, 142, 3, KIND_SPADE, 4);
}
BENCHMARK(SlideCard_ColumnToFoundation);

void AutoPlay_FinishesAGame(benchmark::State &state)
{
    startBenchGame();
    for (auto _ : state) {
        state.PauseTiming();
        layOutFinishableGame();
        state.ResumeTiming();
        autoPlay();
    }
    if (table.foundationCount[0] + table.foundationCount[1] + table.foundationCount[2] +
            table.foundationCount[3] !=
        52)
        state.SkipWithError("auto-play did not finish the game");
}
BENCHMARK(AutoPlay_FinishesAGame)->Unit(benchmark::kMillisecond);

void DealNewGame(benchmark::State &state)
{
    startBenchGame();
    for (auto _ : state)
        dealNewGame();
}
BENCHMARK(DealNewGame);

// Everything from SDL's start to the first presented frame: initSystem
// (SDL, the video mode, the audio device, both images decoded, the back
// buffer) and startNewGame (deal, whole table, cursor, first presentation
// with the logo decoded). Each round shuts down what the last one made.
void StartUpToFirstFrame(benchmark::State &state)
{
    startBenchGame();
    for (auto _ : state) {
        state.PauseTiming();
        shutDownForRestart();
        state.ResumeTiming();
        startUpToFirstFrame();
    }
}
BENCHMARK(StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

// A step's save on the desktop with the history full (HISTORY_STEPS steps,
// each a turn of the stock): the game encoded (1,528,408 bytes), and the
// encoding written as the game writes it after every step (a temporary file
// flushed to the disk, renamed over the last, its folder flushed), into a
// folder of the current directory's disk.
void fillHistory()
{
    startBenchGame();
    clearHistory();
    for (int i = 0; i < HISTORY_STEPS; ++i) {
        const Moment before = currentMoment();
        turnDeck();
        recordStep(before, currentMoment());
    }
}

void SaveStep_EncodeFullHistory(benchmark::State &state)
{
    fillHistory();
    const uint8_t *bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeGameInProgress(&bytes));
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)encodeGameInProgress(&bytes));
    clearHistory();
}
BENCHMARK(SaveStep_EncodeFullHistory)->Unit(benchmark::kMillisecond);

void SaveStep_EncodeAndWriteFullHistory(benchmark::State &state)
{
    char folder[] = "klondike-bench-state-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no folder for the saved game");
        return;
    }
    char *here = getcwd(nullptr, 0);
    const std::string stateHome = std::string(here ? here : ".") + "/" + folder;
    std::free(here);
    setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    fillHistory();
    const uint8_t *bytes = 0;
    for (auto _ : state) {
        const size_t size = encodeGameInProgress(&bytes);
        if (!writeSavedGame(bytes, size, 1))
            state.SkipWithError("the saved game could not be written");
    }
    clearHistory();
    removeSavedGame();
    rmdir((stateHome + "/klondike").c_str());
    rmdir(stateHome.c_str());
    unsetenv("XDG_STATE_HOME");
}
BENCHMARK(SaveStep_EncodeAndWriteFullHistory)->Unit(benchmark::kMillisecond);

// Keeps the results for the table of ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    std::vector<std::pair<std::string, double>> times; // ns per iteration
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // the median of the repetitions where there are several
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (run.error_occurred || (aggregate && run.aggregate_name != "median"))
                continue;
            times.push_back({run.run_name.function_name,
                             run.GetAdjustedRealTime() * unitToNs(run.time_unit)});
        }
    }

private:
    static double unitToNs(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        default: return 1;
        }
    }
};

// The real game started as its own process, left idle (nothing held, so
// the loop blocks in its wait) for 5 seconds: processor time of each of its
// threads and peak resident memory from /proc, then the process is ended.
unsigned long threadTicks(pid_t pid, const std::string &tid, std::string *name)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/task/" + tid + "/stat";
    FILE *f = std::fopen(path.c_str(), "r");
    unsigned long user = 0, system = 0;
    if (!f)
        return 0;
    char buffer[1024];
    if (std::fgets(buffer, sizeof buffer, f)) {
        const char *open = std::strchr(buffer, '(');
        const char *close = std::strrchr(buffer, ')');
        if (open && close) {
            if (name)
                *name = std::string(open + 1, close);
            // after the name: state ppid pgrp session tty tpgid flags
            // minflt cminflt majflt cmajflt utime stime
            std::sscanf(close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user,
                        &system);
        }
    }
    std::fclose(f);
    return user + system;
}

std::map<std::string, unsigned long> allThreadTicks(pid_t pid, std::map<std::string, std::string> *names)
{
    std::map<std::string, unsigned long> ticks;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::string name;
            ticks[e->d_name] = threadTicks(pid, e->d_name, &name);
            if (names)
                (*names)[e->d_name] = name;
        }
        closedir(d);
    }
    return ticks;
}

void measureIdleGame(FILE *report)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(KLONDIKE_GAME_PATH, KLONDIKE_GAME_PATH, (char *)0);
        _exit(127);
    }
    // the first frame comes within a second; measure the 5 seconds after it
    sleep(1);
    const std::map<std::string, unsigned long> before = allThreadTicks(pid, nullptr);
    sleep(5);
    std::map<std::string, std::string> names;
    const std::map<std::string, unsigned long> after = allThreadTicks(pid, &names);
    long peakKb = -1;
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    if (FILE *f = std::fopen(status.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                peakKb = std::atol(line + 6);
        std::fclose(f);
    }
    kill(pid, SIGKILL);
    waitpid(pid, 0, 0);
    const double msPerTick = 1000.0 / sysconf(_SC_CLK_TCK);
    double total = 0;
    std::string perThread;
    for (const auto &t : after) {
        const auto b = before.find(t.first);
        const double ms = (t.second - (b == before.end() ? 0 : b->second)) * msPerTick;
        total += ms;
        char line[160];
        std::snprintf(line, sizeof line, "%s%s %s: %.0f ms", perThread.empty() ? "" : ", ",
                      t.first == std::to_string(pid) ? "main thread" : "thread",
                      names[t.first].c_str(), ms);
        perThread += line;
    }
    std::fprintf(report,
                 "\nIdle game, 5 s blocked in the wait: %.0f ms of processor time (%.2f %%; %s), "
                 "peak resident memory %ld KiB\n",
                 total, total / 50.0, perThread.c_str(), peakKb);
}

} // namespace

int main(int argc, char **argv)
{
    FILE *report = silenceGameOutput();
    // five repetitions, their median reported, unless the command line says
    // otherwise (later flags win)
    std::vector<char *> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    static char colour[] = "--benchmark_color=false";
    args.insert(args.begin() + 1, {repetitions, aggregates, colour});
    int count = (int)args.size();
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    // the console reporter writes to the real standard output
    FILE *out = report;
    struct FileBuf : std::streambuf {
        FILE *f;
        explicit FileBuf(FILE *file) : f(file) {}
        int overflow(int c) override { return c == EOF ? 0 : std::fputc(c, f); }
        std::streamsize xsputn(const char *s, std::streamsize n) override
        {
            return (std::streamsize)std::fwrite(s, 1, (size_t)n, f);
        }
    } buffer(out);
    std::ostream stream(&buffer);
    reporter.SetOutputStream(&stream);
    reporter.SetErrorStream(&stream);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    stream.flush();

    std::map<std::string, double> byName(reporter.times.begin(), reporter.times.end());
    const double blitFloor = byName.count("Floor_BlitBackBuffer") ? byName["Floor_BlitBackBuffer"] : 0;
    const double memcpyFloor = byName.count("Floor_Memcpy307200") ? byName["Floor_Memcpy307200"] : 0;
    std::fprintf(out, "\n| Work | Time per run | × blit floor | × memcpy floor |\n|---|---:|---:|---:|\n");
    for (const auto &t : reporter.times) {
        const double ns = t.second;
        char time[32];
        if (ns >= 1e6)
            std::snprintf(time, sizeof time, "%.2f ms", ns / 1e6);
        else
            std::snprintf(time, sizeof time, "%.1f µs", ns / 1e3);
        std::fprintf(out, "| %s | %s | %.2f | %.1f |\n", t.first.c_str(), time,
                     blitFloor > 0 ? ns / blitFloor : 0.0, memcpyFloor > 0 ? ns / memcpyFloor : 0.0);
    }
    std::fflush(out);
    measureIdleGame(out);
    std::fclose(out);
    return 0;
}
