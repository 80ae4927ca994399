// The check's facts worked out card by card, one card at a time, as plainly
// as they read: the solver's own check works out a suit at a time, and the
// two must agree on every position (solverStuckTest.cpp).
#include <string.h>

#include "solver.h"
#include "solverInternal.h"
#include "stuckCardByCard.h"

namespace {

enum { NONE = 255, IN_DECK = 7, ON_FOUNDATION = 8 };

struct Reach {
    /* the layout at the start */
    uint8_t place[52];  /* a column, IN_DECK or ON_FOUNDATION */
    uint8_t below[52];  /* the card it lies on in its column, or NONE */
    uint8_t above[52];  /* the card lying on it in its column, or NONE */
    uint8_t height[4];
    /* what can ever happen */
    uint8_t shown[52];  /* face up (deck and foundation cards from the start) */
    uint8_t up[52];
    uint8_t left[52];   /* a column's card lifted off what it lies on, or sent up */
    uint8_t laid[52];   /* a deck or foundation card put on a column */
    uint8_t emptied[7];
};

/* Whether the card could ever be a column's top: a column's card once the
   card lying on it has left it (until then that card lies on it, wherever
   the two are carried), a deck or foundation card once it is laid. */
uint8_t canBeTop(const Reach *r, uint8_t card)
{
    if (r->place[card] >= IN_DECK)
        return r->laid[card];
    return r->shown[card] && (r->above[card] == NONE || r->left[r->above[card]]);
}

/* Whether a card of the rank above in the other colour could take it: not
   the card it lies on, which it is still on. */
uint8_t hasParent(const Reach *r, uint8_t card)
{
    if (cardRank(card) == 12)
        return 0;
    for (int suit = 0; suit < 4; ++suit) {
        if ((suit + 1) / 3 == cardColour(card))
            continue;
        const uint8_t parent = (uint8_t)(suit * 13 + cardRank(card) + 1);
        if (parent != r->below[card] && canBeTop(r, parent))
            return 1;
    }
    return 0;
}

/* Whether a king could go onto an empty column other than `own`. A king
   lies on nothing it could be carried with (no run has a card above a
   king), so until it leaves it is in the column it started in. */
uint8_t emptyColumnBesides(const Reach *r, int own)
{
    for (int c = 0; c < 7; ++c)
        if (c != own && r->emptied[c])
            return 1;
    return 0;
}

void readLayout(const SolverPosition *p, Reach *r)
{
    memset(r, 0, sizeof *r);
    memset(r->below, NONE, sizeof r->below);
    memset(r->above, NONE, sizeof r->above);
    for (int card = 0; card < 52; ++card)
        r->place[card] = IN_DECK;
    for (int suit = 0; suit < 4; ++suit) {
        r->height[suit] = p->height[suit];
        for (int rank = 0; rank < p->height[suit]; ++rank) {
            const int card = suit * 13 + rank;
            r->place[card] = ON_FOUNDATION;
            r->up[card] = 1;
        }
    }
    for (int c = 0; c < 7; ++c) {
        const int n = p->columnCount[c];
        r->emptied[c] = n == 0;
        for (int row = 0; row < n; ++row) {
            const uint8_t card = p->columns[c][row];
            r->place[card] = (uint8_t)c;
            if (row > 0)
                r->below[card] = p->columns[c][row - 1];
            if (row + 1 < n)
                r->above[card] = p->columns[c][row + 1];
        }
    }
    for (int card = 0; card < 52; ++card)
        r->shown[card] = r->place[card] >= IN_DECK;
    for (int c = 0; c < 7; ++c)
        for (int row = p->faceDown[c]; row < p->columnCount[c]; ++row)
            r->shown[p->columns[c][row]] = 1;
}

/* A card sent up: shown, the card below it in its suit up, and a top (the
   waste card or a column's; a deck card can always be turned to). */
uint8_t canGoUp(const Reach *r, uint8_t card)
{
    if (!r->shown[card] || (cardRank(card) > 0 && !r->up[card - 1]))
        return 0;
    return r->place[card] == IN_DECK || canBeTop(r, card);
}

/* A column's card lifted off what it lies on: sent up, or a run from it
   dropped on a card that takes it or (a king) on an empty column. */
uint8_t canLeave(const Reach *r, uint8_t card)
{
    if (!r->shown[card])
        return 0;
    if (r->up[card] || hasParent(r, card))
        return 1;
    return cardRank(card) == 12 && emptyColumnBesides(r, r->place[card]);
}

/* A deck or foundation card put on a column: on a card that takes it or
   (a king) on an empty column; a foundation's card only once the cards
   above it on its foundation have come down, each laid on a column too. */
uint8_t canBeLaid(const Reach *r, uint8_t card)
{
    const int suit = cardSuit(card), rank = cardRank(card);
    if (r->place[card] == ON_FOUNDATION && rank + 1 < r->height[suit] && !r->laid[card + 1])
        return 0;
    if (hasParent(r, card))
        return 1;
    return rank == 12 && emptyColumnBesides(r, NONE);
}

} // namespace


uint8_t stuckCardByCard(const SolverPosition *position)
{
    Reach r;
    readLayout(position, &r);
    for (uint8_t changed = 1; changed;) {
        changed = 0;
        for (uint8_t card = 0; card < 52; ++card) {
            if (!r.up[card] && canGoUp(&r, card)) {
                r.up[card] = 1;
                changed = 1;
            }
            if (r.place[card] >= IN_DECK) {
                if (!r.laid[card] && canBeLaid(&r, card)) {
                    r.laid[card] = 1;
                    changed = 1;
                }
            } else if (!r.left[card] && canLeave(&r, card)) {
                r.left[card] = 1;
                changed = 1;
                /* the card under it turns face up; a row 0 leaves its column empty */
                if (r.below[card] != NONE)
                    r.shown[r.below[card]] = 1;
                else
                    r.emptied[r.place[card]] = 1;
            }
        }
    }
    for (int card = 0; card < 52; ++card)
        if (!r.up[card])
            return 1;
    return 0;
}
