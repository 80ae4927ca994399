// The invariants of the table and the cursor as they hold between two
// handled events. Each check returns a readable description of the first
// broken invariant, or an empty string when all of them hold, so that a test
// can write EXPECT_EQ("", checkInvariants()).
//
// Self-contained: reads only the process-wide `table` and `cursor` records.
#pragma once

#include <string>

// Every card in exactly one live slot, counts in bounds, foundations built
// by suit from the ace, face-down cards only under face-up ones with each
// non-empty column's top card face up, the deck face up, the relations of
// isDeck, deckPos and showDeckBack, moveArea AREA_WASTE only while the waste
// card is carried, and a carried hand an exact copy of its source.
std::string checkTableInvariants();

// cursorColumn 0..6, foundationCursor 0..3, and on the foundation row with no
// hand carried: a negative row over a foundation that holds cards.
std::string checkCursorInvariants();

// Both of the above, the table first.
std::string checkInvariants();

// A card as text: "QH" for the queen of hearts, "#5S" while face down,
// "nocard(k,n)" for bytes that are no card.
std::string cardName(unsigned kind, unsigned num);
