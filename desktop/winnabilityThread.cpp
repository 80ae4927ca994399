/* "Can it still be won?" on a thread of its own: a search takes up to its
   budget of processor time, and a key pressed meanwhile is taken at once.
   One check runs at a time, on its own copy of the table; the game's
   thread looks for its end only while one runs (the wait then wakes every
   few milliseconds; with none running it sleeps as always), tells the
   verdict if the game still stands as checked, and starts the next check
   due. */
#include <pthread.h>

#include "desktop.h"
#include "solver.h"

static WinnabilityCheck check;
static void (*checkSearch)(WinnabilityCheck *) = runWinnabilityCheck;
static pthread_t checker;
static pthread_mutex_t doneLock = PTHREAD_MUTEX_INITIALIZER;
static uint8_t running = 0;
static uint8_t done = 0;

static void *runCheck(void *unused)
{
    (void)unused;
    checkSearch(&check);
    pthread_mutex_lock(&doneLock);
    done = 1;
    pthread_mutex_unlock(&doneLock);
    return 0;
}

void setWinnabilitySearch(void (*search)(WinnabilityCheck *))
{
    checkSearch = search ? search : runWinnabilityCheck;
}

void startWinnabilityCheck()
{
    if (running || !takeWinnabilityCheck(&check))
        return;
    done = 0;
    if (pthread_create(&checker, 0, runCheck, 0) == 0) {
        running = 1;
        return;
    }
    /* no thread to be had: the check made here, as without one */
    checkSearch(&check);
    tellWinnabilityCheck(&check);
}

uint8_t winnabilityCheckRunning()
{
    return running;
}

uint8_t collectWinnabilityCheck()
{
    if (!running)
        return 0;
    pthread_mutex_lock(&doneLock);
    const uint8_t over = done;
    pthread_mutex_unlock(&doneLock);
    if (!over)
        return 0;
    pthread_join(checker, 0);
    running = 0;
    tellWinnabilityCheck(&check);
    startWinnabilityCheck();
    return 1;
}
