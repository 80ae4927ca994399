/*
 * Compares the `table` and `cursor` records with the rules of the card layout and puts the first
 * breach into words. The table checks run in a fixed order, cards, columns, foundations, deck,
 * hand: the first bounds the pile counts and rules out bytes that are no card, and the later ones
 * index the piles on that footing. An empty string passes control to the next check, a non-empty
 * one ends the run. The records are only read.
 */
#include "invariants.h"

#include <sstream>

#include "rules.h"

namespace {

const char RANKS[] = "A23456789TJQK";
const char SUITS[] = "HDSC";

bool isFaceUp(const Card &card) { return card.num <= 12; }
bool isFaceDown(const Card &card) { return card.num >= FACE_DOWN && card.num <= FACE_DOWN + 12; }
// Both bytes must be in range: kind 0, as in a zeroed slot, fails although num 0 alone would pass
// as an ace.
bool isCard(const Card &card) { return card.kind >= 1 && card.kind <= 4 && (isFaceUp(card) || isFaceDown(card)); }
int rankOf(const Card &card) { return card.num >= FACE_DOWN ? card.num - FACE_DOWN : card.num; }
// Gives 0..51 for a card, face up or down alike: kind 2 with num 3 is 1 * 13 + 3 = 16. Call it
// only after isCard(), as other bytes could index outside the arrays of Seen.
int indexOf(const Card &card) { return (card.kind - 1) * 13 + rankOf(card); }
// The face-down offset is part of num, so a card turned over is not equal to itself face up.
bool sameCard(const Card &a, const Card &b) { return a.kind == b.kind && a.num == b.num; }

std::string name(const Card &card) { return cardName(card.kind, card.num); }

// A slot of a pile, named only when a fault is told (the check runs after
// every event of a fuzz run: 52 names made each time would be most of it).
struct Slot {
    const char *pile; // "column", "foundation" or "deck"
    int index;        // the column or foundation; -1 for the deck
    int slot;
};

std::string describe(const Slot &at)
{
    std::ostringstream out;
    out << at.pile;
    if (at.index >= 0)
        out << " " << at.index;
    out << " slot " << at.slot;
    return out.str();
}

// Where each of the 52 cards was seen, for the report of a duplicate.
struct Seen {
    int count[52];
    // An entry is unset until the count beside it has left 0, and must not be read before.
    Slot where[52];
};

// Records one sighting of a card and returns the fault it causes, or an empty text. At a second
// sighting the stored place is still that of the first, so the message can name both.
std::string note(Seen &seen, const Card &card, const Slot &where)
{
    if (!isCard(card))
        return describe(where) + " holds " + name(card) + ", which is no card";
    const int i = indexOf(card);
    if (seen.count[i]++ > 0)
        return name(card) + " lies twice: in " + describe(seen.where[i]) + " and in " + describe(where);
    seen.where[i] = where;
    return "";
}

// Walks the live slots of the three kinds of pile, then looks for a card that was never met. The
// hand is not counted: a carried card stays in its pile, so its copy would pass for a duplicate.
// checkHand() compares the two.
std::string checkCards()
{
    Seen seen;
    for (int i = 0; i < 52; ++i)
        seen.count[i] = 0;
    std::ostringstream out;
    for (int c = 0; c < 7; ++c) {
        // Tested before the loop, which would otherwise read past the column's 15 slots; the
        // foundations and the deck are bounded the same way.
        if (table.columnCount[c] > 15) {
            out << "column " << c << " has count " << int(table.columnCount[c]) << " (at most 15)";
            return out.str();
        }
        for (int r = 0; r < table.columnCount[c]; ++r) {
            std::string broken = note(seen, table.columns[c][r], Slot{"column", c, r});
            if (!broken.empty())
                return broken;
        }
    }
    for (int f = 0; f < 4; ++f) {
        if (table.foundationCount[f] > 13) {
            out << "foundation " << f << " has count " << int(table.foundationCount[f]) << " (at most 13)";
            return out.str();
        }
        for (int r = 0; r < table.foundationCount[f]; ++r) {
            std::string broken = note(seen, table.foundations[f][r], Slot{"foundation", f, r});
            if (!broken.empty())
                return broken;
        }
    }
    if (table.deckCount > 24) {
        out << "deckCount is " << int(table.deckCount) << " (at most 24)";
        return out.str();
    }
    for (int d = 0; d < table.deckCount; ++d) {
        std::string broken = note(seen, table.deck[d], Slot{"deck", -1, d});
        if (!broken.empty())
            return broken;
    }
    // Turns an index that was never counted back into a card: 16 gives kind 16 / 13 + 1 = 2 and
    // num 16 % 13 = 3, the 4D.
    for (int i = 0; i < 52; ++i) {
        if (seen.count[i] == 0) {
            Card missing;
            missing.kind = (uint8_t)(i / 13 + 1);
            missing.num = (uint8_t)(i % 13);
            return name(missing) + " lies in no live slot";
        }
    }
    return "";
}

// Goes up from row 0 and remembers whether a face-up card was passed; after that a face-down one
// is a fault. Down, down, up passes, while down, up, down fails at row 2.
std::string checkColumns()
{
    std::ostringstream out;
    for (int c = 0; c < 7; ++c) {
        const int n = table.columnCount[c];
        bool faceUpSeen = false;
        for (int r = 0; r < n; ++r) {
            const Card &card = table.columns[c][r];
            if (isFaceUp(card)) {
                faceUpSeen = true;
            } else if (faceUpSeen) {
                out << "column " << c << " row " << r << ": face-down " << name(card)
                    << " lies on a face-up card";
                return out.str();
            }
        }
        // The loop accepts a column that is face down throughout, so the last card needs its own
        // test. n > 0 keeps the index of an empty column from being -1.
        if (n > 0 && !isFaceUp(table.columns[c][n - 1])) {
            out << "column " << c << ": its top card " << name(table.columns[c][n - 1])
                << " (row " << n - 1 << ") is face down";
            return out.str();
        }
    }
    return "";
}

std::string checkFoundations()
{
    std::ostringstream out;
    for (int f = 0; f < 4; ++f) {
        for (int r = 0; r < table.foundationCount[f]; ++r) {
            const Card &card = table.foundations[f][r];
            // Row r must hold num r, so row 3 takes only a face-up four. The suit is set by the
            // card in row 0, whichever foundation it is.
            if (card.num != r || card.kind != table.foundations[f][0].kind) {
                out << "foundation " << f << " row " << r << " holds " << name(card)
                    << " on " << name(table.foundations[f][0]) << "...: not one suit rising from the ace";
                return out.str();
            }
        }
    }
    return "";
}

std::string checkDeck()
{
    std::ostringstream out;
    for (int d = 0; d < table.deckCount; ++d) {
        if (!isFaceUp(table.deck[d])) {
            out << "deck slot " << d << " holds " << name(table.deck[d]) << " face down";
            return out.str();
        }
    }
    if (table.isDeck > 1 || table.showDeckBack > 1) {
        out << "isDeck " << int(table.isDeck) << " / showDeckBack " << int(table.showDeckBack)
            << " is no flag";
        return out.str();
    }
    // With isDeck set, deckPos is the waste card's index in the deck; checkHand() relies on this
    // bound when it reads deck[deckPos].
    if (table.isDeck && (table.deckPos < 0 || table.deckPos >= table.deckCount)) {
        out << "isDeck is 1 but deckPos " << table.deckPos << " is outside 0.." << int(table.deckCount) - 1;
        return out.str();
    }
    if (!table.isDeck && table.deckPos != 0) {
        out << "isDeck is 0 but deckPos is " << table.deckPos;
        return out.str();
    }
    // The back shows while cards remain beyond the waste card: with 24 cards, deckPos 22 expects
    // it and deckPos 23 does not. With an empty waste one card in the deck is enough.
    const bool backExpected = table.deckCount > 0 && (!table.isDeck || table.deckPos + 1 < table.deckCount);
    if (bool(table.showDeckBack) != backExpected) {
        out << "showDeckBack is " << int(table.showDeckBack) << " with deckCount " << int(table.deckCount)
            << ", isDeck " << int(table.isDeck) << ", deckPos " << table.deckPos;
        return out.str();
    }
    return "";
}

// Works out from moveArea where the carried cards came from and compares the hand with that place:
// a run of a column, the waste card, or the top card of the foundation under the cursor. With
// nothing carried there is no source, and only moveArea is judged.
std::string checkHand()
{
    std::ostringstream out;
    if (cursor.moveArea != AREA_COLUMNS && cursor.moveArea != AREA_WASTE && cursor.moveArea != AREA_FOUNDATIONS) {
        out << "moveArea is " << int(cursor.moveArea);
        return out.str();
    }
    if (table.holding > 1) {
        out << "holding is " << int(table.holding);
        return out.str();
    }
    if (!table.holding) {
        if (cursor.moveArea == AREA_WASTE)
            return "moveArea is AREA_WASTE with no hand carried";
        return "";
    }
    if (table.handCount < 1 || table.handCount > 15) {
        out << "a hand of " << int(table.handCount) << " cards is carried";
        return out.str();
    }
    if (cursor.moveArea == AREA_COLUMNS) {
        const int c = table.holdColumn;
        const int r = table.holdRow;
        if (c < 0 || c > 6) {
            out << "a run is carried from holdColumn " << c;
            return out.str();
        }
        // The run must reach the end of its column: with 9 cards and holdRow 6, handCount has to
        // be 3, and hand[0] to hand[2] are then compared with rows 6 to 8.
        if (r < 0 || r >= table.columnCount[c] || table.handCount != table.columnCount[c] - r) {
            out << "the hand of " << int(table.handCount) << " cards is no copy of column " << c
                << " from row " << r << " (" << int(table.columnCount[c]) << " cards)";
            return out.str();
        }
        for (int i = 0; i < table.handCount; ++i) {
            if (!sameCard(table.hand[i], table.columns[c][r + i])) {
                out << "hand[" << i << "] is " << name(table.hand[i]) << " but column " << c << " row "
                    << r + i << " is " << name(table.columns[c][r + i]);
                return out.str();
            }
        }
        return "";
    }
    if (table.handCount != 1) {
        out << "a hand of " << int(table.handCount) << " cards is carried from the "
            << (cursor.moveArea == AREA_WASTE ? "waste" : "foundations");
        return out.str();
    }
    if (cursor.moveArea == AREA_WASTE) {
        if (!table.isDeck)
            return "the waste card is carried but the waste is empty";
        if (!sameCard(table.hand[0], table.deck[table.deckPos])) {
            out << "the carried waste card is " << name(table.hand[0]) << " but deck[" << table.deckPos
                << "] is " << name(table.deck[table.deckPos]);
            return out.str();
        }
        return "";
    }
    const int f = cursor.foundationCursor;
    // The range is tested here as well because checkCursorInvariants() runs only after the table
    // checks. Refusing a count of 0 keeps the index count - 1 below valid.
    if (f < 0 || f > 3 || table.foundationCount[f] == 0) {
        out << "a foundation card is carried from foundation " << f << ", which is empty or none";
        return out.str();
    }
    if (!sameCard(table.hand[0], table.foundations[f][table.foundationCount[f] - 1])) {
        out << "the carried foundation card is " << name(table.hand[0]) << " but foundation " << f
            << " shows " << name(table.foundations[f][table.foundationCount[f] - 1]);
        return out.str();
    }
    return "";
}

} // namespace

// The unsigned parameters stream as numbers, where a uint8_t would print as a character. Kind 4
// with num 9 gives TC.
std::string cardName(unsigned kind, unsigned num)
{
    std::ostringstream out;
    if (kind >= 1 && kind <= 4 && num <= 12)
        out << RANKS[num] << SUITS[kind - 1];
    else if (kind >= 1 && kind <= 4 && num >= FACE_DOWN && num <= FACE_DOWN + 12)
        out << "#" << RANKS[num - FACE_DOWN] << SUITS[kind - 1];
    else
        out << "nocard(" << kind << "," << num << ")";
    return out.str();
}

std::string checkTableInvariants()
{
    std::string broken = checkCards();
    if (broken.empty())
        broken = checkColumns();
    if (broken.empty())
        broken = checkFoundations();
    if (broken.empty())
        broken = checkDeck();
    if (broken.empty())
        broken = checkHand();
    return broken;
}

// The ranges come first because foundationCursor is then used as an index. While a hand is carried
// the cursor may stand over an empty foundation.
std::string checkCursorInvariants()
{
    std::ostringstream out;
    if (cursor.cursorColumn < 0 || cursor.cursorColumn > 6) {
        out << "cursorColumn is " << cursor.cursorColumn;
        return out.str();
    }
    if (cursor.foundationCursor < 0 || cursor.foundationCursor > 3) {
        out << "foundationCursor is " << cursor.foundationCursor;
        return out.str();
    }
    if (cursor.moveArea == AREA_FOUNDATIONS && !table.holding) {
        if (table.foundationCount[cursor.foundationCursor] == 0) {
            out << "the cursor is on foundation " << cursor.foundationCursor << ", which is empty";
            return out.str();
        }
        if (cursor.cursorRow >= 0) {
            out << "the cursor is on the foundation row with cursorRow " << cursor.cursorRow;
            return out.str();
        }
    }
    return "";
}

std::string checkInvariants()
{
    std::string broken = checkTableInvariants();
    return broken.empty() ? checkCursorInvariants() : broken;
}
