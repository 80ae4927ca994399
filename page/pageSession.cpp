/* The page as the session's host: the game kept after every change, the
   state shown in the page's banner and buttons, a line told on the page. */
#include <stdio.h>

#include "controls.h"
#include "page.h"
#include "rules.h"
#include "session.h"

/* The page keeps the game after every change (a tab may be closed at any
   moment), encoded once and handed to the page's storage: no file. */
static void showPage()
{
    keepGameInProgress();
    pageTellState(currentDeal(), movesMade(), secondsPlayed(), gameWon(), table.holding || undoableSteps() > 0,
                  redoableSteps() > 0);
}

static void tellPage(const char *line)
{
    fprintf(stderr, "%s\n", line);
    pageTellNotice(line);
}

void pageAttach()
{
    static const SessionHost pageSession = { showPage, tellPage, resetPointer, pageTellStore };
    sessionAttach(&pageSession);
    static const StatisticsHost pageStatistics = { pageKeepStatistics, pageSetStatisticsAside };
    statisticsAttach(&pageStatistics);
    setGamepadFinder(findPageGamepad);
}
