/* A line of moves as the console's button presses. The table, the cursor
   and the step are followed press by press over a copy of the records: the
   cursor with the game's own rules (run on the copy), the moves with the
   game's rules written again here (the game's own moves draw and print as
   they go); the line's proof plays the presses through the game itself. */
#include <string.h>

#include "cursor.h"
#include "input.h"
#include "solver.h"
#include "solverInternal.h"

namespace {

// Turns a solver line into button presses by playing it out on a Model, a private copy of table
// and cursor. solverPresses takes the moves one by one. playMove walks the cursor to the right
// place and presses the move's button, and every press goes through emit, which both records it
// and applies it to the Model. After each move the Model is read back and must equal the solver's
// own position, so a disagreement ends the conversion at the move where it arose. The Model and
// the search arrays are static and the game's records are borrowed, so calls must not overlap.
struct Model {
    Table t;
    Cursor c;
    int8_t dx;
};

/* The game's own cursor rules (cursor.h), run on the model: the game's
   records hold the model while a rule runs, and are given back after. The
   rules only move the cursor; they neither draw nor print. */
void onGameRecords(Model *m, void (*rule)(int8_t), int place)
{
    // Full copies are taken because the rule works on the game's globals. Only the cursor is
    // carried back to the model below, and that must happen before the saved cursor is restored.
    const Table savedTable = table;
    const Cursor savedCursor = cursor;
    const int8_t savedDx = buttons.dx;
    table = m->t;
    cursor = m->c;
    buttons.dx = m->dx;
    rule((int8_t)place);
    m->c = cursor;
    table = savedTable;
    cursor = savedCursor;
    buttons.dx = savedDx;
}

// The :: picks the game's rule; without it the name would mean this wrapper.
void selectColumn(Model *m, int column) { onGameRecords(m, ::selectColumn, column); }
void relocateCursor(Model *m, int column) { onGameRecords(m, ::relocateCursor, column); }
void selectFoundation(Model *m, int foundation) { onGameRecords(m, ::selectFoundation, foundation); }

/* One pass of the frame update with one direction held. */
void stepCursor(Model *m, int dx, int dy)
{
    m->dx = (int8_t)dx;
    // A held hand moves by columns whatever the area, since a card lifted from the waste or a
    // foundation keeps that area until it is dropped. The column passed may be -1 or 7; bounds are
    // left to the rule.
    if (dx != 0 && (m->c.moveArea == AREA_COLUMNS || m->t.holding))
        selectColumn(m, m->c.cursorColumn + dx);
    if (dx != 0 && m->c.moveArea == AREA_FOUNDATIONS && !m->t.holding)
        selectFoundation(m, m->c.foundationCursor + dx);
    if (dy != 0 && !m->t.holding) {
        if (m->c.moveArea == AREA_COLUMNS) {
            // The row is changed first and the same column selected again, so that the game's rule
            // settles the row. A row of -1 skips that and falls to the test below, which takes the
            // cursor up to the foundations.
            m->c.cursorRow = (int16_t)(m->c.cursorRow + dy);
            if (m->c.cursorRow >= 0)
                selectColumn(m, m->c.cursorColumn);
        }
        if (m->c.moveArea == AREA_FOUNDATIONS && dy == 1) {
            m->c.moveArea = AREA_COLUMNS;
            selectColumn(m, m->c.cursorColumn);
        }
        if (m->c.cursorRow < 0 && m->c.moveArea == AREA_COLUMNS) {
            m->c.cursorRow = -1;
            m->c.moveArea = AREA_FOUNDATIONS;
            m->c.foundationCursor = 0;
            // An up press leaves dx at 0, so the rule is given a rightward direction for its start
            // at foundation 0.
            m->dx = 1;
            selectFoundation(m, 0);
        }
    }
    m->dx = 0;
}

// Takes out the shown card and closes the gap, so the card before it shows next. With 5 cards and
// deckPos 2, cards 3 and 4 move to 2 and 3, deckCount becomes 4 and deckPos 1. Taking the card at
// 0 leaves nothing shown.
void removeDeckCard(Model *m)
{
    Table *t = &m->t;
    for (int i = t->deckPos; i <= t->deckCount - 2; ++i)
        t->deck[i] = t->deck[i + 1];
    t->deckCount -= 1;
    if (t->deckPos > 0)
        t->deckPos -= 1;
    else
        t->isDeck = 0;
}

// One turn in a cycle of deckCount + 1 states: three cards show 0, 1, 2, then nothing, then 0
// again. The caller checks that the deck is not empty.
void turnDeck(Model *m)
{
    Table *t = &m->t;
    m->c.moveArea = AREA_COLUMNS;
    if (!t->isDeck) {
        t->isDeck = 1;
        t->showDeckBack = t->deckCount > 1 ? 1 : 0;
    } else if (t->deckPos + 1 < t->deckCount) {
        t->deckPos += 1;
    } else {
        t->isDeck = 0;
        t->deckPos = 0;
        t->showDeckBack = 1;
    }
    if (t->isDeck && t->deckPos + 1 == t->deckCount)
        t->showDeckBack = 0;
}

// A num above 99 marks a face-down card. A face-up top or an empty column is left as it is.
void turnUpTop(Table *t, int c)
{
    if (t->columnCount[c] > 0 && t->columns[c][t->columnCount[c] - 1].num > 99)
        t->columns[c][t->columnCount[c] - 1].num -= FACE_DOWN;
}

// Sends hand[0] up from the place that moveArea names: the top of the cursor's column, or else the
// deck card at deckPos. The caller must have put that same card in hand[0], because the source is
// shortened without looking at it. Returns 0 with nothing changed when no foundation takes the
// card.
uint8_t moveToFoundation(Model *m)
{
    Table *t = &m->t;
    const int c = m->c.cursorColumn;
    if (m->c.moveArea == AREA_COLUMNS && t->columnCount[c] == 0)
        return 0;
    const Card card = t->hand[0];
    int f = -1;
    for (int i = 0; i < 4 && f < 0; ++i) {
        // An empty pile takes only num 0, and the first empty one gets it, so a pile's index says
        // nothing about its suit. Otherwise the kind must match and the num be one higher: a 4
        // takes the 5.
        const int n = t->foundationCount[i];
        if (n == 0 ? card.num == 0 : t->foundations[i][n - 1].kind == card.kind && t->foundations[i][n - 1].num + 1 == card.num)
            f = i;
    }
    if (f < 0)
        return 0;
    const uint8_t fromColumn = m->c.moveArea == AREA_COLUMNS;
    if (fromColumn)
        t->columnCount[c] -= 1;
    else
        removeDeckCard(m);
    t->foundations[f][t->foundationCount[f]++] = card;
    if (fromColumn)
        turnUpTop(t, c);
    m->c.moveArea = AREA_COLUMNS;
    return 1;
}

// Repeats rounds of waste, then columns 0 to 6, until a whole round moves nothing. It ends because
// each move puts a card up and none comes down. The cursor's column and hand[0] serve as arguments
// to moveToFoundation, so the column is restored at the end and the hand is overwritten.
void autoPlay(Model *m)
{
    Table *t = &m->t;
    const int16_t remembered = m->c.cursorColumn;
    uint8_t moved = 1;
    while (moved) {
        moved = 0;
        for (int pass = 0; pass < 2; ++pass) {
            m->c.moveArea = AREA_WASTE;
            if (t->isDeck) {
                t->hand[0] = t->deck[t->deckPos];
                moved |= moveToFoundation(m);
            }
            // A failed try from the waste leaves the area at AREA_WASTE, so it is set again before
            // the columns.
            m->c.moveArea = AREA_COLUMNS;
            for (int c = 0; c < 7; ++c)
                if (t->columnCount[c] > 0) {
                    m->c.cursorColumn = (int16_t)c;
                    t->hand[0] = t->columns[c][t->columnCount[c] - 1];
                    moved |= moveToFoundation(m);
                }
        }
    }
    m->c.cursorColumn = remembered;
    m->c.moveArea = AREA_COLUMNS;
}

void sendToFoundation(Model *m)
{
    Table *t = &m->t;
    if (m->c.moveArea == AREA_FOUNDATIONS)
        return;
    // hand[0] may belong to a run being carried, so it is put back if the send fails.
    const Card setAside = t->hand[0];
    if (m->c.moveArea == AREA_COLUMNS) {
        const int c = m->c.cursorColumn;
        if (t->columnCount[c] == 0)
            return;
        t->hand[0] = t->columns[c][t->columnCount[c] - 1];
    } else {
        t->hand[0] = t->deck[t->deckPos];
    }
    if (!moveToFoundation(m)) {
        t->hand[0] = setAside;
        return;
    }
    // A carried hand can simply be forgotten: its cards still lie where they were lifted until
    // dropHand removes them.
    t->holding = 0;
    m->c.moveArea = AREA_COLUMNS;
    autoPlay(m);
    // The auto-play may have shortened the column under the cursor, so the cursor is placed anew.
    relocateCursor(m, m->c.cursorColumn);
}

// Lays the hand on the target and only then shortens the source, which moveArea still names.
// Returns 0 with nothing changed when the drop is not allowed.
uint8_t dropHand(Model *m, int target)
{
    Table *t = &m->t;
    // holdColumn is set only by a lift from a column, so it is compared only then; for other hands
    // it is left over from an earlier lift.
    if (m->c.moveArea == AREA_COLUMNS && target == t->holdColumn)
        return 0;
    const int count = t->columnCount[target];
    if (count == 0) {
        if (t->hand[0].num != 12)
            return 0;
    } else {
        // A column holds at most 15 cards: 10 and a hand of 5 fit, 10 and 6 do not.
        if (count + t->handCount > 15)
            return 0;
        const Card top = t->columns[target][count - 1];
        // Kinds run from 1 to 4, and kind / 3 gives the colour: 0 for 1 and 2, 1 for 3 and 4. A
        // num of 8 takes a 7 of the other colour.
        if (top.num - 1 != t->hand[0].num || top.kind / 3 == t->hand[0].kind / 3)
            return 0;
    }
    for (int i = 0; i < t->handCount; ++i)
        t->columns[target][count + i] = t->hand[i];
    t->columnCount[target] += t->handCount;
    if (m->c.moveArea == AREA_COLUMNS) {
        // The run began at holdRow, so that row number is the count left: lifting from row 6 of 9
        // cards leaves 6.
        t->columnCount[t->holdColumn] = (uint8_t)t->holdRow;
        turnUpTop(t, t->holdColumn);
    } else if (m->c.moveArea == AREA_WASTE) {
        removeDeckCard(m);
    } else {
        t->foundationCount[m->c.foundationCursor] -= 1;
    }
    return 1;
}

// Compares neighbours from the column's top down to the cursor's row: with 7 cards and row 4, the
// pairs 6 on 5 and 5 on 4. The top card alone always passes. A run reaching into face-down cards
// fails where they begin, their nums being above 99.
uint8_t isStraight(const Model *m)
{
    const Table *t = &m->t;
    const int c = m->c.cursorColumn;
    const int n = t->columnCount[c];
    const int r = m->c.cursorRow;
    for (int i = 1; i < n - r; ++i) {
        const Card lower = t->columns[c][n - i];
        const Card upper = t->columns[c][n - i - 1];
        if (upper.num - 1 != lower.num || upper.kind / 3 == lower.kind / 3)
            return 0;
    }
    return 1;
}

// A lift only copies cards into the hand; the source keeps them until dropHand succeeds. A refused
// drop leaves the hand held.
void liftOrDrop(Model *m)
{
    Table *t = &m->t;
    if (m->c.moveArea == AREA_COLUMNS && !t->holding) {
        if (m->c.cursorRow < 0 || m->c.cursorRow >= t->columnCount[m->c.cursorColumn] || !isStraight(m))
            return;
        t->holding = 1;
        t->holdColumn = m->c.cursorColumn;
        t->holdRow = m->c.cursorRow;
        t->handCount = (uint8_t)(t->columnCount[t->holdColumn] - t->holdRow);
        for (int i = 0; i < t->handCount; ++i)
            t->hand[i] = t->columns[t->holdColumn][t->holdRow + i];
    } else if (m->c.moveArea == AREA_COLUMNS) {
        if (!dropHand(m, m->c.cursorColumn))
            return;
        t->holding = 0;
        // Row 100 is past the end of any column; the game's rule then settles the row.
        m->c.cursorRow = 100;
        selectColumn(m, m->c.cursorColumn);
    } else if (m->c.moveArea == AREA_FOUNDATIONS && !t->holding) {
        const int f = m->c.foundationCursor;
        if (t->foundationCount[f] == 0)
            return;
        t->holding = 1;
        t->handCount = 1;
        // The pile is not remembered apart from foundationCursor, which must stay put until the
        // drop; sideways presses leave it alone while a hand is held.
        t->hand[0] = t->foundations[f][t->foundationCount[f] - 1];
    } else if (t->holding) {
        if (!dropHand(m, m->c.cursorColumn))
            return;
        t->holding = 0;
        // The area changes only after the drop, because dropHand reads it to find the source.
        m->c.moveArea = AREA_COLUMNS;
        m->c.cursorRow = 100;
        selectColumn(m, m->c.cursorColumn);
    }
}

void cancelHand(Model *m)
{
    m->t.holding = 0;
    m->c.moveArea = AREA_COLUMNS;
    selectColumn(m, m->t.holdColumn);
}

/* One press and release, as the button-down dispatch takes it with nothing
   else held. */
void press(Model *m, uint8_t button)
{
    Table *t = &m->t;
    switch (button) {
    case SOLVER_PRESS_UP: stepCursor(m, 0, -1); break;
    case SOLVER_PRESS_DOWN: stepCursor(m, 0, 1); break;
    case SOLVER_PRESS_LEFT: stepCursor(m, -1, 0); break;
    case SOLVER_PRESS_RIGHT: stepCursor(m, 1, 0); break;
    case SOLVER_PRESS_L:
        if (!t->holding && t->deckCount)
            turnDeck(m);
        break;
    case SOLVER_PRESS_Y:
        if (t->isDeck && !t->holding) {
            // The area records that the hand came from the waste, for the later send or drop.
            m->c.moveArea = AREA_WASTE;
            t->holding = 1;
            t->handCount = 1;
            t->hand[0] = t->deck[t->deckPos];
        }
        break;
    case SOLVER_PRESS_R: sendToFoundation(m); break;
    case SOLVER_PRESS_X:
        if (t->holding)
            cancelHand(m);
        break;
    case SOLVER_PRESS_B: liftOrDrop(m); break;
    default: break;
    }
}

struct Presses {
    uint8_t *out;
    uint32_t count;
    uint32_t max;
    // Once set it stays set, and solverPresses then discards the whole result, even if later
    // presses of the same move were still recorded.
    uint8_t failed;
};

// A press that finds the buffer full is neither recorded nor played, so the list and the model
// stay in step.
void emit(Model *m, Presses *p, uint8_t button)
{
    if (p->count >= p->max) {
        p->failed = 1;
        return;
    }
    p->out[p->count++] = button;
    press(m, button);
}

/* Where the cursor is to go before a move's button. */
struct Goal {
    int8_t area;
    int8_t column;
    int16_t row;      /* -1: any */
    int8_t foundation;
};

// With a hand held only the column counts, as up and down do nothing then. On the foundations the
// goal's column and row are ignored.
uint8_t reached(const Model *m, const Goal *g)
{
    if (m->t.holding)
        return m->c.cursorColumn == g->column;
    if (m->c.moveArea != g->area)
        return 0;
    if (g->area == AREA_FOUNDATIONS)
        return m->c.foundationCursor == g->foundation;
    return m->c.cursorColumn == g->column && (g->row < 0 || m->c.cursorRow == g->row);
}

/* Cursor places, searched breadth first for the fewest presses. A row runs
   from -2 to 125 (a cursor on an empty column can stand far below it). */
enum { PLACES = 7 * 128 * 3 * 4 };
const uint8_t DIRECTIONS[4] = {SOLVER_PRESS_UP, SOLVER_PRESS_DOWN, SOLVER_PRESS_LEFT, SOLVER_PRESS_RIGHT};

// Packs the cursor into one number below PLACES, or -1 when row or area is out of range. Column 3,
// row 5, area 0, foundation 2 gives ((3 * 128 + 7) * 3 + 0) * 4 + 2 = 4694. The column must be 0
// to 6 and the foundation 0 to 3.
int placeOf(const Cursor *c)
{
    if (c->cursorRow < -2 || c->cursorRow > 125 || c->moveArea < 0 || c->moveArea > 2)
        return -1;
    return ((c->cursorColumn * 128 + (c->cursorRow + 2)) * 3 + c->moveArea) * 4 + c->foundationCursor;
}

// Undoes placeOf, taking the parts off in reverse order: 4694 gives foundation 2, area 0, row 7 -
// 2 = 5 and column 3.
Cursor cursorOf(int place)
{
    Cursor c;
    c.foundationCursor = (int16_t)(place % 4);
    place /= 4;
    c.moveArea = (int8_t)(place % 3);
    place /= 3;
    c.cursorRow = (int16_t)(place % 128 - 2);
    c.cursorColumn = (int16_t)(place / 128);
    return c;
}

// The place a place was reached from, -1 for the start and -2 for one not yet seen. PLACES is
// 10752, so every place fits in 16 bits.
int16_t parent[PLACES];
uint8_t via[PLACES];
// Each place is queued at most once, when its parent is set, so PLACES entries are enough.
int16_t queue[PLACES];

void walk(Model *m, Presses *p, const Goal *g)
{
    if (reached(m, g))
        return;
    if (m->t.holding) {
        /* a carried hand walks every column, empty ones too */
        const int right = (g->column - m->c.cursorColumn + 7) % 7;
        // Takes the shorter way round the seven columns: from 5 to 1, right is (1 - 5 + 7) % 7 =
        // 3, so go right; from 1 to 5 it is 4, so go left.
        const uint8_t button = right <= 3 ? SOLVER_PRESS_RIGHT : SOLVER_PRESS_LEFT;
        for (int i = 0; i < 7 && !reached(m, g) && !p->failed; ++i)
            emit(m, p, button);
        if (!reached(m, g))
            p->failed = 1;
        return;
    }
    for (int i = 0; i < PLACES; ++i)
        parent[i] = -2;
    const int start = placeOf(&m->c);
    if (start < 0) {
        p->failed = 1;
        return;
    }
    int head = 0, tail = 0;
    queue[tail++] = (int16_t)start;
    parent[start] = -1;
    // One copy of the table serves the whole search, because with no hand held the direction
    // buttons change only the cursor.
    Model probe = *m;
    int found = -1;
    while (head < tail && found < 0) {
        const int place = queue[head++];
        for (int d = 0; d < 4; ++d) {
            // Each direction starts again from the same place, as the press before it moved the
            // probe.
            probe.c = cursorOf(place);
            press(&probe, DIRECTIONS[d]);
            const int next = placeOf(&probe.c);
            if (next < 0 || parent[next] != -2)
                continue;
            parent[next] = (int16_t)place;
            via[next] = DIRECTIONS[d];
            queue[tail++] = (int16_t)next;
            if (reached(&probe, g)) {
                found = next;
                break;
            }
        }
    }
    if (found < 0) {
        p->failed = 1;
        return;
    }
    uint8_t path[PLACES < 512 ? PLACES : 512];
    int length = 0;
    // The presses are collected from the goal back to the start, so they are emitted from the end
    // of the array. Emitting them moves the real model, which the search left untouched.
    for (int at = found; parent[at] != -1 && length < 512; at = parent[at])
        path[length++] = via[at];
    while (length > 0 && !p->failed)
        emit(m, p, path[--length]);
}

void walkTo(Model *m, Presses *p, int area, int column, int row, int foundation)
{
    Goal g;
    g.area = (int8_t)area;
    g.column = (int8_t)column;
    g.row = (int16_t)row;
    g.foundation = (int8_t)foundation;
    walk(m, p, &g);
}

// Expects an empty hand at the start, and leaves one when the move succeeds.
void playMove(Model *m, Presses *p, const SolverMove *move)
{
    switch (move->kind) {
    case SOLVER_TURN:
        emit(m, p, SOLVER_PRESS_L);
        break;
    case SOLVER_COLUMN_UP:
        // Any row will do, since R sends the column's top card wherever the cursor stands in it.
        walkTo(m, p, AREA_COLUMNS, move->from, -1, 0);
        emit(m, p, SOLVER_PRESS_R);
        break;
    case SOLVER_WASTE_UP:
        emit(m, p, SOLVER_PRESS_Y);
        emit(m, p, SOLVER_PRESS_R);
        break;
    case SOLVER_WASTE_TO_COLUMN:
        emit(m, p, SOLVER_PRESS_Y);
        walkTo(m, p, AREA_WASTE, move->to, -1, 0);
        emit(m, p, SOLVER_PRESS_B);
        break;
    case SOLVER_RUN:
        // Here the row matters: B lifts everything from the cursor's row to the top.
        walkTo(m, p, AREA_COLUMNS, move->from, move->row, 0);
        emit(m, p, SOLVER_PRESS_B);
        walkTo(m, p, AREA_COLUMNS, move->to, -1, 0);
        emit(m, p, SOLVER_PRESS_B);
        break;
    case SOLVER_FOUNDATION_DOWN: {
        // The move names a suit, not a pile, so the pile is found by the kind of its bottom card,
        // one more than the suit's number.
        int slot = -1;
        for (int f = 0; f < 4; ++f)
            if (m->t.foundationCount[f] > 0 && m->t.foundations[f][0].kind == move->from + 1)
                slot = f;
        if (slot < 0) {
            p->failed = 1;
            return;
        }
        walkTo(m, p, AREA_FOUNDATIONS, 0, -1, slot);
        emit(m, p, SOLVER_PRESS_B);
        walkTo(m, p, AREA_FOUNDATIONS, move->to, -1, slot);
        emit(m, p, SOLVER_PRESS_B);
        break;
    }
    default:
        p->failed = 1;
        break;
    }
}

// Counts are compared before the cards, so that memcmp covers only cards in use on both sides and
// leftovers past the end do not matter.
uint8_t samePosition(const SolverPosition *a, const SolverPosition *b)
{
    if (a->deckCount != b->deckCount || a->waste != b->waste ||
        memcmp(a->height, b->height, sizeof a->height) != 0 ||
        memcmp(a->deck, b->deck, a->deckCount) != 0)
        return 0;
    for (int c = 0; c < 7; ++c)
        if (a->columnCount[c] != b->columnCount[c] || a->faceDown[c] != b->faceDown[c] ||
            memcmp(a->columns[c], b->columns[c], a->columnCount[c]) != 0)
            return 0;
    return 1;
}

} // namespace

const char *solverButtonName(uint8_t button)
{
    switch (button) {
    case SOLVER_PRESS_UP: return "up";
    case SOLVER_PRESS_DOWN: return "down";
    case SOLVER_PRESS_LEFT: return "left";
    case SOLVER_PRESS_RIGHT: return "right";
    case SOLVER_PRESS_L: return "L";
    case SOLVER_PRESS_R: return "R";
    case SOLVER_PRESS_B: return "B";
    case SOLVER_PRESS_X: return "X";
    case SOLVER_PRESS_Y: return "Y";
    default: return "?";
    }
}

// Returns the number of presses, or 0xFFFFFFFF when a move is not legal, cannot be pressed, does
// not fit in maxPresses or ends differently from the solver's position; the buffer may then hold
// part of a line. An empty line gives 0, or 1 when a held hand had to be put back.
uint32_t solverPresses(const Table *table, const Cursor *cursor, const SolverMove *line,
                       uint32_t count, uint8_t *presses, uint32_t maxPresses)
{
    static Model m;
    m.t = *table;
    m.c = *cursor;
    m.dx = 0;
    Presses p;
    p.out = presses;
    p.count = 0;
    p.max = maxPresses;
    p.failed = 0;
    // The solver's position has no place for a held hand, so the hand is put back before the
    // position is read.
    if (m.t.holding)
        emit(&m, &p, SOLVER_PRESS_X);
    SolverPosition expected;
    solverReadTable(&m.t, &expected);
    for (uint32_t i = 0; i < count && !p.failed; ++i) {
        SolverMove legal[SOLVER_MAX_MOVES];
        const uint16_t n = solverListMoves(&expected, legal, SOLVER_MAX_MOVES);
        uint8_t listed = 0;
        // The whole move is compared byte for byte, so fields that its kind does not use must also
        // match what solverListMoves writes.
        for (uint16_t k = 0; k < n; ++k)
            listed |= memcmp(&legal[k], &line[i], sizeof legal[k]) == 0;
        if (!listed)
            return 0xFFFFFFFFu;
        solverApplyMove(&expected, &line[i]);
        playMove(&m, &p, &line[i]);
        SolverPosition now;
        solverReadTable(&m.t, &now);
        if (m.t.holding || !samePosition(&now, &expected))
            return 0xFFFFFFFFu;
    }
    return p.failed ? 0xFFFFFFFFu : p.count;
}
