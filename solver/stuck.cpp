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

enum { NONE = 255, RANKS = 0x1fff, KING = 1 << 12 };

/* The cards of one suit of which a fact is true, a bit a rank (the ace
   lowest): the facts of a whole suit are then worked out at once, a round
   of the four suits at a time until nothing more comes true. It runs at
   every position the search looks at, so it is kept quick. */
typedef uint16_t Ranks;

/* The ranks in an unbroken row from the ace: a card goes up only on the
   one below it. */
inline Ranks fromAce(Ranks ranks)
{
    return (Ranks)(((ranks + 1u) & ~(unsigned)ranks) - 1u);
}

/* The other colour's first suit (the two suits of a colour are next to
   each other, red first). */
inline int otherColour(int suit)
{
    return suit < 2 ? 2 : 0;
}

} // namespace

uint8_t solverStuck(const SolverPosition *p)
{
    Ranks column[4] = {0}, deck[4] = {0}, foundation[4] = {0};
    Ranks shown[4] = {0}, up[4] = {0}, left[4] = {0}, laid[4] = {0};
    Ranks clear[4] = {0};         /* nothing lies on it, or what lay on it has left it */
    Ranks onParent[4][2] = {{0}}; /* lies on the card above it in rank of the other colour's first or second suit */
    uint8_t below[52], place[52];
    uint8_t emptied = 0;
    for (int suit = 0; suit < 4; ++suit) {
        foundation[suit] = (Ranks)((1u << p->height[suit]) - 1u);
        up[suit] = foundation[suit];
    }
    for (int d = 0; d < p->deckCount; ++d)
        deck[cardSuit(p->deck[d])] |= (Ranks)(1u << cardRank(p->deck[d]));
    for (int c = 0; c < 7; ++c) {
        const int n = p->columnCount[c];
        if (n == 0)
            emptied |= (uint8_t)(1u << c);
        for (int row = 0; row < n; ++row) {
            const uint8_t card = p->columns[c][row];
            const int suit = cardSuit(card), rank = cardRank(card);
            const Ranks bit = (Ranks)(1u << rank);
            column[suit] |= bit;
            place[card] = (uint8_t)c;
            below[card] = row > 0 ? p->columns[c][row - 1] : (uint8_t)NONE;
            if (row >= p->faceDown[c])
                shown[suit] |= bit;
            if (row + 1 == n)
                clear[suit] |= bit;
            if (row > 0) {
                const uint8_t under = p->columns[c][row - 1];
                const int first = otherColour(suit);
                if (cardRank(under) == rank + 1 && cardSuit(under) == first)
                    onParent[suit][0] |= bit;
                if (cardRank(under) == rank + 1 && cardSuit(under) == first + 1)
                    onParent[suit][1] |= bit;
            }
        }
    }
    for (int suit = 0; suit < 4; ++suit)
        shown[suit] |= (Ranks)(deck[suit] | foundation[suit]);
    for (uint8_t changed = 1; changed;) {
        changed = 0;
        /* could be a column's top; could take a card (not the one it lies on) */
        Ranks top[4], parent[4];
        for (int suit = 0; suit < 4; ++suit)
            top[suit] = (Ranks)((column[suit] & shown[suit] & clear[suit]) | ((deck[suit] | foundation[suit]) & laid[suit]));
        for (int suit = 0; suit < 4; ++suit) {
            const int first = otherColour(suit);
            parent[suit] = (Ranks)((((top[first] >> 1) & ~onParent[suit][0]) | ((top[first + 1] >> 1) & ~onParent[suit][1])) & RANKS);
        }
        for (int suit = 0; suit < 4; ++suit) {
            const Ranks nowUp = fromAce((Ranks)((shown[suit] & (deck[suit] | top[suit])) | up[suit]));
            if (nowUp != up[suit]) {
                up[suit] = nowUp;
                changed = 1;
            }
            /* a deck or foundation card laid on a column; a foundation's
               card only once the one above it is */
            const Ranks order = (Ranks)(~foundation[suit] | (foundation[suit] ^ (foundation[suit] >> 1)) | (laid[suit] >> 1));
            const Ranks lays = (Ranks)((deck[suit] | foundation[suit]) & ~laid[suit] & order &
                                       (parent[suit] | (emptied ? KING : 0)));
            if (lays) {
                laid[suit] |= lays;
                changed = 1;
            }
            /* a column's card lifted off what it lies on: sent up, onto a
               card that takes it, or a king onto another column emptied */
            Ranks king = 0;
            if ((column[suit] & KING) && (emptied & ~(1u << place[suit * 13 + 12])))
                king = KING;
            Ranks leaves = (Ranks)(column[suit] & shown[suit] & ~left[suit] & (up[suit] | parent[suit] | king));
            if (!leaves)
                continue;
            left[suit] |= leaves;
            changed = 1;
            while (leaves) {
                const int rank = __builtin_ctz(leaves);
                leaves &= (Ranks)(leaves - 1);
                const uint8_t card = (uint8_t)(suit * 13 + rank);
                const uint8_t under = below[card];
                /* the card under it turns face up; a row 0 leaves its column empty */
                if (under == NONE) {
                    emptied |= (uint8_t)(1u << place[card]);
                } else {
                    const Ranks bit = (Ranks)(1u << cardRank(under));
                    shown[cardSuit(under)] |= bit;
                    clear[cardSuit(under)] |= bit;
                }
            }
        }
    }
    return (up[0] & up[1] & up[2] & up[3]) != RANKS;
}

uint8_t solverChecksFirst = 1;

