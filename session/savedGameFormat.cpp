/* The file, all numbers little-endian:

     bytes 0..7    "KLONDIKE"
     8..9          the format's version, 2 (1: the same without the deals)
     10..13        the deal number
     14..17        the moves (the steps that stand)
     18..21        the seconds played so far
     22..23        the steps that can be undone
     24..25        the steps that can be redone
     26..          the table and cursor now, then each step, the oldest
                   first: the moment it began, the moment it left, then
                   whether it is a new deal (0 or 1), the game it left (its
                   deal, moves, seconds), the game it dealt (its deal,
                   seconds) and how many steps of the game left it left
                   undone (2 bytes; they lie just before it); 22 zero bytes
                   for a move. Version 1's steps are their two moments
                   alone.

   A moment: the columns (7 x 15 cards of kind and num), their counts, the
   foundations (4 x 13 cards), their counts, the deck (24 cards), its count,
   deckPos, isDeck, showDeckBack, then the cursor's column, row (2 bytes),
   area and foundation. Dead slots are kept as they lie. */
#include <string.h>

#include "session.h"

static const char MAGIC[8] = { 'K', 'L', 'O', 'N', 'D', 'I', 'K', 'E' };
static const uint16_t VERSION = 2;
static const uint16_t VERSION_WITHOUT_DEALS = 1;

static uint8_t *put16(uint8_t *at, uint16_t value)
{
    at[0] = (uint8_t)value;
    at[1] = (uint8_t)(value >> 8);
    return at + 2;
}

static uint8_t *put32(uint8_t *at, uint32_t value)
{
    at = put16(at, (uint16_t)value);
    return put16(at, (uint16_t)(value >> 16));
}

static uint16_t get16(const uint8_t *at)
{
    return (uint16_t)(at[0] | (at[1] << 8));
}

static uint32_t get32(const uint8_t *at)
{
    return get16(at) | ((uint32_t)get16(at + 2) << 16);
}

static uint8_t *putCards(uint8_t *at, const Card *cards, int count)
{
    for (int i = 0; i < count; ++i) {
        *at++ = cards[i].kind;
        *at++ = cards[i].num;
    }
    return at;
}

static const uint8_t *getCards(const uint8_t *at, Card *cards, int count)
{
    for (int i = 0; i < count; ++i) {
        cards[i].kind = *at++;
        cards[i].num = *at++;
    }
    return at;
}

static uint8_t *putMoment(uint8_t *at, const Moment &moment)
{
    const Table &t = moment.table;
    for (int c = 0; c < 7; ++c)
        at = putCards(at, t.columns[c], 15);
    for (int c = 0; c < 7; ++c)
        *at++ = t.columnCount[c];
    for (int f = 0; f < 4; ++f)
        at = putCards(at, t.foundations[f], 13);
    for (int f = 0; f < 4; ++f)
        *at++ = t.foundationCount[f];
    at = putCards(at, t.deck, 24);
    *at++ = t.deckCount;
    *at++ = (uint8_t)t.deckPos;
    *at++ = t.isDeck;
    *at++ = t.showDeckBack;
    *at++ = (uint8_t)moment.cursor.cursorColumn;
    at = put16(at, (uint16_t)moment.cursor.cursorRow);
    *at++ = (uint8_t)moment.cursor.moveArea;
    *at++ = (uint8_t)moment.cursor.foundationCursor;
    return at;
}

/* A moment read back: nothing carried, every card dealt. */
static const uint8_t *getMoment(const uint8_t *at, Moment *moment)
{
    Table &t = moment->table;
    memset(moment, 0, sizeof *moment);
    for (int c = 0; c < 7; ++c)
        at = getCards(at, t.columns[c], 15);
    for (int c = 0; c < 7; ++c)
        t.columnCount[c] = *at++;
    for (int f = 0; f < 4; ++f)
        at = getCards(at, t.foundations[f], 13);
    for (int f = 0; f < 4; ++f)
        t.foundationCount[f] = *at++;
    at = getCards(at, t.deck, 24);
    t.deckCount = *at++;
    t.deckPos = *at++;
    t.isDeck = *at++;
    t.showDeckBack = *at++;
    memset(t.dealt, 1, sizeof t.dealt);
    moment->cursor.cursorColumn = *at++;
    moment->cursor.cursorRow = (int16_t)get16(at);
    at += 2;
    moment->cursor.moveArea = (int8_t)*at++;
    moment->cursor.foundationCursor = *at++;
    return at;
}

static uint8_t *putStep(uint8_t *at, const HistoryStep &step)
{
    at = putMoment(at, step.before);
    at = putMoment(at, step.after);
    *at++ = step.newDeal;
    at = put32(at, step.from.deal);
    at = put32(at, step.from.moves);
    at = put32(at, step.from.seconds);
    at = put32(at, step.to.deal);
    at = put32(at, step.to.seconds);
    return put16(at, step.undone);
}

/* A step read back; version 1's are moves. */
static const uint8_t *getStep(const uint8_t *at, uint16_t version, HistoryStep *step)
{
    at = getMoment(at, &step->before);
    at = getMoment(at, &step->after);
    const GameMark none = { 0, 0, 0, 0 };
    step->newDeal = 0;
    step->from = none;
    step->to = none;
    step->undone = 0;
    if (version == VERSION_WITHOUT_DEALS)
        return at;
    step->newDeal = *at++;
    step->from.deal = get32(at);
    step->from.moves = get32(at + 4);
    step->from.seconds = get32(at + 8);
    step->to.deal = get32(at + 12);
    step->to.seconds = get32(at + 16);
    step->undone = get16(at + 20);
    return at + 22;
}

static uint8_t allZero(const uint8_t *at, int count)
{
    for (int i = 0; i < count; ++i)
        if (at[i])
            return 0;
    return 1;
}

size_t encodeSavedGame(const SavedGame &game, uint8_t *out)
{
    uint8_t *at = out;
    memcpy(at, MAGIC, sizeof MAGIC);
    at += sizeof MAGIC;
    at = put16(at, VERSION);
    at = put32(at, game.deal);
    at = put32(at, game.moves);
    at = put32(at, game.seconds);
    const uint16_t undoable = undoableSteps();
    const uint16_t redoable = redoableSteps();
    at = put16(at, undoable);
    at = put16(at, redoable);
    at = putMoment(at, game.now);
    for (uint16_t i = undoable; i > 0; --i)
        at = putStep(at, *undoableStep((uint16_t)(i - 1)));
    for (uint16_t i = 0; i < redoable; ++i)
        at = putStep(at, *redoableStep(i));
    return (size_t)(at - out);
}

/* What the checks of a moment say. */
static const char *const NO_CARD = "a slot holds no card";
static const char *const BAD_COUNT = "a pile's count is out of range";
static const char *const CARDS_WRONG = "the cards are not the 52 of a deck, each once";
static const char *const BAD_COLUMN = "a column's faces are out of order";
static const char *const BAD_FOUNDATION = "a foundation is not one suit rising from the ace";
static const char *const BAD_DECK = "the deck's state is impossible";
static const char *const BAD_CURSOR = "the cursor is out of place";

static uint8_t isFaceUp(Card card)
{
    return card.kind >= 1 && card.kind <= 4 && card.num <= 12;
}

static uint8_t isCard(Card card)
{
    return isFaceUp(card) || (card.kind >= 1 && card.kind <= 4 && card.num >= FACE_DOWN && card.num <= FACE_DOWN + 12);
}

/* Live slots must hold cards, dead ones a card or nothing. */
static uint8_t slotsHold(const Card *cards, int slots, int live)
{
    for (int i = 0; i < slots; ++i) {
        if (i < live ? !isCard(cards[i]) : !isCard(cards[i]) && (cards[i].kind || cards[i].num))
            return 0;
    }
    return 1;
}

static uint8_t noteCards(uint8_t *seen, const Card *cards, int count)
{
    for (int i = 0; i < count; ++i) {
        const int rank = cards[i].num >= FACE_DOWN ? cards[i].num - FACE_DOWN : cards[i].num;
        uint8_t *mark = &seen[(cards[i].kind - 1) * 13 + rank];
        if (*mark)
            return 0;
        *mark = 1;
    }
    return 1;
}

static const char *checkCards(const Table &t)
{
    for (int c = 0; c < 7; ++c)
        if (t.columnCount[c] > 15)
            return BAD_COUNT;
    for (int f = 0; f < 4; ++f)
        if (t.foundationCount[f] > 13)
            return BAD_COUNT;
    if (t.deckCount > 24)
        return BAD_COUNT;
    for (int c = 0; c < 7; ++c)
        if (!slotsHold(t.columns[c], 15, t.columnCount[c]))
            return NO_CARD;
    for (int f = 0; f < 4; ++f)
        if (!slotsHold(t.foundations[f], 13, t.foundationCount[f]))
            return NO_CARD;
    if (!slotsHold(t.deck, 24, t.deckCount))
        return NO_CARD;
    uint8_t seen[52];
    memset(seen, 0, sizeof seen);
    int total = t.deckCount;
    uint8_t once = noteCards(seen, t.deck, t.deckCount);
    for (int c = 0; c < 7; ++c) {
        once = once && noteCards(seen, t.columns[c], t.columnCount[c]);
        total += t.columnCount[c];
    }
    for (int f = 0; f < 4; ++f) {
        once = once && noteCards(seen, t.foundations[f], t.foundationCount[f]);
        total += t.foundationCount[f];
    }
    return once && total == 52 ? 0 : CARDS_WRONG;
}

static const char *checkPiles(const Table &t)
{
    for (int c = 0; c < 7; ++c) {
        const int n = t.columnCount[c];
        for (int r = 1; r < n; ++r)
            if (isFaceUp(t.columns[c][r - 1]) && !isFaceUp(t.columns[c][r]))
                return BAD_COLUMN;
        if (n > 0 && !isFaceUp(t.columns[c][n - 1]))
            return BAD_COLUMN;
    }
    for (int f = 0; f < 4; ++f)
        for (int r = 0; r < t.foundationCount[f]; ++r)
            if (t.foundations[f][r].num != r || t.foundations[f][r].kind != t.foundations[f][0].kind)
                return BAD_FOUNDATION;
    for (int d = 0; d < t.deckCount; ++d)
        if (!isFaceUp(t.deck[d]))
            return BAD_DECK;
    if (t.isDeck > 1 || t.showDeckBack > 1)
        return BAD_DECK;
    if (t.isDeck ? t.deckPos >= t.deckCount : t.deckPos != 0)
        return BAD_DECK;
    const uint8_t back = t.deckCount > 0 && (!t.isDeck || t.deckPos + 1 < t.deckCount);
    return t.showDeckBack == back ? 0 : BAD_DECK;
}

/* Where the game can leave the cursor. A step onto a column that holds
   cards keeps the row within it (row 14 the deepest, of 15 cards); a hand put
   back may leave that row over another column, or row -1 where it came
   from the foundations. Once every column is empty no column clamps the
   row: it stays where the last card left it (100), and each Down adds one,
   up to the largest row there is (a Down beyond it wraps below row 0, onto
   the foundations). The foundations' row is -1, on a foundation with cards. */
static const char *checkCursor(const Moment &moment)
{
    const Cursor &c = moment.cursor;
    if (c.cursorColumn < 0 || c.cursorColumn > 6 || c.foundationCursor < 0 || c.foundationCursor > 3)
        return BAD_CURSOR;
    uint8_t cardsInColumns = 0;
    for (int column = 0; column < 7; ++column)
        cardsInColumns = cardsInColumns || moment.table.columnCount[column] > 0;
    if (c.moveArea == AREA_COLUMNS && c.cursorRow >= -1 && (!cardsInColumns || c.cursorRow <= 14))
        return 0;
    if (c.moveArea == AREA_FOUNDATIONS && c.cursorRow == -1 && moment.table.foundationCount[c.foundationCursor] > 0)
        return 0;
    return BAD_CURSOR;
}

static const char *checkMoment(const Moment &moment)
{
    const char *problem = checkCards(moment.table);
    if (!problem)
        problem = checkPiles(moment.table);
    if (!problem)
        problem = checkCursor(moment);
    return problem;
}

const char *checkSavedGame(const uint8_t *data, size_t size)
{
    if (size < sizeof MAGIC || memcmp(data, MAGIC, sizeof MAGIC) != 0)
        return "not a saved game";
    if (size < SAVE_HEADER_BYTES)
        return "cut short";
    const uint16_t version = get16(data + 8);
    if (version != VERSION && version != VERSION_WITHOUT_DEALS)
        return "of another version";
    const uint32_t moves = get32(data + 14);
    const uint16_t undoable = get16(data + 22);
    const uint16_t redoable = get16(data + 24);
    if ((uint32_t)undoable + redoable > HISTORY_STEPS)
        return "too many steps";
    const size_t stepBytes = version == VERSION ? SAVE_STEP_BYTES : 2 * SAVE_MOMENT_BYTES;
    const size_t expected = SAVE_HEADER_BYTES + SAVE_MOMENT_BYTES + stepBytes * ((size_t)undoable + redoable);
    if (size < expected)
        return "cut short";
    if (size > expected)
        return "longer than its steps";
    const uint8_t *at = data + SAVE_HEADER_BYTES;
    Moment now;
    at = getMoment(at, &now);
    const char *problem = checkMoment(now);
    if (problem)
        return problem;
    /* the moves of the game a step belongs to, since its deal's step; the
       deal of the game after the steps that can be undone is the file's */
    const uint32_t dealNow = get32(data + 10);
    uint32_t gameMoves = 0, movesNow = 0;
    uint8_t dealSeen = 0;
    uint32_t deal = 0;
    HistoryStep step, last;
    for (int i = 0; i < undoable + redoable; ++i) {
        if (version == VERSION && (at[2 * SAVE_MOMENT_BYTES] > 1 ||
                                   (!at[2 * SAVE_MOMENT_BYTES] &&
                                    !allZero(at + 2 * SAVE_MOMENT_BYTES + 1, SAVE_DEAL_BYTES - 1))))
            return "a step is neither a move nor a deal";
        at = getStep(at, version, &step);
        if ((problem = checkMoment(step.before)) != 0 || (problem = checkMoment(step.after)) != 0)
            return problem;
        /* each move changes the cards (a deal may not), and each step starts
           where the one before left; a deal after the steps it left undone
           where the first of them began */
        if (step.newDeal && step.undone > gameMoves)
            return "its deals do not follow one another";
        Moment start = last.after;
        if (step.newDeal && step.undone > 0)
            getMoment(data + SAVE_HEADER_BYTES + SAVE_MOMENT_BYTES + (i - step.undone) * stepBytes, &start);
        if ((!step.newDeal && sameLayout(step.before.table, step.after.table)) ||
            (i > 0 && !sameLayout(start.table, step.before.table)))
            return "its steps do not follow one another";
        if (i == undoable - 1 && !sameLayout(step.after.table, now.table))
            return "its steps do not lead to its table";
        if (i == 0 && undoable == 0 && !sameLayout(step.before.table, now.table))
            return "its steps do not lead to its table";
        if (step.newDeal) {
            /* a game given back has at least the moves it can undo */
            const uint8_t leavesDealNow = i >= undoable && !dealSeen;
            if (step.from.moves < gameMoves - step.undone || (dealSeen && step.from.deal != deal) ||
                (leavesDealNow && step.from.deal != dealNow))
                return "its deals do not follow one another";
            dealSeen = 1;
            deal = step.to.deal;
            gameMoves = 0;
        } else {
            gameMoves += 1;
        }
        if (i == undoable - 1) {
            if (dealSeen && deal != dealNow)
                return "its deals do not follow one another";
            movesNow = gameMoves;
            dealSeen = 0;
        }
        last = step;
    }
    if (moves < movesNow)
        return "fewer moves than steps";
    return 0;
}

void decodeSavedGameNow(const uint8_t *data, SavedGame *game)
{
    game->deal = get32(data + 10);
    game->moves = get32(data + 14);
    game->seconds = get32(data + 18);
    getMoment(data + SAVE_HEADER_BYTES, &game->now);
}

void decodeSavedGame(const uint8_t *data, size_t size, SavedGame *game)
{
    (void)size;
    decodeSavedGameNow(data, game);
    const uint16_t version = get16(data + 8);
    const uint16_t undoable = get16(data + 22);
    const uint16_t redoable = get16(data + 24);
    const uint8_t *at = data + SAVE_HEADER_BYTES + SAVE_MOMENT_BYTES;
    clearHistory();
    HistoryStep step;
    for (int i = 0; i < undoable + redoable; ++i) {
        at = getStep(at, version, &step);
        if (!step.newDeal) {
            recordStep(step.before, step.after);
            continue;
        }
        /* the steps it left undone, as they stood when it was dealt */
        for (int back = 0; back < step.undone; ++back)
            stepBack();
        recordDeal(step.before, step.from, step.after, step.to);
    }
    /* (a deal taken back makes the steps it left undone redoable too: some
       of them may have been redone since) */
    while (redoableSteps() < redoable)
        stepBack();
    while (redoableSteps() > redoable)
        stepAhead();
}
