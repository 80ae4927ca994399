/* klondike-solve: the solver on the command line.

     klondike-solve N              the verdict for deal N, its line of moves
                                   in words and the time taken
     klondike-solve --range A B    a table for deals A to B
     klondike-solve --buttons N    the won line as the console's presses,
                                   one a line
   Options, a deal: --seconds S (10 by default; 0 for no limit), --megabytes M
   (64) and --positions P (no limit by default), the positions looked at:
   a limit that gives the same verdict on every machine. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <fcntl.h>

#include "cursor.h"
#include "session.h"
#include "rules.h"
#include "solver.h"

namespace {

enum { MAX_LINE = 8192, MAX_PRESSES = 200000 };
SolverMove line[MAX_LINE];
uint8_t presses[MAX_PRESSES];

/* Deal number N as the desktop deals it, the cursor where a new game puts
   it; the deal's own lines on standard output are not wanted here. */
void deal(uint32_t number)
{
    fflush(stdout);
    const int saved = dup(1);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    askForDeal(number);
    dealNewGame();
    cursor.cursorRow = 6;
    selectColumn(3);
    fflush(stdout);
    dup2(saved, 1);
    close(quiet);
    close(saved);
}

const char *verdictWord(uint8_t verdict)
{
    return verdict == SOLVER_WON ? "won" : verdict == SOLVER_LOST ? "lost" : "unknown";
}

void solve(uint32_t number, SolverBudget budget, SolverResult *result)
{
    deal(number);
    solveGame(&table, budget, line, MAX_LINE, result);
}

int showDeal(uint32_t number, SolverBudget budget)
{
    SolverResult result;
    solve(number, budget, &result);
    printf("deal %u: %s", (unsigned)number, verdictWord(result.verdict));
    if (result.verdict == SOLVER_WON)
        printf(" in %u moves", (unsigned)result.lineLength);
    printf(" (%u ms, %u positions)\n", (unsigned)result.milliseconds, (unsigned)result.positions);
    if (result.verdict != SOLVER_WON)
        return 0;
    SolverPosition position;
    solverReadTable(&table, &position);
    for (uint32_t i = 0; i < result.lineLength; ++i) {
        char words[128];
        solverDescribeMove(&position, &line[i], words, sizeof words);
        printf("%4u. %s\n", (unsigned)(i + 1), words);
        solverApplyMove(&position, &line[i]);
    }
    return 0;
}

int showButtons(uint32_t number, SolverBudget budget)
{
    SolverResult result;
    solve(number, budget, &result);
    if (result.verdict != SOLVER_WON || !result.lineComplete) {
        fprintf(stderr, "klondike-solve: deal %u is %s: no line to press\n", (unsigned)number,
                verdictWord(result.verdict));
        return 1;
    }
    const uint32_t count = solverPresses(&table, &cursor, line, result.lineLength, presses, MAX_PRESSES);
    if (count == 0xFFFFFFFFu) {
        fprintf(stderr, "klondike-solve: the line of deal %u could not be turned into presses\n",
                (unsigned)number);
        return 1;
    }
    for (uint32_t i = 0; i < count; ++i)
        printf("%s\n", solverButtonName(presses[i]));
    return 0;
}

int showRange(uint32_t first, uint32_t last, SolverBudget budget)
{
    unsigned counts[3] = {0, 0, 0};
    printf("%10s  %-7s  %6s  %8s  %10s\n", "deal", "verdict", "moves", "ms", "positions");
    for (uint32_t n = first;; ++n) {
        SolverResult result;
        solve(n, budget, &result);
        counts[result.verdict] += 1;
        printf("%10u  %-7s  %6u  %8u  %10u\n", (unsigned)n, verdictWord(result.verdict),
               (unsigned)result.lineLength, (unsigned)result.milliseconds, (unsigned)result.positions);
        fflush(stdout);
        if (n == last)
            break;
    }
    printf("won %u, lost %u, unknown %u\n", counts[0], counts[1], counts[2]);
    return 0;
}

int usage()
{
    fprintf(stderr, "usage: klondike-solve [--seconds S] [--megabytes M] [--positions P] N | --range A B | --buttons N\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    SolverBudget budget;
    budget.milliseconds = 10000;
    budget.bytes = 64u << 20;
    budget.positions = 0;
    uint32_t numbers[2];
    int wanted = 1, have = 0;
    int mode = 0; /* 0 one deal, 1 range, 2 buttons */
    for (int i = 1; i < argc; ++i) {
        uint32_t value = 0;
        if (strcmp(argv[i], "--range") == 0) {
            mode = 1;
            wanted = 2;
        } else if (strcmp(argv[i], "--buttons") == 0) {
            mode = 2;
        } else if (strcmp(argv[i], "--seconds") == 0 && i + 1 < argc && parseDealNumber(argv[i + 1], &value) &&
                   value < 4096) {
            budget.milliseconds = value * 1000;
            ++i;
        } else if (strcmp(argv[i], "--megabytes") == 0 && i + 1 < argc && parseDealNumber(argv[i + 1], &value) &&
                   value > 0 && value < 4096) {
            budget.bytes = value << 20;
            ++i;
        } else if (strcmp(argv[i], "--positions") == 0 && i + 1 < argc && parseDealNumber(argv[i + 1], &value) &&
                   value > 0) {
            budget.positions = value;
            ++i;
        } else if (have < 2 && parseDealNumber(argv[i], &value)) {
            numbers[have++] = value;
        } else {
            return usage();
        }
    }
    if (have != wanted || (mode == 1 && numbers[1] < numbers[0]))
        return usage();
    if (mode == 1)
        return showRange(numbers[0], numbers[1], budget);
    if (mode == 2)
        return showButtons(numbers[0], budget);
    return showDeal(numbers[0], budget);
}
