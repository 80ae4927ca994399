/* The search: depth first over the positions that can be reached, each
   position remembered exactly (never a hash alone), so that a search that
   runs out of positions proves the game lost.

   Two positions that differ only in where the waste stands are one: turning
   the deck changes nothing else and comes back round, so each can be turned
   into the other. A move is therefore made as "turn the deck to q, then
   move", for every q where that gives something new. The order of the
   columns does not change what can be played either (the drop rules and the
   auto-play look at no column's number), so positions are remembered with
   their columns sorted; the line itself keeps the real columns. */
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "solver.h"
#include "solverInternal.h"

namespace {

/* "Turn the deck to waste, then make the move": waste is a deck index, -1
   for the deck turned over (nothing shown), or STAY for no turning. */
enum { STAY = -2 };

/* A card brought down is made one step with the move that needs it there
   (see addTakeDowns): then.kind is NOTHING for a step of one move. */
enum { NOTHING = 255 };

struct Step {
    SolverMove move;
    int8_t waste;
    uint8_t score;
    SolverMove then;
    int8_t thenWaste;
};

struct Frame {
    SolverPosition position;
    uint32_t firstStep;
    uint16_t stepCount;
    uint16_t nextStep;
};

/* room for the longest key (see encode), and for the eight bytes that
   hashKey may read past its end */
enum { MAX_KEY = 72, KEY_GUESS = 21 };

struct Search {
    uint8_t *block;
    uint32_t *slots;      /* arena offset + 1 (0 empty) under offsetMask, bits of the hash above */
    uint32_t slotCount;
    uint32_t offsetMask;
    int offsetBits;
    uint32_t used;        /* positions stored */
    uint32_t maxUsed;
    uint8_t *arena;
    uint32_t arenaSize;
    uint32_t arenaUsed;
    Frame *frames;
    uint32_t maxFrames;
    uint32_t peakFrames;
    Step *steps;
    uint32_t maxSteps;
    uint32_t peakSteps;
    uint8_t rootIndex[52]; /* a card's place in the deck at the start, or 255 */
    clock_t start;
    uint32_t milliseconds; /* 0: no limit */
    uint32_t positions;    /* looked at so far, both searches together */
    uint32_t maxPositions; /* 0: no limit */
    uint8_t outOfMemory;
    uint8_t narrow;       /* the first, narrow searches: only the moves that most often win */
    uint8_t downs;        /* a narrow search that brings cards down as well */
    uint32_t order;       /* 0: the usual move order; else another, for a narrow search started again */
};

/* Eight bytes at a time: the key's buffer is zeroed past its end up to a
   whole word. */
uint32_t hashKey(const uint8_t *key, int length)
{
    uint64_t h = ((uint64_t)0x9e3779b9u << 32 | 0x7f4a7c15u) ^ (uint64_t)length;
    for (int i = 0; i < length; i += 8) {
        uint64_t word;
        memcpy(&word, key + i, 8);
        h = (h ^ word) * ((uint64_t)0xff51afd7u << 32 | 0xed558ccdu);
        h ^= h >> 32;
    }
    h *= ((uint64_t)0xc4ceb9feu << 32 | 0x1a85ec53u);
    return (uint32_t)(h >> 32);
}

/* A key is written as bits, the lowest first, into bytes. */
struct KeyBits {
    uint8_t *at;
    uint64_t pending;
    int count;
};

inline void putBits(KeyBits *k, uint32_t value, int width)
{
    k->pending |= (uint64_t)value << k->count;
    k->count += width;
    if (k->count >= 32) {
        k->at[0] = (uint8_t)k->pending;
        k->at[1] = (uint8_t)(k->pending >> 8);
        k->at[2] = (uint8_t)(k->pending >> 16);
        k->at[3] = (uint8_t)(k->pending >> 24);
        k->at += 4;
        k->pending >>= 32;
        k->count -= 32;
    }
}

/* rank * 8 + colour * 2 + (suit & 1): a card's number divided once, here.
   Halved, two cards of a run differ by 4 (the rank) plus or minus 1 (the
   colour). */
const uint8_t runCode[52] = {
    0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96,
    1, 9, 17, 25, 33, 41, 49, 57, 65, 73, 81, 89, 97,
    2, 10, 18, 26, 34, 42, 50, 58, 66, 74, 82, 90, 98,
    3, 11, 19, 27, 35, 43, 51, 59, 67, 75, 83, 91, 99,
};

/* Whether `lower` may lie on `upper` in a run. */
inline uint8_t follows(uint8_t upper, uint8_t lower)
{
    const int d = (runCode[upper] >> 1) - (runCode[lower] >> 1);
    return d == 3 || d == 5;
}

/* A column's part of the key when its face-up cards are a run (as the game
   always leaves them), else width 0. At most 20 + 15 bits. */
struct ColumnBits {
    uint64_t bits;
    int width;
};

ColumnBits columnBits(const SolverPosition *p, int c)
{
    const uint8_t *cards = p->columns[c];
    const int n = p->columnCount[c];
    const int down = p->faceDown[c];
    /* face-down cards never move: a column's first card says which column
       of the start it is, and so what lies face down under it */
    ColumnBits b;
    if (down > 0 && down < n) {
        b.bits = (uint32_t)(cards[0] | n << 6 | down << 10 | cards[down] << 14);
        b.width = 20;
    } else {
        b.bits = (uint32_t)(cards[0] | n << 6 | down << 10);
        b.width = 14;
    }
    const int base = down < n ? down : n - 1;
    if (base + 1 >= n)
        return b;
    uint8_t run = 1;
    uint32_t suits = 0;
    for (int r = base + 1; r < n; ++r) {
        run &= follows(cards[r - 1], cards[r]);
        suits = suits << 1 | (runCode[cards[r]] & 1u);
    }
    b.bits |= (uint64_t)(1 | suits << 1) << b.width;
    b.width = run ? b.width + n - base : 0;
    return b;
}

/* Anything but a run: the run's flag 0, then six bits a card. */
void putOtherColumn(KeyBits *k, const SolverPosition *p, int c)
{
    const uint8_t *cards = p->columns[c];
    const int n = p->columnCount[c];
    const int down = p->faceDown[c];
    if (down > 0 && down < n)
        putBits(k, (uint32_t)(cards[0] | n << 6 | down << 10 | cards[down] << 14), 20);
    else
        putBits(k, (uint32_t)(cards[0] | n << 6 | down << 10), 14);
    putBits(k, 0, 1);
    for (int r = (down < n ? down : n - 1) + 1; r < n; ++r)
        putBits(k, cards[r], 6);
}

/* The position without its waste, columns sorted by their first card, the
   face-down cards under a column's first card left out. Each column is its
   first card, its count and its face-down count, then its lowest face-up
   card (when that is not the first) and the cards on it: a run (as the game
   always leaves them) one bit a card, which of the two suits of the other
   colour; anything else six bits a card. Then the deck, as the set of its
   cards' places at the start. Nothing in it is ambiguous, and no key is the
   start of another: two keys whose bytes agree over the length of one are
   the same (remember needs no lengths). At most 3 + 7 * 21 + 52 * 6 + 24
   bits: 61 bytes.

   `known`, when given, holds the columns' parts of a position from which
   this one differs only in columns whose counts differ (a step adds to a
   column or takes from it, never both). */
int encode(const SolverPosition *p, const int8_t *order, int count, uint32_t deck, const uint8_t *knownCounts,
           const ColumnBits *known, uint8_t *key)
{
    KeyBits k = {key, 0, 0};
    putBits(&k, (uint32_t)count, 3);
    for (int i = 0; i < count; ++i) {
        const int c = order[i];
        const ColumnBits b = known && knownCounts[c] == p->columnCount[c] ? known[c] : columnBits(p, c);
        if (b.width == 0) {
            putOtherColumn(&k, p, c);
        } else if (b.width > 24) {
            putBits(&k, (uint32_t)b.bits & 0xffffff, 24);
            putBits(&k, (uint32_t)(b.bits >> 24), b.width - 24);
        } else {
            putBits(&k, (uint32_t)b.bits, b.width);
        }
    }
    putBits(&k, deck & 0xfff, 12);
    putBits(&k, deck >> 12, 12);
    const int bytes = (k.count + 7) / 8;
    /* the rest of the pending bits, then zeros to a whole word for hashKey */
    for (int b = 0; b < 8; ++b)
        k.at[b] = (uint8_t)(k.pending >> (8 * b));
    return (int)(k.at - key) + bytes;
}

/* The columns that hold cards in the key's order, by their first card
   (which stays while a column holds any). Returns their number. */
int sortColumns(const SolverPosition *p, int8_t *order)
{
    int count = 0;
    for (int c = 0; c < 7; ++c) {
        if (p->columnCount[c] == 0)
            continue;
        int at = count++;
        while (at > 0 && p->columns[order[at - 1]][0] > p->columns[c][0]) {
            order[at] = order[at - 1];
            --at;
        }
        order[at] = (int8_t)c;
    }
    return count;
}

/* The deck as the set of its cards' places at the start. */
uint32_t deckSet(const Search *s, const SolverPosition *p)
{
    uint32_t set = 0;
    for (int d = 0; d < p->deckCount; ++d)
        set |= 1u << s->rootIndex[p->deck[d]];
    return set;
}

/* Which columns are empty, one bit each. */
uint32_t emptyColumns(const SolverPosition *p)
{
    uint32_t empty = 0;
    for (int c = 0; c < 7; ++c)
        empty |= (uint32_t)(p->columnCount[c] == 0) << c;
    return empty;
}

/* A step's child as remember wants it, worked out when the steps are
   listed (see lookAhead). Kept at the top of the arena, one a step, below
   the keys' end. */
struct Child {
    uint32_t hash;
    uint8_t length;
    uint8_t won;
    uint8_t key[MAX_KEY];
};

Child *childOf(const Search *s, uint32_t step)
{
    return (Child *)(s->arena + s->arenaSize) - (step + 1);
}

uint32_t slotOf(const Search *s, uint32_t hash)
{
    return (uint32_t)(((uint64_t)hash * s->slotCount) >> 32);
}

/* Stores the key: 1 when it is new, 0 when it was stored already (or there
   is no room left below `top`, which sets outOfMemory). */
uint8_t rememberKey(Search *s, const uint8_t *key, int length, uint32_t h, uint32_t top)
{
    uint32_t slot = slotOf(s, h);
    /* the hash's low bits: its high ones chose the slot */
    const uint32_t tag = s->offsetBits < 32 ? h << s->offsetBits : 0;
    for (;;) {
        const uint32_t value = s->slots[slot];
        if (value == 0)
            break;
        /* a shorter stored key is followed by others' bytes, which is no
           matter: see encode */
        if ((value & ~s->offsetMask) == tag &&
            memcmp(s->arena + (value & s->offsetMask) - 1, key, (size_t)length) == 0)
            return 0;
        if (++slot == s->slotCount)
            slot = 0;
    }
    /* room for the compare to read a whole key past the last one */
    if (s->used >= s->maxUsed || s->arenaUsed + (uint32_t)length + MAX_KEY > top) {
        s->outOfMemory = 1;
        return 0;
    }
    memcpy(s->arena + s->arenaUsed, key, (size_t)length);
    s->slots[slot] = tag | (s->arenaUsed + 1);
    s->arenaUsed += (uint32_t)length;
    s->used += 1;
    return 1;
}

uint8_t remember(Search *s, const SolverPosition *p)
{
    uint8_t key[MAX_KEY];
    int8_t order[7];
    const int count = sortColumns(p, order);
    const int length = encode(p, order, count, deckSet(s, p), 0, 0, key);
    return rememberKey(s, key, length, hashKey(key, length), s->arenaSize);
}

void addStep(Search *s, uint32_t *count, uint8_t kind, int from, int row, int to, int waste, int score)
{
    if (*count >= s->maxSteps) {
        s->outOfMemory = 1;
        return;
    }
    Step *step = &s->steps[(*count)++];
    step->move.kind = kind;
    step->move.from = (int8_t)from;
    step->move.row = (int8_t)row;
    step->move.to = (int8_t)to;
    step->waste = (int8_t)waste;
    step->score = (uint8_t)score;
    step->then.kind = NOTHING;
}

uint8_t fitsUp(const SolverPosition *p, uint8_t card)
{
    return cardRank(card) == p->height[cardSuit(card)];
}

/* The row of column c's run (from row `start` up) that may be dropped on
   column `to`, or -1. Within a run the ranks fall by one, so only the row
   of the rank that column wants can fit. */
inline int rowFitting(const SolverPosition *p, int c, int start, int to)
{
    const uint8_t *cards = p->columns[c];
    const int n = p->columnCount[c];
    const int m = p->columnCount[to];
    if (m == 0)
        return runCode[cards[start]] >> 3 == 12 ? start : -1;
    const uint8_t top = runCode[p->columns[to][m - 1]];
    const int r = start + (runCode[cards[start]] >> 3) - (top >> 3) + 1;
    /* that row has the rank wanted (the run falls by one): left to see are
       the colour and the 15-card column */
    if (r < start || r >= n || m + n - r > 15 || ((top ^ runCode[cards[r]]) & 2) == 0)
        return -1;
    return r;
}

/* A send from column c, and the same send with each waste card that the
   auto-play would then take as well. */
void addSends(Search *s, const SolverPosition *p, int c, uint32_t *count)
{
    const int n = p->columnCount[c];
    const uint8_t top = p->columns[c][n - 1];
    if (!fitsUp(p, top))
        return;
    SolverPosition plain = *p;
    plain.waste = -1;
    SolverMove move = {SOLVER_COLUMN_UP, (int8_t)c, 0, 0};
    solverApplyMove(&plain, &move);
    /* a waste card that does not fit where the plain send ends stays where
       it is: the same send with any such card showing ends the same */
    const int reveals = n - 1 == p->faceDown[c] && n > 1;
    const int score = reveals || n == 1 ? 90 : 70;
    const uint8_t wasteStays = p->waste < 0 || !fitsUp(&plain, p->deck[p->waste]);
    addStep(s, count, SOLVER_COLUMN_UP, c, 0, 0, wasteStays ? STAY : -1, score);
    for (int q = 0; q < p->deckCount; ++q)
        if (fitsUp(&plain, p->deck[q]))
            addStep(s, count, SOLVER_COLUMN_UP, c, 0, 0, q == p->waste ? STAY : q, score - 5);
}

/* A card no other card still needs to be laid on: both suits of the other
   colour are up past the rank below it. */
uint8_t safeUp(const SolverPosition *p, uint8_t card)
{
    const int rank = cardRank(card);
    if (!fitsUp(p, card))
        return 0;
    if (rank <= 1)
        return 1;
    const int colour = cardColour(card);
    for (int suit = 0; suit < 4; ++suit)
        if ((suit + 1) / 3 != colour && p->height[suit] < rank)
            return 0;
    return 1;
}

/* The narrow search sends such a card up before anything else, and tries
   nothing else there. */
uint8_t addSafeSend(Search *s, const SolverPosition *p, uint32_t first, uint32_t *count)
{
    for (int c = 0; c < 7; ++c) {
        const int n = p->columnCount[c];
        if (n > 0 && safeUp(p, p->columns[c][n - 1])) {
            addStep(s, count, SOLVER_COLUMN_UP, c, 0, 0, STAY, 100);
            return 1;
        }
    }
    if (p->waste >= 0 && safeUp(p, p->deck[p->waste])) {
        addStep(s, count, SOLVER_WASTE_UP, 0, 0, 0, STAY, 100);
        return 1;
    }
    (void)first;
    return 0;
}

/* A column's top card (suit, rank r) that fits and that no card still on
   the table can ever be laid on, directly or through others: every card of
   rank r - 2 and below is up, and so are the cards of rank r - 1 of the
   other colour and of its own suit. Only a card brought down from a
   foundation could then be laid on it or on anything laid on it, and every
   such card goes back up with the first send of any line, the auto-play
   taking the lowest first; this card follows them. */
uint8_t sureUp(const SolverPosition *p, uint8_t card)
{
    const int suit = cardSuit(card), rank = cardRank(card);
    if (p->height[suit] != rank)
        return 0;
    for (int other = 0; other < 4; ++other) {
        const int needed = (other + 1) / 3 != cardColour(card) ? rank : rank - 1;
        if (other != suit && p->height[other] < needed)
            return 0;
    }
    return 1;
}

/* The whole search's one sure step: such a card sent up now, the deck
   turned over so that the auto-play takes column tops only, loses no win
   (whatever a line does with it until its first send, the line does as
   well without it), so long as every card that the auto-play then takes is
   such a card in its turn. That send is then the only step tried. */
uint8_t addSureSend(Search *s, const SolverPosition *p, uint32_t *count)
{
    for (int c = 0; c < 7; ++c) {
        const int n = p->columnCount[c];
        if (n == 0 || !sureUp(p, p->columns[c][n - 1]))
            continue;
        /* the auto-play's cards, each taken once it is sure */
        SolverPosition after = *p;
        after.waste = -1;
        after.height[cardSuit(after.columns[c][n - 1])] += 1;
        after.columnCount[c] -= 1;
        if (after.faceDown[c] > 0 && after.faceDown[c] == after.columnCount[c])
            after.faceDown[c] -= 1;
        uint8_t moved = 1, sure = 1;
        while (moved && sure) {
            moved = 0;
            for (int d = 0; d < 7; ++d) {
                const int m = after.columnCount[d];
                if (m == 0)
                    continue;
                const uint8_t top = after.columns[d][m - 1];
                if (cardRank(top) != after.height[cardSuit(top)])
                    continue;
                if (!sureUp(&after, top)) {
                    sure = 0;
                    continue;
                }
                after.height[cardSuit(top)] += 1;
                after.columnCount[d] -= 1;
                if (after.faceDown[d] > 0 && after.faceDown[d] == after.columnCount[d])
                    after.faceDown[d] -= 1;
                moved = 1;
            }
        }
        if (!sure)
            continue;
        const uint8_t wasteStays = p->waste < 0 || !fitsUp(&after, p->deck[p->waste]);
        addStep(s, count, SOLVER_COLUMN_UP, c, 0, 0, wasteStays ? STAY : -1, 100);
        return 1;
    }
    return 0;
}

/* A card brought down onto a column is followed at once by a card laid on
   it (the waste card or a run) or by another card brought down (anywhere).
   Any winning line can be put in that order, so only those pairs are tried,
   as one step. Another move next to it in a line does not touch the card,
   so it can be made before the card comes down; a send takes the card
   straight back up, as if it had never come down (the send ends the same);
   a run lifted with the card on top can be moved first and the card brought
   down onto it there, and the card moved on its own could have come down
   there at once. Each change moves a card brought down later in the line or
   shortens the line, so the reordering ends. An ace brought down is never
   needed: nothing can be laid on it. */
void addThen(Search *s, uint32_t *count, int suit, int to, uint8_t kind, int from, int row, int onto, int waste,
             int score)
{
    const uint32_t at = *count;
    addStep(s, count, SOLVER_FOUNDATION_DOWN, suit, 0, to, STAY, score);
    if (*count == at)
        return;
    Step *step = &s->steps[at];
    step->then.kind = kind;
    step->then.from = (int8_t)from;
    step->then.row = (int8_t)row;
    step->then.to = (int8_t)onto;
    step->thenWaste = (int8_t)waste;
}

void addTakeDowns(Search *s, const SolverPosition *p, uint32_t *count)
{
    for (int suit = 0; suit < 4; ++suit) {
        if (p->height[suit] <= 1)
            continue;
        const uint8_t card = (uint8_t)(suit * 13 + p->height[suit] - 1);
        for (int at = 0; at < 7; ++at) {
            if (!fitsColumn(p, card, 1, at))
                continue;
            SolverPosition down = *p;
            SolverMove move = {SOLVER_FOUNDATION_DOWN, (int8_t)suit, 0, (int8_t)at};
            solverApplyMove(&down, &move);
            for (int q = 0; q < down.deckCount; ++q)
                if (fitsColumn(&down, down.deck[q], 1, at))
                    addThen(s, count, suit, at, SOLVER_WASTE_TO_COLUMN, 0, 0, at, q == down.waste ? STAY : q, 15);
            for (int c = 0; c < 7; ++c) {
                if (c == at || down.columnCount[c] == 0)
                    continue;
                const int r = rowFitting(&down, c, solverRunStart(&down, c), at);
                if (r >= 0)
                    addThen(s, count, suit, at, SOLVER_RUN, c, r, at, STAY, r == down.faceDown[c] && r > 0 ? 20 : 15);
            }
            for (int other = 0; other < 4; ++other) {
                if (down.height[other] <= 1)
                    continue;
                const uint8_t next = (uint8_t)(other * 13 + down.height[other] - 1);
                for (int to = 0; to < 7; ++to)
                    if (fitsColumn(&down, next, 1, to))
                        addThen(s, count, suit, at, SOLVER_FOUNDATION_DOWN, other, 0, to, STAY, 10);
            }
        }
    }
}

/* The card a step moves (for a card brought down, the foundation's top). */
uint8_t cardMoved(const SolverPosition *p, const Step *step)
{
    const SolverMove *m = &step->move;
    switch (m->kind) {
    case SOLVER_RUN:
        return p->columns[m->from][m->row];
    case SOLVER_COLUMN_UP:
        return p->columns[m->from][p->columnCount[m->from] - 1];
    case SOLVER_WASTE_UP:
    case SOLVER_WASTE_TO_COLUMN:
        return p->deck[step->waste == STAY ? p->waste : step->waste];
    default:
        return (uint8_t)(m->from * 13 + p->height[m->from] - 1);
    }
}

/* Another move order, for a narrow search started again: each step's score
   raised by up to RESHUFFLE, by a hash of the order's number, the card
   moved and where it goes, so that one order keeps its preferences for
   the same cards wherever they come up. */
enum { RESHUFFLE = 100 };

void reorderSteps(Search *s, const SolverPosition *p, uint32_t first, uint32_t count)
{
    for (uint32_t i = first; i < count; ++i) {
        Step *step = &s->steps[i];
        uint32_t h = ((uint32_t)step->move.kind << 24 | (uint32_t)cardMoved(p, step) << 8 |
                      (uint32_t)(uint8_t)step->move.to) ^ (s->order * 0x9e3779b1u);
        h *= 0x85ebca6bu;
        h ^= h >> 13;
        h *= 0xc2b2ae35u;
        h ^= h >> 16;
        const uint32_t score = step->score + h % (RESHUFFLE + 1);
        step->score = (uint8_t)(score > 255 ? 255 : score);
    }
}

/* Every step from the position onto the step stack, best first. */
void listSteps(Search *s, const SolverPosition *p, uint32_t first, uint32_t *count)
{
    *count = first;
    if (s->narrow ? addSafeSend(s, p, first, count) : addSureSend(s, p, count))
        return;
    for (int c = 0; c < 7; ++c) {
        const int n = p->columnCount[c];
        if (n == 0)
            continue;
        addSends(s, p, c, count);
        const int start = solverRunStart(p, c);
        for (int to = 0; to < 7; ++to) {
            if (to == c)
                continue;
            const int r = rowFitting(p, c, start, to);
            /* a whole column onto an empty one is the same position */
            if (r < 0 || (r == 0 && p->columnCount[to] == 0))
                continue;
            int score = 30;
            if (r > 0 && r == p->faceDown[c])
                score = 80 + p->faceDown[c];
            else if (r == 0)
                score = 60;
            else if (s->narrow && !fitsUp(p, p->columns[c][r - 1]))
                continue;
            addStep(s, count, SOLVER_RUN, c, r, to, STAY, score);
        }
    }
    /* fitsColumn for one card, as the halved runCode (rank * 4 + colour)
       each column takes: every deck card is asked of every column */
    uint8_t wants[7][2];
    for (int to = 0; to < 7; ++to) {
        const int n = p->columnCount[to];
        const int top = n > 0 ? runCode[p->columns[to][n - 1]] >> 1 : 0;
        wants[to][0] = n == 0 ? 48 : n < 15 && top >= 4 ? (uint8_t)((top & ~1) - 4 + (1 - (top & 1))) : 255;
        wants[to][1] = n == 0 ? 49 : 255;
    }
    for (int q = 0; q < p->deckCount; ++q) {
        const uint8_t card = p->deck[q];
        const uint8_t code = runCode[card] >> 1;
        const int waste = q == p->waste ? STAY : q;
        if (fitsUp(p, card))
            addStep(s, count, SOLVER_WASTE_UP, 0, 0, 0, waste, 75);
        for (int to = 0; to < 7; ++to)
            if (code == wants[to][0] || code == wants[to][1])
                addStep(s, count, SOLVER_WASTE_TO_COLUMN, 0, 0, to, waste, 50);
    }
    if (!s->narrow || s->downs)
        addTakeDowns(s, p, count);
    if (s->order)
        reorderSteps(s, p, first, *count);
    /* best first; equals keep the order they were listed in */
    for (uint32_t i = first + 1; i < *count; ++i) {
        const Step step = s->steps[i];
        uint32_t j = i;
        while (j > first && s->steps[j - 1].score < step.score) {
            s->steps[j] = s->steps[j - 1];
            --j;
        }
        s->steps[j] = step;
    }
}

void makeStep(SolverPosition *p, const Step *step)
{
    if (step->waste != STAY)
        p->waste = step->waste;
    solverApplyMove(p, &step->move);
    if (step->then.kind != NOTHING) {
        if (step->thenWaste != STAY)
            p->waste = step->thenWaste;
        solverApplyMove(p, &step->then);
    }
}

/* Each of the steps first..count's child, its key and hash, and its slot
   asked of the memory at once: most children were stored already, and the
   search then goes through them one after another, so their slots' cache
   misses overlap instead of following each other. Returns 0 when their
   room would reach the keys stored. */
uint8_t lookAhead(Search *s, const SolverPosition *p, uint32_t first, uint32_t count)
{
    if ((uint64_t)count * sizeof(Child) + s->arenaUsed + MAX_KEY > s->arenaSize)
        return 0;
    /* a child's columns keep their order unless one was emptied or filled,
       and its deck unless a card left it */
    int8_t order[7], childOrder[7];
    const int columns = sortColumns(p, order);
    const uint32_t empty = emptyColumns(p), deck = deckSet(s, p);
    ColumnBits known[7];
    for (int c = 0; c < 7; ++c)
        if (p->columnCount[c] > 0)
            known[c] = columnBits(p, c);
    for (uint32_t i = first; i < count; ++i) {
        SolverPosition child = *p;
        makeStep(&child, &s->steps[i]);
        Child *c = childOf(s, i);
        c->won = solverIsWon(&child);
        const uint8_t reordered = emptyColumns(&child) != empty;
        const int childColumns = reordered ? sortColumns(&child, childOrder) : columns;
        c->length = (uint8_t)encode(&child, reordered ? childOrder : order, childColumns,
                                    child.deckCount == p->deckCount ? deck : deckSet(s, &child), p->columnCount, known,
                                    c->key);
        c->hash = hashKey(c->key, c->length);
        __builtin_prefetch(&s->slots[slotOf(s, c->hash)]);
    }
    return 1;
}

/* The turns of the deck from one waste place to another. */
uint32_t turnsBetween(const SolverPosition *p, int from, int to)
{
    const int cycle = p->deckCount + 1;
    return (uint32_t)(((to + 1) - (from + 1) + cycle) % cycle);
}

/* A move of a line, after the turns of the deck that bring the waste to
   `waste`. */
void writeMove(const SolverPosition *p, const SolverMove *move, int waste, SolverMove *line, uint32_t maxLine,
               uint32_t *length, uint8_t *complete)
{
    const uint32_t turns = waste == STAY ? 0 : turnsBetween(p, p->waste, waste);
    for (uint32_t t = 0; t <= turns; ++t) {
        if (*length >= maxLine) {
            *complete = 0;
            return;
        }
        if (t < turns) {
            SolverMove turn = {SOLVER_TURN, 0, 0, 0};
            line[(*length)++] = turn;
        } else {
            line[(*length)++] = *move;
        }
    }
}

void writeLine(const Search *s, uint32_t depth, const Step *last, SolverMove *line, uint32_t maxLine,
               SolverResult *result)
{
    uint32_t length = 0;
    uint8_t complete = 1;
    for (uint32_t d = 0; d <= depth; ++d) {
        SolverPosition p = s->frames[d].position;
        const Step *step = d < depth ? &s->steps[s->frames[d].firstStep + s->frames[d].nextStep - 1] : last;
        writeMove(&p, &step->move, step->waste, line, maxLine, &length, &complete);
        if (step->then.kind != NOTHING) {
            if (step->waste != STAY)
                p.waste = step->waste;
            solverApplyMove(&p, &step->move);
            writeMove(&p, &step->then, step->thenWaste, line, maxLine, &length, &complete);
        }
    }
    result->lineLength = length;
    result->lineComplete = complete;
}

uint32_t elapsed(const Search *s)
{
    return (uint32_t)((double)(clock() - s->start) * 1000.0 / CLOCKS_PER_SEC);
}

/* Carves the one block into the table of positions, their keys, the frames
   and the steps. Returns 0 when the budget is too small for any search. */
uint8_t setUp(Search *s, uint32_t bytes)
{
    if (bytes < (1u << 16))
        return 0;
    /* zeroed by the system as pages are first touched: no clearing up front */
    s->block = (uint8_t *)calloc(bytes, 1);
    if (!s->block)
        return 0;
    s->maxFrames = bytes / 32 / sizeof(Frame);
    s->maxSteps = bytes / 32 / sizeof(Step);
    const uint32_t rest = bytes - s->maxFrames * (uint32_t)sizeof(Frame) - s->maxSteps * (uint32_t)sizeof(Step);
    /* The slots filled to three quarters and keys of KEY_GUESS bytes on
       average (so they run in long searches) run out together. */
    s->slotCount = (uint32_t)((uint64_t)rest * 4 / (16 + 3 * KEY_GUESS));
    s->maxUsed = s->slotCount / 4 * 3;
    s->slots = (uint32_t *)s->block;
    uint8_t *at = s->block + (size_t)s->slotCount * 4;
    s->frames = (Frame *)at;
    at += (size_t)s->maxFrames * sizeof(Frame);
    s->steps = (Step *)at;
    at += (size_t)s->maxSteps * sizeof(Step);
    /* on whole words at both ends, for the children kept at its end */
    at = s->block + (((size_t)(at - s->block) + 7) & ~(size_t)7);
    s->arena = at;
    s->arenaSize = (uint32_t)(bytes - (uint32_t)(at - s->block)) & ~7u;
    /* a slot holds an offset into the arena and as much of the hash as
       fits above it, so that most probes need not look at the key */
    s->offsetBits = 1;
    while (s->offsetBits < 32 && (s->arenaSize >> s->offsetBits) != 0)
        s->offsetBits += 1;
    s->offsetMask = s->offsetBits < 32 ? (1u << s->offsetBits) - 1 : 0xffffffffu;
    s->arenaUsed = 0;
    s->used = 0;
    s->peakFrames = 0;
    s->peakSteps = 0;
    s->outOfMemory = 0;
    return 1;
}

/* Every position forgotten, for a search anew. */
void forget(Search *s)
{
    memset(s->slots, 0, (size_t)s->slotCount * 4);
    s->arenaUsed = 0;
    s->used = 0;
    s->outOfMemory = 0;
}

uint32_t peakBytes(const Search *s)
{
    return s->slotCount * 4 + s->peakFrames * (uint32_t)sizeof(Frame) +
           s->peakSteps * (uint32_t)sizeof(Step) + s->arenaUsed;
}

uint8_t run(Search *s, const SolverPosition *root, SolverMove *line, uint32_t maxLine, SolverResult *result)
{
    if (solverIsWon(root)) {
        result->lineLength = 0;
        result->lineComplete = 1;
        return SOLVER_WON;
    }
    uint32_t depth = 0;
    s->frames[0].position = *root;
    remember(s, root);
    uint32_t count = 0;
    listSteps(s, root, 0, &count);
    if (s->outOfMemory || !lookAhead(s, root, 0, count)) {
        s->outOfMemory = 1;
        return SOLVER_UNKNOWN;
    }
    s->frames[0].firstStep = 0;
    s->frames[0].stepCount = (uint16_t)count;
    s->frames[0].nextStep = 0;
    uint32_t sinceClock = 0;
    for (;;) {
        Frame *frame = &s->frames[depth];
        if (frame->nextStep == frame->stepCount) {
            if (depth == 0)
                return s->outOfMemory ? SOLVER_UNKNOWN : SOLVER_LOST;
            --depth;
            continue;
        }
        const uint32_t at = frame->firstStep + frame->nextStep++;
        const Step *step = &s->steps[at];
        const Child *c = childOf(s, at);
        if (c->won) {
            writeLine(s, depth, step, line, maxLine, result);
            return SOLVER_WON;
        }
        const uint32_t top = s->arenaSize - (frame->firstStep + frame->stepCount) * (uint32_t)sizeof(Child);
        if (!rememberKey(s, c->key, c->length, c->hash, top)) {
            if (s->outOfMemory)
                return SOLVER_UNKNOWN;
            continue;
        }
        result->positions += 1;
        if (s->maxPositions && ++s->positions >= s->maxPositions)
            return SOLVER_UNKNOWN;
        if (s->milliseconds && ++sinceClock == 1024) {
            sinceClock = 0;
            if (elapsed(s) >= s->milliseconds)
                return SOLVER_UNKNOWN;
        }
        if (depth + 1 >= s->maxFrames)
            return SOLVER_UNKNOWN;
        const uint32_t first = frame->firstStep + frame->stepCount;
        Frame *next = &s->frames[depth + 1];
        /* new, so looked at from here on: made again (most children are
           not, and were only encoded) */
        next->position = frame->position;
        makeStep(&next->position, step);
        /* a position in which some card can never go up has no win to lose */
        if (solverChecksFirst && solverStuck(&next->position))
            continue;
        listSteps(s, &next->position, first, &count);
        if (s->outOfMemory)
            return SOLVER_UNKNOWN;
        if (!lookAhead(s, &next->position, first, count)) {
            s->outOfMemory = 1;
            return SOLVER_UNKNOWN;
        }
        next->firstStep = first;
        next->stepCount = (uint16_t)(count - first);
        next->nextStep = 0;
        ++depth;
        if (depth + 1 > s->peakFrames)
            s->peakFrames = depth + 1;
        if (count > s->peakSteps)
            s->peakSteps = count;
    }
}

/* The i-th term (from 1) of Luby's sequence: 1 1 2 1 1 2 4 1 1 2 ... */
uint32_t lubyTerm(uint32_t i)
{
    for (;;) {
        uint32_t k = 1;
        while ((1u << k) - 1 < i)
            ++k;
        if ((1u << k) - 1 == i)
            return 1u << (k - 1);
        i -= (1u << (k - 1)) - 1;
    }
}

/* The first narrow search, started again and again, each time from nothing
   remembered and with another move order, within the positions of Luby's
   sequence times RESTART_UNIT, until it wins, runs out of positions to
   look at, or reaches the limits of its phase. A depth-first search that
   took a wrong turn near the root can spend millions of positions under
   it; another order often wins at once. The moves a narrow search makes
   depend only on the position, so the positions it can reach are the same
   in every order: one that looked at them all hands on, as before. Each
   run's limit is a count of positions, so a limit of positions still gives
   the same verdict on every run. */
enum { RESTART_UNIT = 50000 };

uint8_t runRestarts(Search *s, const SolverPosition *root, SolverMove *line, uint32_t maxLine, SolverResult *result)
{
    const uint32_t limit = s->maxPositions;
    uint8_t verdict = SOLVER_UNKNOWN;
    for (uint32_t i = 1;; ++i) {
        if (i > 1) {
            if (peakBytes(s) > result->peakBytes)
                result->peakBytes = peakBytes(s);
            forget(s);
        }
        s->order = i - 1;
        const uint64_t end = (uint64_t)s->positions + (uint64_t)lubyTerm(i) * RESTART_UNIT;
        s->maxPositions = limit && end >= limit ? limit : end > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)end;
        verdict = run(s, root, line, maxLine, result);
        if (verdict != SOLVER_UNKNOWN || s->outOfMemory || (limit && s->positions >= limit) ||
            (s->milliseconds && elapsed(s) >= s->milliseconds))
            break;
    }
    s->order = 0;
    s->maxPositions = limit;
    return verdict;
}

} // namespace

void solveGame(const Table *table, SolverBudget budget, SolverMove *line, uint32_t maxLine,
               SolverResult *result)
{
    Search s;
    memset(result, 0, sizeof *result);
    result->verdict = SOLVER_UNKNOWN;
    s.start = clock();
    s.positions = 0;
    SolverPosition root;
    solverReadTable(table, &root);
    /* a card that can never go up: lost before any memory is set aside */
    if (solverChecksFirst && solverStuck(&root)) {
        result->verdict = SOLVER_LOST;
        result->milliseconds = elapsed(&s);
        return;
    }
    if (!setUp(&s, budget.bytes))
        return;
    memset(s.rootIndex, 255, sizeof s.rootIndex);
    for (int d = 0; d < root.deckCount; ++d)
        s.rootIndex[root.deck[d]] = (uint8_t)d;
    /* First the narrow search: it finds most wins at once. Then the same
       with cards brought down, for the wins that need those. Only the whole
       search can prove a game lost. Each search's limit counts from the
       start, so a narrow search that ends early hands its time on: a lost
       game's narrow searches mostly end within a tenth of a second, and
       the time they are given is spent only where they keep finding new
       positions, where they win more often than the whole search proves a
       loss. So of the time they have up to four fifths and up to nineteen
       twentieths; of the positions a third and a half, which keeps the
       verdicts at a limit of positions (the tests', the winnable deals')
       as the split left them. The first is started again with other move
       orders (runRestarts), in turns counted in positions. */
    const uint32_t timePart[3][2] = {{4, 5}, {19, 20}, {1, 1}};
    const uint32_t positionPart[3][2] = {{1, 3}, {1, 2}, {1, 1}};
    for (int phase = 0; phase < 3; ++phase) {
        if (phase > 0) {
            if (result->verdict == SOLVER_WON)
                break;
            if (peakBytes(&s) > result->peakBytes)
                result->peakBytes = peakBytes(&s);
            forget(&s);
        }
        s.narrow = phase < 2;
        s.downs = phase == 1;
        const uint32_t *t = timePart[phase], *p = positionPart[phase];
        s.milliseconds = budget.milliseconds ? (uint32_t)(((uint64_t)budget.milliseconds * t[0] + t[1] - 1) / t[1]) : 0;
        s.maxPositions = budget.positions ? (uint32_t)(((uint64_t)budget.positions * p[0] + p[1] - 1) / p[1]) : 0;
        s.order = 0;
        result->verdict = phase == 0 ? runRestarts(&s, &root, line, maxLine, result) : run(&s, &root, line, maxLine, result);
    }
    if (peakBytes(&s) > result->peakBytes)
        result->peakBytes = peakBytes(&s);
    result->milliseconds = elapsed(&s);
    free(s.block);
}
