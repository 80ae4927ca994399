/* The steps in a ring: the oldest at `first`, then the undoable ones, then
   the redoable ones. */

#include "session.h"

static HistoryStep steps[HISTORY_STEPS];
static uint16_t first = 0;
static uint16_t undoable = 0;
static uint16_t redoable = 0;

static HistoryStep *stepAt(uint16_t index)
{
    return &steps[(first + index) % HISTORY_STEPS];
}

void clearHistory()
{
    first = 0;
    undoable = 0;
    redoable = 0;
}

static void forgetOldest(uint16_t count)
{
    first = (uint16_t)((first + count) % HISTORY_STEPS);
    undoable = (uint16_t)(undoable - count);
}

/* The oldest step forgotten to make room. When it is the first of the
   steps a deal left undone, the others could no longer be redone from where
   its game stood: they go with it, and the deal keeps that game as it stood. */
static void makeRoom()
{
    uint16_t deal = 0;
    while (deal < undoable && !stepAt(deal)->newDeal)
        deal += 1;
    if (deal > 0 && deal < undoable && stepAt(deal)->undone >= deal) {
        stepAt(deal)->undone = 0;
        forgetOldest(deal);
    } else {
        forgetOldest(1);
    }
}

/* The next step's place, past the undoable ones; the oldest is forgotten
   when every place is taken. */
static HistoryStep *newStep()
{
    redoable = 0;
    if (undoable == HISTORY_STEPS)
        makeRoom();
    HistoryStep *step = stepAt(undoable);
    undoable += 1;
    return step;
}

void recordStep(const Moment &before, const Moment &after)
{
    HistoryStep *step = newStep();
    step->before = before;
    step->after = after;
    step->newDeal = 0;
    const GameMark none = { 0, 0, 0, 0 };
    step->from = none;
    step->to = none;
    step->undone = 0;
}

void recordDeal(const Moment &before, const GameMark &from, const Moment &after, const GameMark &to)
{
    uint16_t undone = redoable;
    undoable = (uint16_t)(undoable + redoable);
    redoable = 0;
    /* (the same as makeRoom, for the steps left undone by this deal) */
    if (undoable == HISTORY_STEPS && undone == undoable) {
        forgetOldest(undone);
        undone = 0;
    }
    HistoryStep *step = newStep();
    step->undone = undone;
    step->before = before;
    step->after = after;
    step->newDeal = 1;
    step->from = from;
    step->to = to;
}

uint16_t undoableMoves()
{
    uint16_t count = 0;
    while (count < undoable && !stepAt((uint16_t)(undoable - 1 - count))->newDeal)
        count += 1;
    return count;
}

uint16_t undoableSteps()
{
    return undoable;
}

uint16_t redoableSteps()
{
    return redoable;
}

const HistoryStep *undoableStep(uint16_t back)
{
    return back < undoable ? stepAt((uint16_t)(undoable - 1 - back)) : 0;
}

const HistoryStep *redoableStep(uint16_t ahead)
{
    return ahead < redoable ? stepAt((uint16_t)(undoable + ahead)) : 0;
}

HistoryStep *stepBack()
{
    if (undoable == 0)
        return 0;
    HistoryStep *step = stepAt((uint16_t)(undoable - 1));
    const uint16_t back = (uint16_t)(1 + (step->newDeal ? step->undone : 0));
    undoable = (uint16_t)(undoable - back);
    redoable = (uint16_t)(redoable + back);
    return step;
}

HistoryStep *stepAhead()
{
    if (redoable == 0)
        return 0;
    HistoryStep *step = stepAt(undoable);
    undoable += 1;
    redoable -= 1;
    /* the game left has redone all it had undone */
    step->undone = 0;
    return step;
}

Moment currentMoment()
{
    Moment moment;
    moment.table = table;
    moment.cursor = cursor;
    return moment;
}

static uint8_t sameCards(const Card *a, const Card *b, int count)
{
    for (int i = 0; i < count; ++i)
        if (a[i].kind != b[i].kind || a[i].num != b[i].num)
            return 0;
    return 1;
}

uint8_t sameLayout(const Table &a, const Table &b)
{
    for (int c = 0; c < 7; ++c)
        if (a.columnCount[c] != b.columnCount[c] ||
            !sameCards(a.columns[c], b.columns[c], a.columnCount[c] <= 15 ? a.columnCount[c] : 15))
            return 0;
    for (int f = 0; f < 4; ++f)
        if (a.foundationCount[f] != b.foundationCount[f] ||
            !sameCards(a.foundations[f], b.foundations[f], a.foundationCount[f] <= 13 ? a.foundationCount[f] : 13))
            return 0;
    return a.deckCount == b.deckCount && sameCards(a.deck, b.deck, a.deckCount <= 24 ? a.deckCount : 24) &&
           a.deckPos == b.deckPos && a.isDeck == b.isDeck && a.showDeckBack == b.showDeckBack;
}
