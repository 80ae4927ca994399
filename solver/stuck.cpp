/* Proved lost before the search: a game in which some card can never go up,
   found by following what can ever happen rather than what happens in
   order. Each fact below (a card shown, a card up, a card lifted off the
   card it lay on, a card laid on a column, a column emptied) is written down
   once a line could make it true, judged only by facts written down before
   it; once true it stays true. Every condition asked is one the real event
   cannot happen without, so every event of every line is written down in
   turn: a card never written up is one that no line sends up, and the game
   is lost. docs/solver.md ("Proved lost before the search") has the
   argument in full. */
#include "solver.h"
#include "solverInternal.h"

namespace {

enum { NONE = 255 };

/* The cards of which a fact is true, a bit a card: suit s's ranks (the ace
   lowest) in bits 16 s to 16 s + 12, so that one operation works out a fact
   for every card at once, in rounds until nothing more comes true. It runs
   at every position the search looks at, so it is kept quick. */
typedef uint64_t Cards;

const Cards RANKS = (Cards)0x1fff1fffu << 32 | 0x1fff1fffu;
const Cards ACES = (Cards)0x00010001u << 32 | 0x00010001u;
const Cards KINGS = ACES << 12;

inline Cards bitOf(uint8_t card)
{
    return (Cards)1 << (16 * cardSuit(card) + cardRank(card));
}

inline uint8_t cardAt(int bit)
{
    return (uint8_t)(bit / 16 * 13 + bit % 16);
}

/* Each suit's ranks in an unbroken row from the ace (a card goes up only on
   the one below it): adding one to each suit's ranks carries through that
   row and stops at its first gap, inside the suit. */
inline Cards fromAce(Cards cards)
{
    return ((cards + ACES) & ~cards) - ACES;
}

/* For each suit, the suit's cards of the other colour's first (0) or second
   (1) suit: red first, so hearts and diamonds take the black suits' cards
   and the black suits the red ones. */
inline Cards otherColour(Cards cards, int second)
{
    const Cards a = (cards >> (second ? 16 : 0)) & 0xffff, b = (cards >> (second ? 48 : 32)) & 0xffff;
    return b | b << 16 | a << 32 | a << 48;
}

/* The column's kings that another column emptied could take. */
inline Cards kingsFree(Cards column, const uint8_t *place, uint8_t emptied)
{
    Cards kings = 0;
    for (int suit = 0; suit < 4; ++suit) {
        const uint8_t king = (uint8_t)(suit * 13 + 12);
        if ((column & bitOf(king)) && (emptied & ~(1u << place[king])))
            kings |= bitOf(king);
    }
    return kings;
}

} // namespace

uint8_t solverStuck(const SolverPosition *p)
{
    Cards column = 0, deck = 0, foundation = 0, shown = 0, clear = 0, onFirst = 0, onSecond = 0;
    uint8_t below[52], place[52];
    uint8_t emptied = 0;
    for (int suit = 0; suit < 4; ++suit)
        foundation |= (Cards)((1u << p->height[suit]) - 1u) << (16 * suit);
    for (int d = 0; d < p->deckCount; ++d)
        deck |= bitOf(p->deck[d]);
    for (int c = 0; c < 7; ++c) {
        const int n = p->columnCount[c];
        if (n == 0)
            emptied |= (uint8_t)(1u << c);
        for (int row = 0; row < n; ++row) {
            const uint8_t card = p->columns[c][row];
            const Cards bit = bitOf(card);
            column |= bit;
            place[card] = (uint8_t)c;
            below[card] = row > 0 ? p->columns[c][row - 1] : (uint8_t)NONE;
            if (row >= p->faceDown[c])
                shown |= bit;
            if (row + 1 == n)
                clear |= bit;
            if (row > 0) {
                const uint8_t under = p->columns[c][row - 1];
                if (cardRank(under) == cardRank(card) + 1 && cardColour(under) != cardColour(card)) {
                    if (cardSuit(under) % 2 == 0)
                        onFirst |= bit;
                    else
                        onSecond |= bit;
                }
            }
        }
    }
    const Cards loose = deck | foundation;
    shown |= loose;
    Cards up = foundation, left = 0, laid = 0, kings = kingsFree(column, place, emptied);
    for (;;) {
        /* could be a column's top; could take a card (not the one it lies on) */
        const Cards top = (column & shown & clear) | (loose & laid);
        const Cards parent = ((((otherColour(top, 0) >> 1) & ~onFirst) | ((otherColour(top, 1) >> 1) & ~onSecond))) & RANKS;
        const Cards nowUp = fromAce((shown & (deck | top)) | up);
        const Cards order = ~foundation | (foundation ^ (foundation >> 1)) | (laid >> 1);
        /* a deck or foundation card laid on a column; a foundation's card
           only once the one above it is */
        const Cards lays = loose & ~laid & order & (parent | (emptied ? KINGS : 0));
        /* a column's card lifted off what it lies on: sent up, onto a card
           that takes it, or a king onto another column emptied */
        Cards leaves = column & shown & ~left & (nowUp | parent | kings);
        if (nowUp == up && !lays && !leaves)
            break;
        up = nowUp;
        laid |= lays;
        left |= leaves;
        uint8_t emptiedMore = 0;
        while (leaves) {
            const uint8_t card = cardAt(__builtin_ctzll(leaves));
            leaves &= leaves - 1;
            /* the card under it turns face up; a row 0 leaves its column empty */
            const uint8_t under = below[card];
            if (under == NONE) {
                emptied |= (uint8_t)(1u << place[card]);
                emptiedMore = 1;
            } else {
                shown |= bitOf(under);
                clear |= bitOf(under);
            }
        }
        if (emptiedMore)
            kings = kingsFree(column, place, emptied);
    }
    return up != RANKS;
}

uint8_t solverChecksFirst = 1;
