/* Telling play as it goes: the game's records (and the session's counts)
   as they were last told, compared with how they stand now. Read only: a
   copy of the table and the cursor is all that is kept. */
#include "input.h"
#include "session.h"
#include "words.h"

enum {
    ASK_NONE = 0,
    ASK_TABLE = 1,
    ASK_PLACE = 2
};

static uint8_t told = 0;
static Table toldTable;
static Cursor toldCursor;
static uint32_t toldDeal = 0;
static uint16_t toldUndoable = 0;
static uint16_t toldRedoable = 0;
static uint8_t toldWon = 0;
static uint8_t asked = ASK_NONE;
/* the last console button pressed since the last line, or BUTTON_COUNT */
static uint8_t pressed = BUTTON_COUNT;
/* the keys T and D held back until released */
static uint8_t heldT = 0;
static uint8_t heldD = 0;

/* Room left for a words function writing at the line's end. */
static char *end(WordsLine &line)
{
    return line.out + line.length;
}

static size_t room(const WordsLine &line)
{
    return line.size - line.length;
}

static void addPlace(WordsLine &line, uint8_t form)
{
    line.length += wordsOfPlace(table, cursor, form, end(line), room(line));
}

/* Every column as the deal lays it: column c with c cards face down under
   one face up, nothing turned, nothing up. */
static uint8_t justDealt(const Table &t)
{
    if (t.isDeck || t.holding)
        return 0;
    for (int f = 0; f < 4; ++f)
        if (t.foundationCount[f] != 0)
            return 0;
    for (int c = 0; c < NUM_COLUMNS; ++c) {
        if (t.columnCount[c] != c + 1 || t.columns[c][c].num >= FACE_DOWN)
            return 0;
        for (int row = 0; row < c; ++row)
            if (t.columns[c][row].num < FACE_DOWN)
                return 0;
    }
    return 1;
}

static void addDeal(WordsLine &line)
{
    wordsAdd(line, "deal ");
    wordsAddNumber(line, currentDeal());
    wordsAdd(line, ": ");
    addPlace(line, WORDS_SHORT);
}

static void addUndone(WordsLine &line, uint16_t steps)
{
    wordsAdd(line, "undone");
    const HistoryStep *step = redoableStep(0);
    if (steps > 1) {
        wordsAdd(line, " ");
        wordsAddNumber(line, steps);
        wordsAdd(line, " steps");
    } else if (step) {
        wordsAdd(line, ": ");
        line.length += wordsOfStep(step->before.table, step->before.cursor, step->after.table,
                                   step->after.cursor, WORDS_SHORT, end(line), room(line));
    }
    wordsAdd(line, "; now ");
    addPlace(line, WORDS_SHORT);
}

/* What changed between the moment told and now. */
static void addChange(WordsLine &line)
{
    const uint16_t undoable = undoableSteps();
    const uint16_t redoable = redoableSteps();
    /* (an undo may lead back to the deal as it was dealt: it is told as
       an undo) */
    if (told && redoable > toldRedoable && currentDeal() == toldDeal) {
        addUndone(line, (uint16_t)(redoable - toldRedoable));
        return;
    }
    if (!told || currentDeal() != toldDeal || (justDealt(table) && !sameLayout(toldTable, table))) {
        addDeal(line);
        return;
    }
    const size_t start = line.length;
    /* (a redo of the last step undone cannot be told from that step made
       anew, nor need it be: its words are the same) */
    if (redoable > 0 && redoable + 1 == toldRedoable && undoable == toldUndoable + 1)
        wordsAdd(line, "redone: ");
    const size_t said = wordsOfStep(toldTable, toldCursor, table, cursor, WORDS_SHORT, end(line), room(line));
    if (said == 0)
        line.length = start;
    else
        line.length += said;
    if (line.size > 0)
        line.out[line.length] = 0;
}

/* A press of B, R, Y or L that changed nothing. */
static void addRefused(WordsLine &line)
{
    const uint8_t holding = table.holding && table.handCount > 0;
    switch (pressed) {
    case BUTTON_B:
        wordsAdd(line, holding ? "not dropped; " : "nothing to lift; ");
        addPlace(line, WORDS_SHORT);
        break;
    case BUTTON_R:
        wordsAdd(line, "nothing goes up; ");
        addPlace(line, WORDS_SHORT);
        break;
    case BUTTON_Y:
        wordsAdd(line, holding ? "already carrying; " : "nothing to take; ");
        if (holding)
            addPlace(line, WORDS_SHORT);
        else
            line.length += wordsOfWaste(table, WORDS_SHORT, end(line), room(line));
        break;
    case BUTTON_L:
        wordsAdd(line, holding ? "nothing turned while carrying" : "no cards to turn");
        break;
    default:
        break;
    }
}

static void addWin(WordsLine &line)
{
    if (!gameWon() || toldWon)
        return;
    if (line.length > 0)
        wordsAdd(line, "; ");
    line.length += wordsOfWin(movesMade(), secondsPlayed(), end(line), room(line));
}

static void addAsked(WordsLine &line)
{
    if (asked == ASK_NONE)
        return;
    if (line.length > 0)
        wordsAdd(line, ". ");
    if (asked == ASK_TABLE)
        line.length += wordsOfTable(table, WORDS_LONG, end(line), room(line));
    else
        addPlace(line, WORDS_LONG);
    asked = ASK_NONE;
}

static void remember()
{
    told = 1;
    toldTable = table;
    toldCursor = cursor;
    toldDeal = currentDeal();
    toldUndoable = undoableSteps();
    toldRedoable = redoableSteps();
    toldWon = gameWon();
}

size_t wordsOfChange(char *out, size_t size)
{
    WordsLine line = wordsLine(out, size);
    if (size == 0)
        return 0;
    /* the cards are read only once the deal is under way */
    if (told || table.columnCount[0] > 0)
        addChange(line);
    if (line.length == 0 && told)
        addRefused(line);
    pressed = BUTTON_COUNT;
    addWin(line);
    addAsked(line);
    if (told || table.columnCount[0] > 0)
        remember();
    return line.length;
}

uint8_t takeWordsKey(SDL_Event *event)
{
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)
        return 0;
    const SDLKey key = event->key.keysym.sym;
    uint8_t *held = key == SDLK_t ? &heldT : key == SDLK_d ? &heldD : 0;
    if (!held)
        return 0;
    if (event->type == SDL_KEYUP) {
        if (!*held)
            return 0;
        *held = 0;
    } else {
        if (event->key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_META))
            return 0;
        *held = 1;
        asked = key == SDLK_t ? ASK_TABLE : ASK_PLACE;
    }
    event->type = SDL_NOEVENT;
    return 1;
}

void noteConsolePress(const SDL_Event *event)
{
    if (event->type == SDL_JOYBUTTONDOWN)
        pressed = event->jbutton.button;
}

void restartTelling()
{
    told = 0;
    asked = ASK_NONE;
}
