/* Moves in words, for the player and for the command line: "the 7♣ onto
   the 8♥", "turn the deck", "the 4♦ up". */
#include <stdio.h>

#include "solver.h"
#include "solverInternal.h"

namespace {

// Both tables are indexed by the card number's two halves: card 45 has suit 45 / 13 = 3 and rank
// 45 % 13 = 6, which gives "7♣".
const char *const RANKS[13] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
/* in UTF-8 */
const char *const SUITS[4] = {"\xe2\x99\xa5", "\xe2\x99\xa6", "\xe2\x99\xa0", "\xe2\x99\xa3"};

void name(uint8_t card, char *text, uint32_t size)
{
    snprintf(text, size, "the %s%s", RANKS[cardRank(card)], SUITS[cardSuit(card)]);
}

/* What a card lands on: the column's top card, or the empty column. */
void target(const SolverPosition *p, int column, char *text, uint32_t size)
{
    const int n = p->columnCount[column];
    if (n == 0) {
        snprintf(text, size, "the empty column %d", column + 1);
        return;
    }
    name(p->columns[column][n - 1], text, size);
}

} // namespace

// The position must be the one before the move: the moved card is read where it still lies, and
// the target column's top card is the one it will cover. Text longer than size is cut short by
// snprintf.
void solverDescribeMove(const SolverPosition *p, const SolverMove *m, char *text, uint32_t size)
{
    char card[32];
    char onto[48];
    switch (m->kind) {
    case SOLVER_TURN:
        snprintf(text, size, "turn the deck");
        return;
    case SOLVER_RUN: {
        // A run reaches from its row to the column's end: row 6 of a column of 9 moves 3 cards,
        // told as the first "and the 2 cards on it".
        const int cards = p->columnCount[m->from] - m->row;
        name(p->columns[m->from][m->row], card, sizeof card);
        target(p, m->to, onto, sizeof onto);
        if (cards == 1)
            snprintf(text, size, "%s onto %s", card, onto);
        else
            snprintf(text, size, "%s and the %d card%s on it onto %s", card, cards - 1, cards == 2 ? "" : "s",
                     onto);
        return;
    }
    case SOLVER_WASTE_TO_COLUMN:
        name(p->deck[p->waste], card, sizeof card);
        target(p, m->to, onto, sizeof onto);
        snprintf(text, size, "%s from the waste onto %s", card, onto);
        return;
    case SOLVER_WASTE_UP:
        name(p->deck[p->waste], card, sizeof card);
        snprintf(text, size, "%s up from the waste", card);
        return;
    case SOLVER_COLUMN_UP:
        name(p->columns[m->from][p->columnCount[m->from] - 1], card, sizeof card);
        snprintf(text, size, "%s up", card);
        return;
    case SOLVER_FOUNDATION_DOWN:
        // Here from is a suit, not a column. Its height counts the cards already up, so the top
        // one's rank is height - 1: suit 1 at height 4 gives 13 + 3 = 16, the 4♦. The height must
        // be at least 1.
        name((uint8_t)(m->from * 13 + p->height[m->from] - 1), card, sizeof card);
        target(p, m->to, onto, sizeof onto);
        snprintf(text, size, "%s down onto %s", card, onto);
        return;
    default:
        snprintf(text, size, "?");
        return;
    }
}
