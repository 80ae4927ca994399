/* The player's statistics: games played and won, the streaks, the best
   time and the fewest moves of a won game, counted as games are played and
   kept beside the saved game, in two sets: the games of deals picked by
   winnable deals only, and all the others.

   A game is its deal: the deals of the last STATISTICS_GAMES games are
   remembered, the one last played latest, each with its set, so that a
   restart, a deal taken back and dealt again, or a kept game given back
   counts once and in one set. A game counts as played at its first step,
   in the set of how its deal was dealt; as won at its first win (a win
   undone and won again is the same win, its time and moves those of the
   first); and as lost when a step is made in another game while it is not
   won: its set's streak then starts again from nothing, the other set's
   standing as it was.

   The file, all numbers little-endian:

     bytes 0..7    "KLONSTAT"
     8..9          the format's version, 2
     10..33        the ordinary set: games played, games won, the current
                   streak, the best streak, the best time of a won game in
                   seconds (none: 0xffffffff), the fewest moves of a won
                   game (none: 0xffffffff), 4 bytes each
     34..57        the winnable set, the same six
     58            how many games are remembered
     59..          each game: its deal (4 bytes), 1 when won else 0, its
                   set (0 ordinary, 1 winnable); the one last played last
     then          the CRC-32 of every byte before it (4 bytes)

   Version 1 held the ordinary set alone: bytes 10..33 as above, 34 the
   games remembered, then 5 bytes each (no set), then the CRC-32. It is
   read into the ordinary set. Every byte is checked before any of it is
   used. */
#include <errno.h>
#include <stdarg.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "session.h"

Statistics statistics;

static const char MAGIC[8] = { 'K', 'L', 'O', 'N', 'S', 'T', 'A', 'T' };
static const uint16_t VERSION = 2;
static const uint16_t VERSION_ONE_SET = 1;
enum { ONE_SET_HEADER_BYTES = 35, ONE_SET_GAME_BYTES = 5 };
static const uint32_t NONE = 0xffffffffu;

/* Whether the statistics are kept (the game started by the run command or
   the page), and the host's own keeping, if any. */
static uint8_t kept = 0;
static const StatisticsHost *host = 0;

void statisticsAttach(const StatisticsHost *given)
{
    host = given;
}

void clearStatistics()
{
    memset(&statistics, 0, sizeof statistics);
    for (int set = 0; set < STATISTICS_SETS; ++set) {
        statistics.sets[set].bestSeconds = NONE;
        statistics.sets[set].fewestMoves = NONE;
    }
}

/* ---- counting ---- */

static int findGame(uint32_t deal)
{
    for (int i = 0; i < statistics.games; ++i)
        if (statistics.deals[i] == deal)
            return i;
    return -1;
}

/* Makes game i the one last played (a new game: i < 0, the oldest
   forgotten when the list is full). Returns its new place. */
static int playLast(int i, uint32_t deal, uint8_t set)
{
    Statistics &s = statistics;
    if (i < 0) {
        if (s.games == STATISTICS_GAMES)
            i = 0;
        else
            i = s.games++;
        s.deals[i] = deal;
        s.won[i] = 0;
        s.set[i] = set;
    }
    const uint32_t movedDeal = s.deals[i];
    const uint8_t movedWon = s.won[i];
    const uint8_t movedSet = s.set[i];
    const int last = s.games - 1;
    for (int j = i; j < last; ++j) {
        s.deals[j] = s.deals[j + 1];
        s.won[j] = s.won[j + 1];
        s.set[j] = s.set[j + 1];
    }
    s.deals[last] = movedDeal;
    s.won[last] = movedWon;
    s.set[last] = movedSet;
    return last;
}

static void keepStatistics();

uint8_t noteGame(uint32_t deal, uint32_t moves, uint8_t won, uint32_t seconds, uint8_t dealtSet)
{
    static uint8_t seen = 0;
    static uint32_t seenDeal = 0;
    static uint8_t seenWon = 0;
    const uint8_t newWin = seen && seenDeal == deal && !seenWon && won;
    seen = 1;
    seenDeal = deal;
    seenWon = won;
    if (moves == 0 && !won)
        return 0;
    uint8_t changed = 0;
    int i = findGame(deal);
    const int last = statistics.games - 1;
    if (i < 0 || i != last) {
        /* the game in hand left unwon for this one is lost, in its set */
        if (statistics.games > 0 && !statistics.won[last])
            statistics.sets[statistics.set[last]].streak = 0;
        /* a game remembered stays in its set, however it is dealt now */
        if (i < 0)
            statistics.sets[dealtSet].played += 1;
        i = playLast(i, deal, dealtSet);
        changed = 1;
    }
    if (won && !statistics.won[i]) {
        StatisticsSet &s = statistics.sets[statistics.set[i]];
        statistics.won[i] = 1;
        s.gamesWon += 1;
        s.streak += 1;
        if (s.streak > s.bestStreak)
            s.bestStreak = s.streak;
        if (seconds < s.bestSeconds)
            s.bestSeconds = seconds;
        if (moves < s.fewestMoves)
            s.fewestMoves = moves;
        changed = 1;
    }
    if (changed)
        keepStatistics();
    return newWin;
}

/* ---- what is shown ---- */

/* (rounded down: 100% only when every game was won; the quotient is never
   near enough a whole number for the double to round it up to one) */
static uint32_t winPercent(const StatisticsSet &s)
{
    return s.played ? (uint32_t)(100.0 * s.gamesWon / s.played) : 0;
}

/* Appends to line (size in all, used of it so far); returns the new used,
   never past size - 1. */
static size_t append(char *line, size_t size, size_t used, const char *format, ...)
    __attribute__((format(printf, 4, 5)));

static size_t append(char *line, size_t size, size_t used, const char *format, ...)
{
    if (used + 1 >= size)
        return used;
    va_list arguments;
    va_start(arguments, format);
    const int written = vsnprintf(line + used, size - used, format, arguments);
    va_end(arguments);
    if (written < 0)
        return used;
    return used + (size_t)written < size ? used + (size_t)written : size - 1;
}

/* One set in full: its label, the counts, the best game once one is won. */
static size_t appendSet(char *line, size_t size, size_t used, const char *label, const StatisticsSet &s)
{
    if (s.played == 0)
        return append(line, size, used, "%s: no game played yet", label);
    used = append(line, size, used, "%s: %u played, %u won (%u%%), streak %u, best streak %u", label,
                  (unsigned)s.played, (unsigned)s.gamesWon, (unsigned)winPercent(s), (unsigned)s.streak,
                  (unsigned)s.bestStreak);
    if (s.gamesWon == 0)
        return used;
    return append(line, size, used, ", best time %u:%02u, fewest moves %u", (unsigned)(s.bestSeconds / 60),
                  (unsigned)(s.bestSeconds % 60), (unsigned)s.fewestMoves);
}

void formatStatistics(char *line, size_t size)
{
    if (size == 0)
        return;
    line[0] = 0;
    const uint8_t winnable = winnableDeals();
    const StatisticsSet &first = statistics.sets[winnable ? STATISTICS_WINNABLE : STATISTICS_ORDINARY];
    const StatisticsSet &other = statistics.sets[winnable ? STATISTICS_ORDINARY : STATISTICS_WINNABLE];
    size_t used = appendSet(line, size, 0, winnable ? "Winnable deals" : "Statistics", first);
    if (other.played > 0)
        append(line, size, used, "; %s: %u played, %u won (%u%%)", winnable ? "other deals" : "winnable deals",
               (unsigned)other.played, (unsigned)other.gamesWon, (unsigned)winPercent(other));
}

static void printFigure(FILE *out, const char *prefix, const char *name, uint32_t value)
{
    if (value == NONE)
        fprintf(out, "%s%s none\n", prefix, name);
    else
        fprintf(out, "%s%s %u\n", prefix, name, (unsigned)value);
}

void printStatistics(FILE *out)
{
    static const char *const prefixes[STATISTICS_SETS] = { "", "winnable-" };
    for (int set = 0; set < STATISTICS_SETS; ++set) {
        const StatisticsSet &s = statistics.sets[set];
        const char *p = prefixes[set];
        printFigure(out, p, "played", s.played);
        printFigure(out, p, "won", s.gamesWon);
        printFigure(out, p, "win-percent", winPercent(s));
        printFigure(out, p, "current-streak", s.streak);
        printFigure(out, p, "best-streak", s.bestStreak);
        printFigure(out, p, "best-seconds", s.bestSeconds);
        printFigure(out, p, "fewest-moves", s.fewestMoves);
    }
}

/* ---- the format ---- */

static uint8_t *put32(uint8_t *at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        *at++ = (uint8_t)(value >> (8 * i));
    return at;
}

static uint32_t get32(const uint8_t *at)
{
    return at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

uint32_t statisticsChecksum(const uint8_t *data, size_t size)
{
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

static uint8_t *putSet(uint8_t *at, const StatisticsSet &s)
{
    at = put32(at, s.played);
    at = put32(at, s.gamesWon);
    at = put32(at, s.streak);
    at = put32(at, s.bestStreak);
    at = put32(at, s.bestSeconds);
    return put32(at, s.fewestMoves);
}

static const uint8_t *getSet(const uint8_t *at, StatisticsSet *s)
{
    s->played = get32(at);
    s->gamesWon = get32(at + 4);
    s->streak = get32(at + 8);
    s->bestStreak = get32(at + 12);
    s->bestSeconds = get32(at + 16);
    s->fewestMoves = get32(at + 20);
    return at + 24;
}

size_t encodeStatistics(const Statistics &s, uint8_t *out)
{
    uint8_t *at = out;
    memcpy(at, MAGIC, sizeof MAGIC);
    at += sizeof MAGIC;
    *at++ = (uint8_t)VERSION;
    *at++ = (uint8_t)(VERSION >> 8);
    for (int set = 0; set < STATISTICS_SETS; ++set)
        at = putSet(at, s.sets[set]);
    *at++ = s.games;
    for (int i = 0; i < s.games; ++i) {
        at = put32(at, s.deals[i]);
        *at++ = s.won[i];
        *at++ = s.set[i];
    }
    at = put32(at, statisticsChecksum(out, (size_t)(at - out)));
    return (size_t)(at - out);
}

static uint16_t versionOf(const uint8_t *data)
{
    return (uint16_t)(data[8] | data[9] << 8);
}

void decodeStatistics(const uint8_t *data, size_t size, Statistics *s)
{
    (void)size;
    memset(s, 0, sizeof *s);
    const uint8_t oneSet = versionOf(data) == VERSION_ONE_SET;
    const uint8_t *at = getSet(data + 10, &s->sets[STATISTICS_ORDINARY]);
    if (oneSet) {
        s->sets[STATISTICS_WINNABLE].bestSeconds = NONE;
        s->sets[STATISTICS_WINNABLE].fewestMoves = NONE;
    } else {
        at = getSet(at, &s->sets[STATISTICS_WINNABLE]);
    }
    s->games = *at++;
    for (int i = 0; i < s->games; ++i) {
        s->deals[i] = get32(at);
        s->won[i] = at[4];
        s->set[i] = oneSet ? (uint8_t)STATISTICS_ORDINARY : at[5];
        at += oneSet ? (size_t)ONE_SET_GAME_BYTES : (size_t)STATISTICS_GAME_BYTES;
    }
}

/* The counts of one set, with the games remembered in it. */
static const char *checkSet(const StatisticsSet &s, uint32_t remembered, uint32_t wonRemembered)
{
    if (s.gamesWon > s.played || remembered > s.played || wonRemembered > s.gamesWon)
        return "more games won or remembered than played";
    if (s.bestStreak > s.gamesWon || s.streak > s.bestStreak)
        return "a streak longer than the games won";
    if (s.gamesWon == 0 ? s.bestSeconds != NONE || s.fewestMoves != NONE
                        : s.bestSeconds == NONE || s.fewestMoves == NONE || s.fewestMoves == 0)
        return "the best game does not agree with the games won";
    return 0;
}

/* The counts of a record read back, which the checksum cannot vouch for
   when the file was written by another hand. */
static const char *checkCounts(const Statistics &s)
{
    uint32_t remembered[STATISTICS_SETS] = { 0, 0 };
    uint32_t wonRemembered[STATISTICS_SETS] = { 0, 0 };
    for (int i = 0; i < s.games; ++i) {
        if (s.won[i] > 1)
            return "a game is neither won nor unwon";
        if (s.set[i] >= STATISTICS_SETS)
            return "a game is of no set";
        remembered[s.set[i]] += 1;
        wonRemembered[s.set[i]] += s.won[i];
        for (int j = 0; j < i; ++j)
            if (s.deals[j] == s.deals[i])
                return "a game is remembered twice";
    }
    for (int set = 0; set < STATISTICS_SETS; ++set) {
        const char *problem = checkSet(s.sets[set], remembered[set], wonRemembered[set]);
        if (problem)
            return problem;
    }
    return 0;
}

const char *checkStatistics(const uint8_t *data, size_t size)
{
    if (size < sizeof MAGIC || memcmp(data, MAGIC, sizeof MAGIC) != 0)
        return "not statistics";
    /* (the shorter header, version 1's, before the version is read) */
    if (size < ONE_SET_HEADER_BYTES)
        return "cut short";
    const uint16_t version = versionOf(data);
    if (version != VERSION && version != VERSION_ONE_SET)
        return "of another version";
    const size_t header = version == VERSION ? (size_t)STATISTICS_HEADER_BYTES : (size_t)ONE_SET_HEADER_BYTES;
    const size_t gameBytes = version == VERSION ? (size_t)STATISTICS_GAME_BYTES : (size_t)ONE_SET_GAME_BYTES;
    if (size < header)
        return "cut short";
    const uint8_t games = data[header - 1];
    if (games > STATISTICS_GAMES)
        return "too many games";
    const size_t expected = header + gameBytes * games + 4u;
    if (size < expected)
        return "cut short";
    if (size > expected)
        return "longer than its games";
    if (get32(data + expected - 4) != statisticsChecksum(data, expected - 4))
        return "its checksum does not match";
    Statistics s;
    decodeStatistics(data, size, &s);
    return checkCounts(s);
}

/* ---- the file ---- */

uint8_t statisticsPath(char *path, size_t size)
{
    if (!savedGamePath(path, size))
        return 0;
    char *slash = strrchr(path, '/');
    if (!slash)
        return 0;
    const int written = snprintf(slash + 1, size - (size_t)(slash + 1 - path), "statistics");
    return written > 0 && (size_t)(slash + 1 - path) + (size_t)written < size;
}

/* Written whole or not at all: a temporary file beside it, renamed. */
static uint8_t writeStatisticsFile(const uint8_t *data, size_t size)
{
    char path[4096];
    char temporary[4096 + 16];
    if (!statisticsPath(path, sizeof path))
        return 0;
    snprintf(temporary, sizeof temporary, "%s.XXXXXX", path);
    const int fd = makeFoldersAbove(temporary) ? mkstemp(temporary) : -1;
    if (fd < 0) {
        fprintf(stderr, "klondike: the statistics could not be kept: %s\n", strerror(errno));
        return 0;
    }
    uint8_t written = writeAllBytes(fd, data, size);
    written = fsync(fd) == 0 && written;
    written = close(fd) == 0 && written;
    if (written && rename(temporary, path) == 0)
        return 1;
    fprintf(stderr, "klondike: the statistics could not be kept in %s: %s\n", path, strerror(errno));
    unlink(temporary);
    return 0;
}

static void keepStatistics()
{
    if (!kept)
        return;
    uint8_t bytes[STATISTICS_MAX_BYTES];
    const size_t size = encodeStatistics(statistics, bytes);
    if (host && host->keep)
        host->keep(bytes, size);
    else
        writeStatisticsFile(bytes, size);
}

/* Reads the file into buffer (STATISTICS_MAX_BYTES + 1 bytes): 1 with its
   length, 0 when there is none, -1 when it cannot be read whole or is too
   large (*problem says why). */
static int readStatisticsFile(uint8_t *buffer, size_t *size, const char **problem)
{
    char path[4096];
    *size = 0;
    if (!statisticsPath(path, sizeof path))
        return 0;
    return readWholeFile(path, buffer, STATISTICS_MAX_BYTES, size, problem);
}

/* The statistics as kept, or what is wrong with them (0: none kept, or
   good ones, now in the record). */
static const char *readStatistics()
{
    static uint8_t buffer[STATISTICS_MAX_BYTES + 1];
    size_t size = 0;
    const char *problem = 0;
    clearStatistics();
    const int found = readStatisticsFile(buffer, &size, &problem);
    if (found == 0)
        return 0;
    if (found == 1 && (problem = checkStatistics(buffer, size)) == 0)
        decodeStatistics(buffer, size, &statistics);
    return problem;
}

/* A damaged file is moved out of the way, never written over: the player
   may still want it. */
static uint8_t setAside(const char *path)
{
    char aside[4096 + 16];
    snprintf(aside, sizeof aside, "%s.damaged", path);
    return rename(path, aside) == 0;
}

const char *startStatistics(uint8_t keep)
{
    static char line[4096 * 2 + 200];
    kept = 0;
    if (!keep) {
        clearStatistics();
        return 0;
    }
    const char *problem = readStatistics();
    if (!problem) {
        kept = 1;
        return 0;
    }
    char path[4096];
    if (!statisticsPath(path, sizeof path))
        path[0] = 0;
    if (host && host->setAside) {
        host->setAside();
        kept = 1;
        snprintf(line, sizeof line,
                 "klondike: the statistics %s are not used (%s): they are counted afresh, the damaged copy kept aside",
                 path, problem);
    } else if (setAside(path)) {
        kept = 1;
        snprintf(line, sizeof line,
                 "klondike: the statistics %s are not used (%s): they are counted afresh, the damaged file "
                 "kept as %s.damaged",
                 path, problem, path);
    } else {
        snprintf(line, sizeof line,
                 "klondike: the statistics %s are not used (%s) and cannot be set aside (%s): they are not "
                 "kept in this run",
                 path, problem, strerror(errno));
    }
    return line;
}

uint8_t statisticsAsked()
{
    const char *asked = getenv("KLONDIKE_STATS");
    return asked && strcmp(asked, "1") == 0;
}

int reportStatistics()
{
    const char *problem = readStatistics();
    if (problem) {
        char path[4096];
        if (!statisticsPath(path, sizeof path))
            path[0] = 0;
        fprintf(stderr, "klondike: the statistics %s cannot be read (%s)\n", path, problem);
        return 1;
    }
    printStatistics(stdout);
    return fflush(stdout) == 0 ? 0 : 1;
}
