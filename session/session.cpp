#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "cursor.h"
#include "render.h"
#include "rules.h"
#include "session.h"
#include "shell.h"

/* The table and cursor when the step under way began (before the lift). */
static Moment begun;
static uint8_t stepBegun = 0;

static uint32_t moves = 0;
static uint8_t won = 0;
static uint8_t clockRunning = 0;
static uint32_t clockStart = 0; /* ms of the monotonic clock */
static uint32_t wonSeconds = 0;
/* The deal of the game in the records, and whether there is one yet: a new
   deal then leaves a game behind (the games left, below). */
static uint32_t dealPlayed = 0;
static uint8_t dealPlayedWinnable = 0;
static uint8_t gameUnderWay = 0;
static uint32_t wonMs = 0; /* the clock's reading at the win, from its start */
/* Counts the changes (steps, undo, redo, deals): the game is kept at every
   step when it differs from what was kept last. */
static uint32_t changes = 0;
static uint32_t changesKept = 0;

/* Set when the game was started by the run command or the page: only then
   is a game kept between runs. */
static uint8_t keeping = 0;
static uint8_t loadPending = 0;
static SavedGame loaded;
static uint8_t saveBytes[SAVE_MAX_BYTES + 1];

/* The host's callbacks, or none. */
static const SessionHost *host = 0;

void sessionAttach(const SessionHost *given)
{
    host = given;
}

static void showSession()
{
    if (host && host->show)
        host->show();
}

static void tellPlayer(const char *line)
{
    if (host && host->tell)
        host->tell(line);
    else
        fprintf(stderr, "%s\n", line);
}

void sessionTell(const char *line)
{
    tellPlayer(line);
}

static void forgetGesture()
{
    if (host && host->forgetGesture)
        host->forgetGesture();
}

/* Not SDL's ticks: the session makes no SDL call of its own while playing. */
static uint32_t clockMs()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)now.tv_sec * 1000u + (uint32_t)(now.tv_nsec / 1000000);
}

uint32_t movesMade()
{
    return moves;
}

uint32_t secondsPlayed()
{
    if (won)
        return wonSeconds;
    return clockRunning ? (clockMs() - clockStart) / 1000u : 0;
}

uint8_t gameWon()
{
    return won;
}

static uint8_t allOnFoundations()
{
    for (int f = 0; f < 4; ++f)
        if (table.foundationCount[f] != 13)
            return 0;
    return 1;
}

static void tellStatistics()
{
    char line[320];
    formatStatistics(line, sizeof line);
    tellPlayer(line);
}

/* After any change: the win noted (or taken back by an undo), then shown. */
static void changed()
{
    if (allOnFoundations() && !won) {
        wonSeconds = secondsPlayed();
        wonMs = clockMs() - clockStart;
        won = 1;
    } else if (!allOnFoundations() && won) {
        /* the clock stood still while the won table was looked at */
        won = 0;
        clockStart = clockMs() - wonMs;
    }
    changes += 1;
    showSession();
    if (noteGame(currentDeal(), moves, won, secondsPlayed(),
                 dealWinnable() ? STATISTICS_WINNABLE : STATISTICS_ORDINARY))
        tellStatistics();
}

/* One line about a variable that is no number, without what it holds
   beyond a few printable characters. */
static void refuseNumber(const char *name, const char *value)
{
    char shown[24];
    size_t i = 0;
    for (; value[i] && i < sizeof shown - 1; ++i)
        shown[i] = value[i] >= 0x20 && value[i] < 0x7f ? value[i] : '?';
    shown[i] = 0;
    char line[128];
    snprintf(line, sizeof line, "klondike: %s=%s%s is not a deal number (a whole number from 0 to 4294967295)",
             name, shown, value[i] ? "..." : "");
    tellPlayer(line);
}

static void loadSavedGame()
{
    size_t size = 0;
    const char *problem = 0;
    const int found = readSavedGame(saveBytes, &size, &problem);
    if (found == 0)
        return;
    if (found == 1)
        problem = checkSavedGame(saveBytes, size);
    if (problem) {
        char path[4096];
        char line[4096 + 160];
        if (!savedGamePath(path, sizeof path))
            path[0] = 0;
        snprintf(line, sizeof line, "klondike: the saved game %s is not used (%s): a new game is dealt", path,
                 problem);
        tellPlayer(line);
        return;
    }
    decodeSavedGame(saveBytes, size, &loaded);
    const Table dealt = table;
    table = loaded.now.table;
    const uint8_t wonAlready = allOnFoundations();
    table = dealt;
    if (wonAlready) {
        clearHistory();
        return;
    }
    loadPending = 1;
    askForDeal(loaded.deal);
}

/* A deal asked for replaces the game in progress kept before: said in one
   line, never silently. */
static void tellGameReplaced(uint32_t number)
{
    size_t size = 0;
    const char *problem = 0;
    if (readSavedGame(saveBytes, &size, &problem) != 1 || checkSavedGame(saveBytes, size))
        return;
    SavedGame kept;
    decodeSavedGameNow(saveBytes, &kept);
    uint8_t up = 0;
    for (int f = 0; f < 4; ++f)
        up = (uint8_t)(up + kept.now.table.foundationCount[f]);
    if (up == 52)
        return; /* a won game, never given back */
    /* (the page keeps the game in its own storage: no path to name) */
    char path[4096] = "";
    char line[4096 + 200];
    if ((host && host->keep) || !savedGamePath(path, sizeof path))
        path[0] = 0;
    snprintf(line, sizeof line,
             "klondike: deal %lu is dealt instead of the game in progress kept%s%s (deal %lu, %lu moves), "
             "which it replaces",
             (unsigned long)number, path[0] ? " in " : "", path, (unsigned long)kept.deal,
             (unsigned long)kept.moves);
    tellPlayer(line);
}

/* The statistics are kept where the game is. */
static void prepareStatistics()
{
    const char *said = startStatistics(keeping);
    if (said)
        tellPlayer(said);
}

uint8_t prepareSession()
{
    const char *asked = getenv("KLONDIKE_DEAL");
    const char *random = getenv("KLONDIKE_RANDOM_DEAL");
    const char *winnable = getenv("KLONDIKE_WINNABLE");
    uint32_t number = 0;
    setWinnableDeals(winnable && strcmp(winnable, "1") == 0);
    /* the first deal leaves no game behind */
    gameUnderWay = 0;
    keeping = asked || random;
    if (keeping) {
        char line[320];
        if (savedGamePlaceProblem(line, sizeof line))
            tellPlayer(line);
    }
    if (asked) {
        if (!parseDealNumber(asked, &number)) {
            refuseNumber("KLONDIKE_DEAL", asked);
            return 0;
        }
        tellGameReplaced(number);
        askForDeal(number);
        prepareStatistics();
        return 1;
    }
    if (random && !parseDealNumber(random, &number)) {
        refuseNumber("KLONDIKE_RANDOM_DEAL", random);
        return 0;
    }
    prepareStatistics();
    if (keeping)
        loadSavedGame();
    /* the host has moved the random number on to a winnable deal's */
    if (random && !loadPending && winnableDeals())
        askForWinnableDeal(number);
    else if (random && !loadPending)
        askForDeal(number);
    return 1;
}

static void drawMoment()
{
    redrawTable();
    drawCursor();
    presentFrame();
}

static void leaveForNewDeal(uint8_t leftKnown);

void settleSession()
{
    if (!takeDealMade())
        return;
    const uint8_t loading = loadPending && currentDeal() == loaded.deal;
    if (!loading)
        leaveForNewDeal(stepBegun);
    stepBegun = 0;
    won = 0;
    if (loading) {
        loadPending = 0;
        table = loaded.now.table;
        cursor = loaded.now.cursor;
        moves = loaded.moves;
        clockRunning = moves > 0;
        /* (within the clock's 32-bit milliseconds) */
        clockStart = clockMs() - (loaded.seconds < 4000000u ? loaded.seconds : 4000000u) * 1000u;
        if (cardSheet)
            drawMoment();
    } else {
        loadPending = 0;
        moves = 0;
        clockRunning = 0;
    }
    dealPlayed = currentDeal();
    dealPlayedWinnable = dealWinnable();
    gameUnderWay = 1;
    changed();
}

void beforeDispatch()
{
    settleSession();
    if (!table.holding) {
        begun = currentMoment();
        stepBegun = 1;
    }
}

/* The game ends through the dispatch (START, the window closed): the game
   in progress is kept before the exit handler hands over. */
static void noteEnd()
{
    static uint8_t kept = 0;
    if (quitRequested && !kept)
        keepGameInProgress();
    kept = quitRequested;
}

void afterDispatch()
{
    settleSession();
    noteEnd();
    if (!stepBegun || table.holding || sameLayout(begun.table, table))
        return;
    recordStep(begun, currentMoment());
    stepBegun = 0;
    moves += 1;
    if (!clockRunning) {
        clockRunning = 1;
        clockStart = clockMs();
    }
    changed();
}

/* A step put back or done again: whatever was carried or under way with
   the pointer is over. */
static void returnTo(const Moment &moment)
{
    table = moment.table;
    cursor = moment.cursor;
    table.holding = 0;
    stepBegun = 0;
    forgetGesture();
    drawMoment();
}

/* ---- the games left behind by a new deal ----

   A new deal (SELECT, New deal, a restart, a deal asked for by number) is a
   step: Undo gives back the game it left, as it stood, with its own steps
   before it; Redo deals the new game again. For statistics: a game is
   replaced in gameReplaced(), and comes back in gameTakenBack() (the one
   left, given back) and gameDealtAgain() (the one taken back, dealt again):
   a deal taken back and dealt again is one game, not two. */

/* The table and cursor kept for a game left: a hand carried is put back
   (the table as it was before the lift). */
static Moment kept(Moment moment)
{
    moment.table.holding = 0;
    if (moment.cursor.moveArea == AREA_WASTE)
        moment.cursor.moveArea = AREA_COLUMNS;
    return moment;
}

static Moment standing()
{
    return kept(table.holding && stepBegun ? begun : currentMoment());
}

static void setClock(uint32_t seconds, uint8_t running)
{
    clockRunning = running;
    /* (within the clock's 32-bit milliseconds) */
    clockStart = clockMs() - (seconds < 4000000u ? seconds : 4000000u) * 1000u;
}

/* The game in the records (dealPlayed) is replaced by the deal just made:
   it is kept as a deal's step from `begun` (the table before the event that
   dealt, or before the command), unless nothing would come back (a restart
   of a game not begun). With no game before it, every step is forgotten. */
static void gameReplaced()
{
    const GameMark from = { dealPlayed, moves, secondsPlayed(), dealPlayedWinnable };
    const Moment before = kept(begun);
    const Moment after = currentMoment();
    if (from.deal == currentDeal() && moves == 0 && redoableSteps() == 0 && sameLayout(before.table, after.table))
        return;
    const GameMark to = { currentDeal(), 0, 0, dealWinnable() };
    recordDeal(before, from, after, to);
}

static void leaveForNewDeal(uint8_t leftKnown)
{
    if (gameUnderWay && leftKnown)
        gameReplaced();
    else
        clearHistory();
}

/* Undo of a deal's step: its table is given back already. */
static void gameTakenBack(HistoryStep *step)
{
    step->to.seconds = secondsPlayed();
    resumeDeal(step->from.deal, step->from.winnable);
    dealPlayed = step->from.deal;
    dealPlayedWinnable = step->from.winnable;
    moves = step->from.moves;
    setClock(step->from.seconds, step->from.moves > 0 || step->from.seconds > 0);
    won = 0;
}

/* Redo of a deal's step: the game left is noted as it stands now. */
static void gameDealtAgain(HistoryStep *step)
{
    step->from.moves = moves;
    step->from.seconds = secondsPlayed();
    resumeDeal(step->to.deal, step->to.winnable);
    dealPlayed = step->to.deal;
    dealPlayedWinnable = step->to.winnable;
    moves = 0;
    setClock(step->to.seconds, step->to.seconds > 0);
    won = 0;
}

static void undo()
{
    if (table.holding) {
        /* as X: the hand goes back, nothing else changes */
        cancelHand();
        forgetGesture();
        return;
    }
    HistoryStep *step = stepBack();
    if (!step)
        return;
    returnTo(step->before);
    if (step->newDeal)
        gameTakenBack(step);
    else
        moves -= 1;
    changed();
}

static void redo()
{
    HistoryStep *step = stepAhead();
    if (!step)
        return;
    if (step->newDeal)
        step->before = standing();
    returnTo(step->after);
    if (step->newDeal)
        gameDealtAgain(step);
    else
        moves += 1;
    changed();
}

/* Several steps back at once, drawn once. */
static void undoSteps(uint32_t count)
{
    if (table.holding) {
        cancelHand();
        forgetGesture();
    }
    const HistoryStep *step = 0;
    uint32_t done = 0;
    for (; done < count; ++done) {
        const HistoryStep *back = stepBack();
        if (!back)
            break;
        step = back;
    }
    if (!step)
        return;
    returnTo(step->before);
    moves -= done;
    changed();
}

static void (*runBeyond)(uint8_t command, uint32_t argument) = 0;

void sessionAttachCommands(void (*run)(uint8_t command, uint32_t argument))
{
    runBeyond = run;
}

static void deal(uint32_t number, uint8_t winnable)
{
    forgetGesture();
    /* the game left, as the event-made deals find it */
    begun = standing();
    stepBegun = 1;
    if (winnable)
        askForWinnableDeal(number);
    else
        askForDeal(number);
    startNewGame();
    settleSession();
}

void runCommand(uint8_t command, uint32_t argument)
{
    /* after the quit event the art is gone: nothing may draw */
    if (!cardSheet)
        return;
    settleSession();
    switch (command) {
    case COMMAND_UNDO:
        undo();
        break;
    case COMMAND_REDO:
        redo();
        break;
    case COMMAND_RESTART:
        /* the same game: picked by winnable deals only if it was */
        deal(currentDeal(), dealWinnable());
        break;
    case COMMAND_DEAL:
        deal(argument, 0);
        break;
    case COMMAND_STATISTICS:
        tellStatistics();
        break;
    case COMMAND_UNDO_STEPS:
        if (argument)
            undoSteps(argument);
        else if (runBeyond)
            runBeyond(command, argument);
        break;
    default:
        if (runBeyond)
            runBeyond(command, argument);
        break;
    }
}

size_t encodeGameInProgress(const uint8_t **bytes)
{
    *bytes = saveBytes;
    if (won)
        return 0;
    SavedGame game;
    game.deal = currentDeal();
    game.moves = moves;
    game.seconds = secondsPlayed();
    /* a hand carried is not kept: the table as it was before the lift */
    game.now = standing();
    return encodeSavedGame(game, saveBytes);
}

/* sayFailure: a failure to write is told (said once at each step's keeping
   until a write succeeds again). */
static uint8_t keepGame(uint8_t sayFailure)
{
    if (!keeping)
        return 1;
    const uint8_t *bytes;
    const size_t size = encodeGameInProgress(&bytes);
    changesKept = changes;
    if (host && host->keep)
        host->keep(bytes, size);
    else if (size == 0)
        removeSavedGame();
    else
        return writeSavedGame(bytes, size, sayFailure);
    return 1;
}

void keepGameInProgress()
{
    keepGame(1);
}

void keepChangedGame()
{
    static uint8_t failed = 0;
    if (keeping && changes != changesKept)
        failed = !keepGame(!failed);
}
