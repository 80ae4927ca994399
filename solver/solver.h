/* The solver: whether a game as the table stands can still be won, with
   every rule as the game plays it, and a line of moves to the win. It reads
   the game's records and never changes them.

   Its moves are the game's own: the deck turned one card at a time (L) and
   started over without limit; a run lifted (B) and dropped (B) by the run
   and drop rules, the column's 15 cards included; the waste card lifted (Y)
   and dropped or sent up (R); a column's top card sent up (R), each send
   followed by every card that the game's auto-play then sends up by itself;
   a foundation's top card taken back down onto a column.

   Desktop and page only: the console's build compiles none of it. */
#ifndef SOLVER_H
#define SOLVER_H

#include <stdint.h>
#include <SDL.h>

#include "rules.h"

/* A move as the player makes it. */
enum {
    SOLVER_TURN = 0,             /* L: the next deck card onto the waste */
    SOLVER_RUN = 1,              /* rows row.. of column from onto column to */
    SOLVER_WASTE_TO_COLUMN = 2,  /* the waste card onto column to */
    SOLVER_WASTE_UP = 3,         /* the waste card to a foundation */
    SOLVER_COLUMN_UP = 4,        /* the top card of column from to a foundation */
    SOLVER_FOUNDATION_DOWN = 5   /* the top card of suit from's foundation (kind - 1) onto column to */
};

struct SolverMove {
    uint8_t kind;
    int8_t from;
    int8_t row;
    int8_t to;
};

/* A game in the solver's own terms: cards numbered (kind - 1) * 13 + rank,
   the face-down cards of a column counted from its row 0, the foundations by
   suit (the game's foundation places do not change what can be played), the
   deck in its order and the waste as an index into it (-1: none shown). */
struct SolverPosition {
    uint8_t columns[7][15];
    uint8_t columnCount[7];
    uint8_t faceDown[7];
    uint8_t height[4];
    uint8_t deck[24];
    uint8_t deckCount;
    int8_t waste;
};

void solverReadTable(const Table *table, SolverPosition *position);

/* Every move the game accepts in the position, at most `max` (SOLVER_MAX_MOVES
   always holds them all). Returns their number. */
enum { SOLVER_MAX_MOVES = 160 };
uint16_t solverListMoves(const SolverPosition *position, SolverMove *moves, uint16_t max);

/* Makes a move that solverListMoves gave, with the auto-play a send starts. */
void solverApplyMove(SolverPosition *position, const SolverMove *move);

/* 52 cards up. */
uint8_t solverIsWon(const SolverPosition *position);

enum {
    SOLVER_WON = 0,     /* a line of moves wins */
    SOLVER_LOST = 1,    /* no line wins: every position that can be reached was looked at, or a
                           card can never go up whatever is played (proved before any) */
    SOLVER_UNKNOWN = 2  /* the budget ran out first */
};

/* The search stops with unknown at the first limit it reaches. A limit of
   positions gives the same verdict on every run and every machine; a limit
   of time does not. */
struct SolverBudget {
    uint32_t milliseconds; /* processor time; 0: no limit */
    uint32_t bytes;        /* all the memory the search takes, set aside at its start */
    uint32_t positions;    /* positions looked at, both searches together; 0: no limit */
};

struct SolverResult {
    uint8_t verdict;
    uint32_t lineLength;   /* moves in the line (won only) */
    uint8_t lineComplete;  /* 0 when the line did not fit the space given */
    uint32_t positions;    /* positions looked at */
    uint32_t peakBytes;    /* memory the search used at most */
    uint32_t milliseconds; /* processor time taken */
};

/* Solves the game as the records hold it. A carried hand changes no pile
   (its cards still lie at their source), so it makes no difference here; the
   cursor does not either, but the presses of a line start from it. The line
   (moves from the position to 52 cards up) goes into `line`, at most
   `maxLine` moves. It keeps nothing between calls: two may run at once on
   two threads (the desktop's "can it still be won?" runs beside the game's
   own). */
void solveGame(const Table *table, SolverBudget budget, SolverMove *line, uint32_t maxLine,
               SolverResult *result);

/* The console's buttons, numbered as the joystick reports them. */
enum {
    SOLVER_PRESS_UP = 0,
    SOLVER_PRESS_LEFT = 2,
    SOLVER_PRESS_DOWN = 4,
    SOLVER_PRESS_RIGHT = 6,
    SOLVER_PRESS_L = 10,
    SOLVER_PRESS_R = 11,
    SOLVER_PRESS_B = 13,
    SOLVER_PRESS_X = 14,
    SOLVER_PRESS_Y = 15
};

/* The name of a button as the controls table gives it ("up", "L", ...). */
const char *solverButtonName(uint8_t button);

/* The presses (each a press and a release; a direction moves the cursor one
   place) that play `line` from the game as the records hold it, the cursor
   walked to each move's place by the game's own navigation: first X if a
   hand is carried. Returns their number, or 0xFFFFFFFF when a move of the
   line cannot be made or more than `maxPresses` would be needed. */
uint32_t solverPresses(const Table *table, const Cursor *cursor, const SolverMove *line,
                       uint32_t count, uint8_t *presses, uint32_t maxPresses);

/* A move in words, as made from the position ("the 7 of clubs onto the 8 of
   hearts", "turn the deck", "the 4 of diamonds up"). */
void solverDescribeMove(const SolverPosition *position, const SolverMove *move, char *text,
                        uint32_t size);

/* ---- what the player gets (hint.cpp, playerHelp.cpp) ---- */

/* A hint from the game as the records hold it: the verdict, and for a game
   that can be won the first move of a winning line, where the cursor goes
   for it (the card to move; for the deck and the waste, which the cursor
   cannot reach, where it is) and the move in words. */
struct SolverHint {
    uint8_t verdict;
    SolverMove move;
    Cursor cursor;
    char words[96];
};
void solverHint(const Table *table, const Cursor *cursor, SolverBudget budget, SolverHint *hint);

/* The deal of a number as the game deals it, the records left alone. */
void dealOfNumber(uint32_t number, Table *table);

/* The first deal number from `first` on that the solver proves can be won
   within `positions` positions each, trying at most `tries` numbers; `first`
   itself when none is. The same answer on every machine. */
uint32_t nextWinnableDeal(uint32_t first, uint32_t positions, uint32_t tries);

/* The winnable deal the desktop and the page deal for a number: the next
   one proved won within 200,000 positions, among 100. */
uint32_t winnableDealFrom(uint32_t first);

/* The number of steps to undo back to the latest game the solver proves
   can be won, among `count` steps: before(k) is the table before the step
   k + 1 steps back (0 the latest). 0 when none is. */
uint16_t stepsBackAmong(const Table *(*before)(uint16_t back), uint16_t count, SolverBudget budget);

/* The number of steps to undo, through the session's history, back to the
   latest game the solver proves can be won: 0 when none kept is. */
uint16_t stepsBackToWinnable(SolverBudget budget);

/* The commands the session hands on (a host gives it to
   sessionAttachCommands): the hint, the finish, undo back to a game that
   can be won, "can it still be won?" shown or not. */
void runSolverCommand(uint8_t command, uint32_t argument);

/* Every card sent up once every card is face up (else the player is told
   how many are not); the presses follow as the host's next events. */
void finishGame();
uint8_t finishUnderWay();

/* While the finish is under way: its next press or release of the
   console's buttons, the step noted as for any press. 0 when there is none.
   A host's next event, after the controls' own. */
uint8_t nextFinishEvent(SDL_Event *event);

/* Between events, once the game is idle: the finish offered once every
   card is face up after a step, or begun when it finishes by itself
   (returns 1: its presses follow as the host's next events). */
uint8_t settleFinish();

/* Between events, once the game is idle: after a step, whether it can still
   be won, told when that is shown, and the finish offered once every card
   is face up (started at once when it finishes by itself). Returns 1 when
   the finish began: its presses follow as the host's next events. */
uint8_t settleSolverHelp();

/* Settings: whether "can it still be won?" is shown after every step, and
   whether the finish starts by itself. */
void showWinnability(uint8_t shown);
void finishByItself(uint8_t on);

/* "Can it still be won?" away from the game's thread, so that no search
   ever holds up the player's next press: a host that runs the checks on a
   thread of its own turns this on, and the checks due are then left to it
   (else each is made between events, at once). */
struct WinnabilityCheck {
    Table table;
    uint8_t verdict;
};
void checkWinnabilityApart(uint8_t apart);

/* Between events: 1 when a check is due (the game changed since the last
   was taken, or W was pressed), the game as it stands copied into it. */
uint8_t takeWinnabilityCheck(WinnabilityCheck *check);

/* The check's search, within its budget of processor time. It reads the
   check alone and no record: it may run on any thread. */
void runWinnabilityCheck(WinnabilityCheck *check);

/* Back between events: the verdict told, if the game still stands as the
   check found it. */
void tellWinnabilityCheck(const WinnabilityCheck *check);

#endif
