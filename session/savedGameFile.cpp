/* The saved game's file: where it lies (the XDG state folder), written
   whole or not at all, read whole, removed. */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "session.h"

// A relative or empty XDG_STATE_HOME falls back to HOME.
uint8_t savedGamePath(char *path, size_t size)
{
    const char *state = getenv("XDG_STATE_HOME");
    int written;
    if (state && state[0] == '/') {
        written = snprintf(path, size, "%s/klondike/saved-game", state);
    } else {
        const char *home = getenv("HOME");
        if (!home || home[0] != '/')
            return 0;
        written = snprintf(path, size, "%s/.local/state/klondike/saved-game", home);
    }
    // snprintf returns the length it wanted to write, so a path cut short by size is refused.
    return written > 0 && (size_t)written < size;
}

// Returns 1 when line holds something to tell the player, 0 when there is nothing. The third case
// is a notice only: the path under HOME works. An empty XDG_STATE_HOME counts as unset and gives
// no notice.
uint8_t savedGamePlaceProblem(char *line, size_t size)
{
    const char *state = getenv("XDG_STATE_HOME");
    char path[4096];
    const uint8_t placed = savedGamePath(path, sizeof path);
    if (!placed && (!state || state[0] != '/') && (!getenv("HOME") || getenv("HOME")[0] != '/'))
        snprintf(line, size, "klondike: the game in progress cannot be kept: neither XDG_STATE_HOME nor HOME "
                             "is an absolute path");
    else if (!placed)
        snprintf(line, size, "klondike: the game in progress cannot be kept: the path of its file is too long");
    else if (state && state[0] && state[0] != '/')
        snprintf(line, size, "klondike: XDG_STATE_HOME is not an absolute path and is ignored: the game in progress "
                             "is kept in %.200s", path);
    else
        return 0;
    return 1;
}

// Ends the string at each slash in turn to make that folder, then puts the slash back, so path
// must be writable and comes back unchanged. The search starts past the leading slash, and the
// last name, the file's own, is not made.
uint8_t makeFoldersAbove(char *path)
{
    for (char *slash = strchr(path + 1, '/'); slash; slash = strchr(slash + 1, '/')) {
        *slash = 0;
        const int made = mkdir(path, 0700);
        *slash = '/';
        // A folder already there is no failure. On any other error errno is left for the caller's
        // message.
        if (made != 0 && errno != EEXIST)
            return 0;
    }
    return 1;
}

// write may take only part of the bytes, so the loop goes on from where it stopped.
uint8_t writeAllBytes(int fd, const uint8_t *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return 0;
        data += written;
        size -= (size_t)written;
    }
    return 1;
}

/* The rename reaches the disk with its folder (a power cut after it then
   finds the new file, not the old one). */
static void flushFolder(char *path)
{
    char *slash = strrchr(path, '/');
    *slash = 0;
    const int fd = open(path, O_RDONLY | O_DIRECTORY);
    *slash = '/';
    if (fd < 0)
        return;
    if (fsync(fd) != 0) {
        /* the file is in place all the same */
    }
    close(fd);
}

/* A temporary file left beside the saved game by a game ended mid-write (a
   kill -9, a power cut) is removed once it is a minute old: no write takes
   that long, so none under way (another run's) is touched. */
static void removeLeftTemporaries(char *path)
{
    char *slash = strrchr(path, '/');
    // name points into path past the slash, so it stays readable while path is cut to the folder.
    const char *name = slash + 1;
    const size_t nameLength = strlen(name);
    *slash = 0;
    DIR *folder = opendir(path);
    char left[4096 + 16];
    const time_t now = time(0);
    for (struct dirent *entry = folder ? readdir(folder) : 0; entry; entry = readdir(folder)) {
        struct stat status;
        // The 7 is the dot and the six characters mkstemp fills in, so saved-game itself and
        // longer names are passed over.
        if (strncmp(entry->d_name, name, nameLength) != 0 || entry->d_name[nameLength] != '.' ||
            strlen(entry->d_name) != nameLength + 7)
            continue;
        snprintf(left, sizeof left, "%s/%s", path, entry->d_name);
        // lstat does not follow a symbolic link, so a link fails the regular file test and stays.
        if (lstat(left, &status) == 0 && S_ISREG(status.st_mode) && status.st_mtime + 60 < now)
            unlink(left);
    }
    if (folder)
        closedir(folder);
    *slash = '/';
}

// Writes a temporary file, flushes it, then renames it over the saved game; a failure before the
// rename leaves the earlier save as it was.
uint8_t writeSavedGame(const uint8_t *data, size_t size, uint8_t sayFailure)
{
    char path[4096];
    char temporary[4096 + 16];
    // Fails without a message even when sayFailure is set; savedGamePlaceProblem words this case.
    if (!savedGamePath(path, sizeof path))
        return 0;
    // In the same folder as the target, because rename cannot cross file systems.
    snprintf(temporary, sizeof temporary, "%s.XXXXXX", path);
    if (!makeFoldersAbove(temporary)) {
        if (sayFailure)
            fprintf(stderr, "klondike: the game in progress could not be kept: %s\n", strerror(errno));
        return 0;
    }
    const int fd = mkstemp(temporary);
    if (fd < 0) {
        if (sayFailure)
            fprintf(stderr, "klondike: the game in progress could not be kept: %s\n", strerror(errno));
        return 0;
    }
    // The bytes are flushed before the rename, or a power cut could leave the new name on an
    // incomplete file.
    uint8_t written = writeAllBytes(fd, data, size) && fsync(fd) == 0;
    // close stands first so that the descriptor is closed even when writing failed.
    written = close(fd) == 0 && written;
    if (written && rename(temporary, path) == 0) {
        flushFolder(path);
        removeLeftTemporaries(path);
        return 1;
    }
    if (sayFailure)
        fprintf(stderr, "klondike: the game in progress could not be kept in %s: %s\n", path, strerror(errno));
    unlink(temporary);
    return 0;
}

// Returns 1, 0 or -1 as readSavedGame does, and sets *problem whenever it returns -1. buffer must
// hold most + 1 bytes.
int readWholeFile(const char *path, uint8_t *buffer, size_t most, size_t *size, const char **problem)
{
    *size = 0;
    /* never blocks on a fifo put in its place */
    const int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        *problem = strerror(errno);
        return errno == ENOENT ? 0 : -1;
    }
    struct stat status;
    // Opening a folder for reading succeeds, so the type is checked on the open descriptor.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        *problem = "not a file";
        return -1;
    }
    while (*size <= most) {
        // Asks for one byte beyond most: a file of exactly most bytes then reads 0 and is
        // accepted, while a longer one brings *size to most + 1 and is refused.
        const ssize_t got = read(fd, buffer + *size, most + 1 - *size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *problem = strerror(errno);
            close(fd);
            return -1;
        }
        if (got == 0)
            break;
        *size += (size_t)got;
    }
    close(fd);
    if (*size > most) {
        *problem = "too large";
        return -1;
    }
    return 1;
}

int readSavedGame(uint8_t *buffer, size_t *size, const char **problem)
{
    char path[4096];
    *size = 0;
    // Having no usable path counts as having no saved game.
    if (!savedGamePath(path, sizeof path))
        return 0;
    return readWholeFile(path, buffer, SAVE_MAX_BYTES, size, problem);
}

void removeSavedGame()
{
    char path[4096];
    if (savedGamePath(path, sizeof path))
        unlink(path);
}
