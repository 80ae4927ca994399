#include "words.h"

/* ---- A line being written into the caller's buffer ---- */

WordsLine wordsLine(char *out, size_t size)
{
    WordsLine p;
    p.out = out;
    p.size = size;
    p.length = 0;
    if (size > 0)
        out[0] = 0;
    return p;
}

void wordsAdd(WordsLine &p, const char *text)
{
    while (*text && p.length + 1 < p.size)
        p.out[p.length++] = *text++;
    if (p.size > 0)
        p.out[p.length] = 0;
}

void wordsAddNumber(WordsLine &p, uint32_t n)
{
    char digits[11];
    int i = 10;
    digits[i] = 0;
    do {
        digits[--i] = (char)('0' + n % 10);
        n /= 10;
    } while (n > 0);
    wordsAdd(p, digits + i);
}

/* Small counts as words ("a run of three"), larger ones as digits. */
static void sayCount(WordsLine &p, uint32_t n)
{
    static const char *const names[] = {"no",  "one", "two",   "three", "four", "five",  "six",
                                        "seven", "eight", "nine", "ten", "eleven", "twelve"};
    if (n <= 12)
        wordsAdd(p, names[n]);
    else
        wordsAddNumber(p, n);
}

static size_t finish(const WordsLine &p)
{
    return p.length;
}

/* ---- Cards ---- */

static const char *const RANK_NAMES[] = {"ace", "two", "three", "four", "five", "six", "seven",
                                          "eight", "nine", "ten", "jack", "queen", "king"};
/* by kind: hearts and diamonds are red, spades and clubs black */
static const char *const SUIT_NAMES[] = {"", "hearts", "diamonds", "spades", "clubs"};

static uint8_t isFaceDown(Card card)
{
    return card.num >= FACE_DOWN;
}

static uint8_t isCard(Card card)
{
    return card.kind >= KIND_HEART && card.kind <= KIND_CLUB && card.num % FACE_DOWN < 13;
}

static void sayCard(WordsLine &p, Card card)
{
    if (!isCard(card)) {
        wordsAdd(p, "no card");
    } else if (isFaceDown(card)) {
        wordsAdd(p, "a face-down card");
    } else {
        wordsAdd(p, RANK_NAMES[card.num]);
        wordsAdd(p, " of ");
        wordsAdd(p, SUIT_NAMES[card.kind]);
    }
}

/* "the seven of clubs" */
static void sayTheCard(WordsLine &p, Card card)
{
    if (isCard(card) && !isFaceDown(card))
        wordsAdd(p, "the ");
    sayCard(p, card);
}

size_t wordsOfCard(Card card, char *out, size_t size)
{
    WordsLine p = wordsLine(out, size);
    sayCard(p, card);
    return finish(p);
}

size_t symbolOfCard(Card card, char *out, size_t size)
{
    static const char *const ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    static const char *const suits[] = {"", "\xe2\x99\xa5", "\xe2\x99\xa6", "\xe2\x99\xa0", "\xe2\x99\xa3"};
    WordsLine p = wordsLine(out, size);
    if (!isCard(card) || isFaceDown(card)) {
        wordsAdd(p, "?");
    } else {
        wordsAdd(p, ranks[card.num]);
        wordsAdd(p, suits[card.kind]);
    }
    return finish(p);
}

/* Cards one after the other: "a", "a and b", "a, b and c". */
static void sayCards(WordsLine &p, const Card *cards, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            wordsAdd(p, i + 1 == count ? " and " : ", ");
        sayCard(p, cards[i]);
    }
}

/* A run carried or dropped: in the short form more than two cards as their
   count and ends, "three cards, nine of hearts to seven of clubs". */
static void sayRun(WordsLine &p, const Card *cards, int count, uint8_t form)
{
    if (form == WORDS_LONG || count <= 2) {
        sayCards(p, cards, count);
        return;
    }
    sayCount(p, (uint32_t)count);
    wordsAdd(p, " cards, ");
    sayCard(p, cards[0]);
    wordsAdd(p, " to ");
    sayCard(p, cards[count - 1]);
}

/* ---- Places ---- */

static void sayColumnName(WordsLine &p, int column)
{
    wordsAdd(p, "column ");
    wordsAddNumber(p, (uint32_t)(column + 1));
}

static void sayFoundationName(WordsLine &p, int foundation)
{
    wordsAdd(p, "foundation ");
    wordsAddNumber(p, (uint32_t)(foundation + 1));
}

static int faceDownCount(const Table &t, int column)
{
    int n = 0;
    while (n < t.columnCount[column] && isFaceDown(t.columns[column][n]))
        ++n;
    return n;
}

/* The lowest row from which the cards to the top alternate in colour and
   fall by one rank: the longest run that could be lifted. */
static int runStart(const Table &t, int column)
{
    const Card *cards = t.columns[column];
    int row = t.columnCount[column] - 1;
    while (row > 0 && !isFaceDown(cards[row - 1]) && cards[row - 1].num == cards[row].num + 1 &&
           cards[row - 1].kind / 3 != cards[row].kind / 3)
        --row;
    return row;
}

static void sayFaceDownCount(WordsLine &p, int count)
{
    sayCount(p, (uint32_t)count);
    wordsAdd(p, count == 1 ? " card face down" : " cards face down");
}

static void sayStockCount(WordsLine &p, const Table &t)
{
    const int stock = t.isDeck ? t.deckCount - t.deckPos - 1 : t.deckCount;
    if (stock <= 0) {
        wordsAdd(p, "the stock empty");
        return;
    }
    wordsAddNumber(p, (uint32_t)stock);
    wordsAdd(p, " in the stock");
}

/* A face-up card of a column and where it lies in the column's run. With
   `named` the column was just reached: a top card also says its run. */
static void sayFaceUpCard(WordsLine &p, const Table &t, int column, int row, uint8_t named)
{
    const int top = t.columnCount[column] - 1;
    const int start = runStart(t, column);
    const Card *cards = t.columns[column];
    sayCard(p, cards[row]);
    if (row == top && start < top && named) {
        wordsAdd(p, ", on a run of ");
        sayCount(p, (uint32_t)(top - start + 1));
        wordsAdd(p, " from ");
        sayTheCard(p, cards[start]);
    } else if (row < top && row >= start) {
        wordsAdd(p, ", a run of ");
        sayCount(p, (uint32_t)(top - row + 1));
        wordsAdd(p, " to ");
        sayTheCard(p, cards[top]);
    } else if (row < top) {
        wordsAdd(p, ", under ");
        sayCount(p, (uint32_t)(top - row));
        wordsAdd(p, top - row == 1 ? " card, not a run" : " cards, not a run");
    }
}

/* The column under the cursor at `row`; `named` puts the column first. */
static void sayColumnPlace(WordsLine &p, const Table &t, int column, int row, uint8_t form, uint8_t named)
{
    const int count = t.columnCount[column];
    const Card *cards = t.columns[column];
    if (named)
        sayColumnName(p, column);
    if (count == 0) {
        wordsAdd(p, named ? ": empty" : "empty");
        return;
    }
    const int down = faceDownCount(t, column);
    if (row < 0 || row >= count) {
        /* the cursor stands off the cards (after a turn from the foundation
           row): nothing can be lifted, the top card can still go up */
        wordsAdd(p, row < 0 ? (named ? ", above its cards: " : "above the cards: ")
                       : (named ? ", below its cards: " : "below the cards: "));
        sayCard(p, cards[count - 1]);
        wordsAdd(p, " on top");
    } else if (row < down) {
        wordsAdd(p, named ? ": face-down card " : "face-down card ");
        wordsAddNumber(p, (uint32_t)(row + 1));
        wordsAdd(p, " of ");
        wordsAddNumber(p, (uint32_t)down);
        if (form == WORDS_LONG && down < count) {
            wordsAdd(p, "; face up below: ");
            sayRun(p, cards + down, count - down, WORDS_SHORT);
        }
        return;
    } else {
        if (named)
            wordsAdd(p, ": ");
        sayFaceUpCard(p, t, column, row, named);
        if (form == WORDS_LONG && row < count - 1) {
            wordsAdd(p, "; below it: ");
            sayCards(p, cards + row + 1, count - row - 1);
        }
    }
    if (form == WORDS_LONG) {
        wordsAdd(p, "; ");
        sayFaceDownCount(p, down);
    }
}

static void sayFoundationPlace(WordsLine &p, const Table &t, int foundation, uint8_t form)
{
    const int count = t.foundationCount[foundation];
    sayFoundationName(p, foundation);
    if (count == 0) {
        wordsAdd(p, ": empty");
        return;
    }
    const Card topCard = t.foundations[foundation][count - 1];
    wordsAdd(p, ": ");
    sayCard(p, topCard);
    if (form != WORDS_LONG)
        return;
    if (count == 13) {
        wordsAdd(p, "; complete");
    } else {
        Card next = topCard;
        next.num = (uint8_t)count;
        wordsAdd(p, "; ");
        sayCard(p, next);
        wordsAdd(p, " next");
    }
}

static void sayWaste(WordsLine &p, const Table &t, uint8_t form, uint8_t withStock)
{
    wordsAdd(p, "the waste: ");
    if (t.isDeck && t.deckPos >= 0 && t.deckPos < t.deckCount)
        sayCard(p, t.deck[t.deckPos]);
    else
        wordsAdd(p, "empty");
    if (form == WORDS_LONG && t.isDeck && t.deckPos > 0) {
        wordsAdd(p, ", ");
        wordsAddNumber(p, (uint32_t)t.deckPos);
        wordsAdd(p, " under it");
    }
    if (withStock) {
        wordsAdd(p, ", ");
        sayStockCount(p, t);
    }
}

size_t wordsOfWaste(const Table &t, uint8_t form, char *out, size_t size)
{
    WordsLine p = wordsLine(out, size);
    sayWaste(p, t, form, 1);
    return finish(p);
}

/* ---- The carried hand ---- */

/* 1 takes, 0 refuses, -1 unknown: the game's drop rule decides, and it reads
   the game's own records, so only those can be asked. */
static int dropVerdict(const Table &t, const Cursor &c)
{
    if (&t != &table || &c != &cursor)
        return -1;
    return dropHand((uint8_t)c.cursorColumn, 0);
}

/* The column under a carried hand and whether it takes the hand. */
static void sayCarryTarget(WordsLine &p, const Table &t, const Cursor &c)
{
    const int column = c.cursorColumn;
    const uint8_t many = t.handCount > 1;
    sayColumnName(p, column);
    wordsAdd(p, ", ");
    if (t.columnCount[column] == 0)
        wordsAdd(p, "empty");
    else
        sayCard(p, t.columns[column][t.columnCount[column] - 1]);
    if (c.moveArea == AREA_COLUMNS && column == t.holdColumn) {
        wordsAdd(p, many ? ", where they came from" : ", where it came from");
        return;
    }
    const int verdict = dropVerdict(t, c);
    if (verdict == 1)
        wordsAdd(p, many ? ", takes them" : ", takes it");
    else if (verdict == 0)
        wordsAdd(p, many ? ", does not take them" : ", does not take it");
}

static void sayCarry(WordsLine &p, const Table &t, const Cursor &c, uint8_t form)
{
    wordsAdd(p, "carrying ");
    sayRun(p, t.hand, t.handCount, form);
    if (form == WORDS_LONG) {
        if (c.moveArea == AREA_WASTE) {
            wordsAdd(p, " from the waste");
        } else if (c.moveArea == AREA_FOUNDATIONS) {
            wordsAdd(p, " from ");
            sayFoundationName(p, c.foundationCursor);
        } else {
            wordsAdd(p, " from ");
            sayColumnName(p, t.holdColumn);
        }
    }
    wordsAdd(p, "; ");
    sayCarryTarget(p, t, c);
}

size_t wordsOfCarry(const Table &t, const Cursor &c, uint8_t form, char *out, size_t size)
{
    WordsLine p = wordsLine(out, size);
    if (t.holding && t.handCount > 0)
        sayCarry(p, t, c, form);
    return finish(p);
}

static void sayPlace(WordsLine &p, const Table &t, const Cursor &c, uint8_t form)
{
    if (t.holding && t.handCount > 0)
        sayCarry(p, t, c, form);
    else if (c.moveArea == AREA_FOUNDATIONS)
        sayFoundationPlace(p, t, c.foundationCursor, form);
    else if (c.moveArea == AREA_WASTE)
        sayWaste(p, t, form, 1);
    else
        sayColumnPlace(p, t, c.cursorColumn, c.cursorRow, form, 1);
}

size_t wordsOfPlace(const Table &t, const Cursor &c, uint8_t form, char *out, size_t size)
{
    WordsLine p = wordsLine(out, size);
    sayPlace(p, t, c, form);
    return finish(p);
}

/* ---- Cursor moves ---- */

static uint8_t onLiveRow(const Table &t, const Cursor &c)
{
    return c.moveArea == AREA_COLUMNS && c.cursorRow >= 0 && c.cursorRow < t.columnCount[c.cursorColumn];
}

static void sayMove(WordsLine &p, const Table &t, const Cursor &before, const Cursor &after, uint8_t form)
{
    if (t.holding && t.handCount > 0) {
        if (before.cursorColumn != after.cursorColumn)
            sayCarryTarget(p, t, after);
        else
            sayCarry(p, t, after, form);
        return;
    }
    if (onLiveRow(t, before) && onLiveRow(t, after) && before.cursorColumn == after.cursorColumn &&
        before.cursorRow != after.cursorRow) {
        sayColumnPlace(p, t, after.cursorColumn, after.cursorRow, form, 0);
        return;
    }
    sayPlace(p, t, after, form);
}

size_t wordsOfMove(const Table &t, const Cursor &before, const Cursor &after, uint8_t form, char *out,
                   size_t size)
{
    WordsLine p = wordsLine(out, size);
    sayMove(p, t, before, after, form);
    return finish(p);
}

/* ---- Steps ---- */

static uint8_t sameCard(Card a, Card b)
{
    return a.kind == b.kind && a.num == b.num;
}

static uint8_t samePile(const Card *a, int countA, const Card *b, int countB)
{
    if (countA != countB)
        return 0;
    for (int i = 0; i < countA; ++i)
        if (!sameCard(a[i], b[i]))
            return 0;
    return 1;
}

/* The columns and foundations hold the same cards with the same faces. */
static uint8_t samePiles(const Table &a, const Table &b)
{
    for (int column = 0; column < NUM_COLUMNS; ++column)
        if (!samePile(a.columns[column], a.columnCount[column], b.columns[column], b.columnCount[column]))
            return 0;
    for (int f = 0; f < 4; ++f)
        if (!samePile(a.foundations[f], a.foundationCount[f], b.foundations[f], b.foundationCount[f]))
            return 0;
    return 1;
}

static uint8_t sameWaste(const Table &a, const Table &b)
{
    return a.isDeck == b.isDeck && (!a.isDeck || a.deckPos == b.deckPos);
}

static uint8_t sameCursor(const Cursor &a, const Cursor &b)
{
    return a.cursorColumn == b.cursorColumn && a.cursorRow == b.cursorRow && a.moveArea == b.moveArea &&
           a.foundationCursor == b.foundationCursor;
}

static int foundationTotal(const Table &t)
{
    int total = 0;
    for (int f = 0; f < 4; ++f)
        total += t.foundationCount[f];
    return total;
}

/* "; the four of hearts turned up", for every card turned face up. */
static void sayTurnedUp(WordsLine &p, const Table &before, const Table &after, uint8_t form)
{
    for (int column = 0; column < NUM_COLUMNS; ++column) {
        const int rows = before.columnCount[column] < after.columnCount[column] ? before.columnCount[column]
                                                                                : after.columnCount[column];
        for (int row = 0; row < rows; ++row) {
            const Card was = before.columns[column][row];
            const Card now = after.columns[column][row];
            if (!isFaceDown(was) || isFaceDown(now))
                continue;
            wordsAdd(p, "; ");
            sayTheCard(p, now);
            wordsAdd(p, " turned up");
            if (form == WORDS_LONG) {
                wordsAdd(p, " in ");
                sayColumnName(p, column);
                wordsAdd(p, ", ");
                sayFaceDownCount(p, faceDownCount(after, column));
            }
        }
    }
}

/* Where a card lay before a step: " from column 2", " from the waste". */
static void saySource(WordsLine &p, const Table &before, Card card)
{
    for (int column = 0; column < NUM_COLUMNS; ++column)
        for (int row = 0; row < before.columnCount[column]; ++row)
            if (sameCard(before.columns[column][row], card)) {
                wordsAdd(p, " from ");
                sayColumnName(p, column);
                return;
            }
    wordsAdd(p, " from the waste");
}

struct SentCard {
    Card card;
    int8_t foundation;
};

/* The card the player sent: the top of the column under the cursor, or the
   carried waste card. */
static uint8_t isSentByPlayer(const Table &before, const Cursor &c, Card card)
{
    if (c.moveArea == AREA_WASTE)
        return before.isDeck && sameCard(before.deck[before.deckPos], card);
    const int count = before.columnCount[c.cursorColumn];
    return c.moveArea == AREA_COLUMNS && count > 0 && sameCard(before.columns[c.cursorColumn][count - 1], card);
}

/* Orders the cards that went up as they could have gone: the player's card
   first, then by rank (a card goes up only after the one below it), then by
   foundation. */
static uint8_t goesBefore(const SentCard &a, uint8_t aFirst, const SentCard &b, uint8_t bFirst)
{
    if (aFirst != bFirst)
        return aFirst;
    if (a.card.num != b.card.num)
        return a.card.num < b.card.num;
    return a.foundation < b.foundation;
}

static void saySentUp(WordsLine &p, const Table &before, const Cursor &c, const Table &after, uint8_t form)
{
    SentCard sent[52];
    uint8_t first[52];
    int count = 0;
    for (int f = 0; f < 4; ++f)
        for (int row = before.foundationCount[f]; row < after.foundationCount[f]; ++row) {
            SentCard s;
            s.card = after.foundations[f][row];
            s.foundation = (int8_t)f;
            const uint8_t mine = isSentByPlayer(before, c, s.card);
            int at = count++;
            while (at > 0 && goesBefore(s, mine, sent[at - 1], first[at - 1])) {
                sent[at] = sent[at - 1];
                first[at] = first[at - 1];
                --at;
            }
            sent[at] = s;
            first[at] = mine;
        }
    wordsAdd(p, "sent up: ");
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            wordsAdd(p, ", ");
        sayCard(p, sent[i].card);
        if (form == WORDS_LONG)
            saySource(p, before, sent[i].card);
    }
}

/* The column that the step put cards on, or -1. */
static int grownColumn(const Table &before, const Table &after)
{
    for (int column = 0; column < NUM_COLUMNS; ++column)
        if (after.columnCount[column] > before.columnCount[column])
            return column;
    return -1;
}

static int shrunkFoundation(const Table &before, const Table &after)
{
    for (int f = 0; f < 4; ++f)
        if (after.foundationCount[f] < before.foundationCount[f])
            return f;
    return -1;
}

static int shrunkColumn(const Table &before, const Table &after)
{
    for (int column = 0; column < NUM_COLUMNS; ++column)
        if (after.columnCount[column] < before.columnCount[column])
            return column;
    return -1;
}

/* "the seven of clubs" or "empty column 5": what cards were put on. */
static void sayDropTarget(WordsLine &p, const Table &before, int column, uint8_t form)
{
    const int count = before.columnCount[column];
    if (count == 0) {
        wordsAdd(p, "empty ");
        sayColumnName(p, column);
        return;
    }
    sayTheCard(p, before.columns[column][count - 1]);
    if (form == WORDS_LONG) {
        wordsAdd(p, " in ");
        sayColumnName(p, column);
    }
}

static void sayDropped(WordsLine &p, const Table &before, const Table &after, int target, uint8_t form)
{
    const Card *moved = after.columns[target] + before.columnCount[target];
    const int movedCount = after.columnCount[target] - before.columnCount[target];
    const int foundation = shrunkFoundation(before, after);
    const uint8_t fromWaste = after.deckCount < before.deckCount;
    if (foundation >= 0) {
        wordsAdd(p, "taken down: ");
        sayCards(p, moved, movedCount);
        if (form == WORDS_LONG) {
            wordsAdd(p, " from ");
            sayFoundationName(p, foundation);
        }
        wordsAdd(p, ", on ");
    } else {
        wordsAdd(p, "dropped ");
        if (form == WORDS_LONG) {
            sayCards(p, moved, movedCount);
            if (fromWaste) {
                wordsAdd(p, " from the waste");
            } else if (shrunkColumn(before, after) >= 0) {
                wordsAdd(p, " from ");
                sayColumnName(p, shrunkColumn(before, after));
            }
            wordsAdd(p, " ");
        }
        wordsAdd(p, "on ");
    }
    sayDropTarget(p, before, target, form);
    sayTurnedUp(p, before, after, form);
    if (fromWaste) {
        wordsAdd(p, "; ");
        sayWaste(p, after, form, form == WORDS_LONG);
    }
}

static void sayTurned(WordsLine &p, const Table &after, uint8_t form)
{
    const int stock = after.isDeck ? after.deckCount - after.deckPos - 1 : after.deckCount;
    if (!after.isDeck) {
        wordsAdd(p, "the stock starts over");
    } else {
        wordsAdd(p, "turned: ");
        sayCard(p, after.deck[after.deckPos]);
    }
    if (form == WORDS_LONG || stock == 0) {
        wordsAdd(p, ", ");
        sayStockCount(p, after);
    }
}

static void sayStep(WordsLine &p, const Table &before, const Cursor &beforeCursor, const Table &after,
                    const Cursor &afterCursor, uint8_t form)
{
    if (foundationTotal(after) > foundationTotal(before)) {
        saySentUp(p, before, beforeCursor, after, form);
        sayTurnedUp(p, before, after, form);
        if (after.deckCount < before.deckCount) {
            wordsAdd(p, "; ");
            sayWaste(p, after, form, form == WORDS_LONG);
        }
        return;
    }
    const int target = grownColumn(before, after);
    if (target >= 0) {
        sayDropped(p, before, after, target, form);
        return;
    }
    if (!samePiles(before, after) || before.deckCount != after.deckCount) {
        /* no single move of the game: told by where the cursor now is */
        sayPlace(p, after, afterCursor, form);
        return;
    }
    if (!sameWaste(before, after)) {
        sayTurned(p, after, form);
        return;
    }
    const uint8_t carriedBefore = before.holding && before.handCount > 0;
    const uint8_t carriedAfter = after.holding && after.handCount > 0;
    if (carriedBefore && !carriedAfter) {
        wordsAdd(p, "put back; ");
        sayPlace(p, after, afterCursor, WORDS_SHORT);
    } else if (!carriedBefore && carriedAfter) {
        sayCarry(p, after, afterCursor, form);
    } else if (!sameCursor(beforeCursor, afterCursor)) {
        sayMove(p, after, beforeCursor, afterCursor, form);
    }
}

size_t wordsOfStep(const Table &beforeTable, const Cursor &beforeCursor, const Table &afterTable,
                   const Cursor &afterCursor, uint8_t form, char *out, size_t size)
{
    WordsLine p = wordsLine(out, size);
    sayStep(p, beforeTable, beforeCursor, afterTable, afterCursor, form);
    return finish(p);
}

size_t wordsOfWin(uint32_t moves, uint32_t seconds, char *out, size_t size)
{
    WordsLine p = wordsLine(out, size);
    wordsAdd(p, "won in ");
    wordsAddNumber(p, moves);
    wordsAdd(p, moves == 1 ? " move, " : " moves, ");
    const uint32_t hours = seconds / 3600;
    const uint32_t minutes = seconds / 60 % 60;
    if (hours > 0) {
        wordsAddNumber(p, hours);
        wordsAdd(p, minutes < 10 ? ":0" : ":");
    }
    wordsAddNumber(p, minutes);
    wordsAdd(p, seconds % 60 < 10 ? ":0" : ":");
    wordsAddNumber(p, seconds % 60);
    return finish(p);
}

/* ---- The whole table ---- */

static void sayFoundations(WordsLine &p, const Table &t)
{
    if (foundationTotal(t) == 0) {
        wordsAdd(p, "foundations: all empty");
        return;
    }
    wordsAdd(p, "foundations: ");
    for (int f = 0; f < 4; ++f) {
        if (f > 0)
            wordsAdd(p, ", ");
        if (t.foundationCount[f] == 0)
            wordsAdd(p, "empty");
        else
            sayCard(p, t.foundations[f][t.foundationCount[f] - 1]);
    }
}

/* A column read whole: its face-up cards, then how many lie face down. */
static void sayWholeColumn(WordsLine &p, const Table &t, int column, uint8_t form)
{
    const int count = t.columnCount[column];
    const int down = faceDownCount(t, column);
    sayColumnName(p, column);
    if (count == 0) {
        wordsAdd(p, ": empty");
        return;
    }
    wordsAdd(p, ": ");
    sayRun(p, t.columns[column] + down, count - down, form);
    if (down > 0) {
        wordsAdd(p, "; ");
        sayFaceDownCount(p, down);
    }
}

size_t wordsOfTable(const Table &t, uint8_t form, char *out, size_t size)
{
    WordsLine p = wordsLine(out, size);
    sayWaste(p, t, form, 1);
    wordsAdd(p, ". ");
    sayFoundations(p, t);
    for (int column = 0; column < NUM_COLUMNS; ++column) {
        wordsAdd(p, ". ");
        sayWholeColumn(p, t, column, form);
    }
    wordsAdd(p, ".");
    return finish(p);
}
