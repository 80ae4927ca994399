/* The game's rules over the solver's own record of a position. */
#include "solver.h"
#include "solverInternal.h"

static uint8_t cardOf(Card card)
{
    const int rank = card.num > 99 ? card.num - FACE_DOWN : card.num;
    return (uint8_t)((card.kind - 1) * 13 + rank);
}

void solverReadTable(const Table *table, SolverPosition *position)
{
    for (int c = 0; c < 7; ++c) {
        const int n = table->columnCount[c];
        position->columnCount[c] = (uint8_t)n;
        position->faceDown[c] = 0;
        for (int r = 0; r < n; ++r) {
            position->columns[c][r] = cardOf(table->columns[c][r]);
            if (table->columns[c][r].num > 99)
                position->faceDown[c] = (uint8_t)(r + 1);
        }
    }
    for (int s = 0; s < 4; ++s)
        position->height[s] = 0;
    for (int f = 0; f < 4; ++f)
        if (table->foundationCount[f] > 0)
            position->height[table->foundations[f][0].kind - 1] = table->foundationCount[f];
    position->deckCount = table->deckCount;
    for (int d = 0; d < table->deckCount; ++d)
        position->deck[d] = cardOf(table->deck[d]);
    position->waste = table->isDeck ? (int8_t)table->deckPos : (int8_t)-1;
}

uint8_t solverIsWon(const SolverPosition *p)
{
    return p->height[0] + p->height[1] + p->height[2] + p->height[3] == 52;
}

/* Whether a card goes onto its suit's foundation. */
static uint8_t fitsUp(const SolverPosition *p, uint8_t card)
{
    return cardRank(card) == p->height[cardSuit(card)];
}

/* The first row of the longest run that may be lifted from the column: the
   face-up cards from there to the top fall by one and alternate in colour. */
int solverRunStart(const SolverPosition *p, int c)
{
    int r = p->columnCount[c] - 1;
    while (r > p->faceDown[c]) {
        const uint8_t upper = p->columns[c][r - 1];
        const uint8_t lower = p->columns[c][r];
        if (cardRank(upper) != cardRank(lower) + 1 || cardColour(upper) == cardColour(lower))
            break;
        --r;
    }
    return r;
}

static void add(SolverMove *moves, uint16_t *count, uint16_t max, uint8_t kind, int from, int row, int to)
{
    if (*count >= max)
        return;
    SolverMove *m = &moves[(*count)++];
    m->kind = kind;
    m->from = (int8_t)from;
    m->row = (int8_t)row;
    m->to = (int8_t)to;
}

uint16_t solverListMoves(const SolverPosition *p, SolverMove *moves, uint16_t max)
{
    uint16_t count = 0;
    if (p->deckCount > 0)
        add(moves, &count, max, SOLVER_TURN, 0, 0, 0);
    if (p->waste >= 0) {
        const uint8_t card = p->deck[p->waste];
        if (fitsUp(p, card))
            add(moves, &count, max, SOLVER_WASTE_UP, 0, 0, 0);
        for (int to = 0; to < 7; ++to)
            if (fitsColumn(p, card, 1, to))
                add(moves, &count, max, SOLVER_WASTE_TO_COLUMN, 0, 0, to);
    }
    for (int c = 0; c < 7; ++c) {
        const int n = p->columnCount[c];
        if (n == 0)
            continue;
        if (fitsUp(p, p->columns[c][n - 1]))
            add(moves, &count, max, SOLVER_COLUMN_UP, c, 0, 0);
        const int start = solverRunStart(p, c);
        for (int to = 0; to < 7; ++to) {
            if (to == c)
                continue;
            /* within a run the ranks fall by one: at most one row fits */
            for (int r = start; r < n; ++r)
                if (fitsColumn(p, p->columns[c][r], n - r, to)) {
                    add(moves, &count, max, SOLVER_RUN, c, r, to);
                    break;
                }
        }
    }
    for (int s = 0; s < 4; ++s) {
        if (p->height[s] == 0)
            continue;
        const uint8_t card = (uint8_t)(s * 13 + p->height[s] - 1);
        for (int to = 0; to < 7; ++to)
            if (fitsColumn(p, card, 1, to))
                add(moves, &count, max, SOLVER_FOUNDATION_DOWN, s, 0, to);
    }
    return count;
}

/* The waste card leaves the deck; the card turned before it shows again. */
static void removeWaste(SolverPosition *p)
{
    for (int i = p->waste; i + 1 < p->deckCount; ++i)
        p->deck[i] = p->deck[i + 1];
    p->deckCount -= 1;
    p->waste = (int8_t)(p->waste - 1);
}

/* A column's new top card is turned up. */
static void uncover(SolverPosition *p, int c)
{
    if (p->faceDown[c] > 0 && p->faceDown[c] == p->columnCount[c])
        p->faceDown[c] -= 1;
}

static void append(SolverPosition *p, int to, uint8_t card)
{
    p->columns[to][p->columnCount[to]++] = card;
}

/* Everything that fits goes up, the waste card and the column tops, until
   nothing more does. A card that fits keeps fitting until it goes up, so the
   order the game offers them in makes no difference to where it ends. */
void solverAutoPlay(SolverPosition *p)
{
    uint8_t moved = 1;
    while (moved) {
        moved = 0;
        while (p->waste >= 0 && fitsUp(p, p->deck[p->waste])) {
            p->height[cardSuit(p->deck[p->waste])] += 1;
            removeWaste(p);
            moved = 1;
        }
        for (int c = 0; c < 7; ++c) {
            while (p->columnCount[c] > 0 && fitsUp(p, p->columns[c][p->columnCount[c] - 1])) {
                p->height[cardSuit(p->columns[c][p->columnCount[c] - 1])] += 1;
                p->columnCount[c] -= 1;
                uncover(p, c);
                moved = 1;
            }
        }
    }
}

void solverApplyMove(SolverPosition *p, const SolverMove *m)
{
    switch (m->kind) {
    case SOLVER_TURN:
        if (p->waste + 1 < p->deckCount)
            p->waste += 1;
        else
            p->waste = -1;
        break;
    case SOLVER_RUN: {
        const int n = p->columnCount[m->from];
        for (int r = m->row; r < n; ++r)
            append(p, m->to, p->columns[m->from][r]);
        p->columnCount[m->from] = (uint8_t)m->row;
        uncover(p, m->from);
        break;
    }
    case SOLVER_WASTE_TO_COLUMN:
        append(p, m->to, p->deck[p->waste]);
        removeWaste(p);
        break;
    case SOLVER_WASTE_UP:
        p->height[cardSuit(p->deck[p->waste])] += 1;
        removeWaste(p);
        solverAutoPlay(p);
        break;
    case SOLVER_COLUMN_UP: {
        const int c = m->from;
        p->height[cardSuit(p->columns[c][p->columnCount[c] - 1])] += 1;
        p->columnCount[c] -= 1;
        uncover(p, c);
        solverAutoPlay(p);
        break;
    }
    case SOLVER_FOUNDATION_DOWN:
        p->height[m->from] -= 1;
        append(p, m->to, (uint8_t)(m->from * 13 + p->height[m->from]));
        break;
    default:
        break;
    }
}
