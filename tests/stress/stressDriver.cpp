#include "stressDriver.h"

#include <SDL_image.h>
#include <cstring>
#include <sstream>

#include "assets.h"
#include "cursor.h"
#include "input.h"
#include "controls.h"
#include "render.h"
#include "rules.h"
#include "shell.h"
#include "stressInvariants.h"
#include "testSupport.h"

namespace {

// Deals read five tick values; they come from this generator so that a run
// is the same every time.
uint32_t tickState = 1;
unsigned long ticksIssued = 0;

void refillTicks()
{
    while (fixedTicks.size() < 5) {
        tickState = tickState * 1664525u + 1013904223u;
        fixedTicks.push_back(tickState >> 8);
        ++ticksIssued;
    }
}

unsigned long dealsSoFar() { return (ticksIssued - fixedTicks.size()) / 5; }

void restoreArtAfterQuit()
{
    if (!cardSheet)
        cardSheet = IMG_Load_RW(SDL_RWFromConstMem(cardSheetData, (int)cardSheetDataLength), 1);
    if (!background)
        background = IMG_Load_RW(SDL_RWFromConstMem(backgroundData, (int)backgroundDataLength), 1);
}

void discardQueue()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

void zeroRecords()
{
    std::memset(&table, 0, sizeof table);
    std::memset(&cursor, 0, sizeof cursor);
    std::memset(&buttons, 0, sizeof buttons);
    quitRequested = 0;
    volume = 127;
#ifndef KLONDIKE_PLATFORM_CONSOLE
    resetKeyboard(); // the console's host has no keyboard
#endif
}

const char *const BUTTON_NAMES[BUTTON_COUNT] = {
    "up", "up-left", "left", "down-left", "down", "down-right", "right", "up-right", "START",
    "SELECT", "L", "R", "A", "B", "X", "Y", "vol+", "vol-", "click"};

// A type that no event of SDL has.
#ifdef __EMSCRIPTEN__
const EventType UNUSED_TYPE = 0x7F00; // the browser's SDL numbers its events its own way
#else
const EventType UNUSED_TYPE = SDL_EVENT_RESERVEDA;
#endif

// Event types other than joystick buttons (a window-system event is left out:
// SDL copies a message that only a real one has); the game must ignore all but the
// quit event.
const EventType OTHER_TYPES[16] = {SDL_KEYDOWN,         SDL_KEYUP,         SDL_MOUSEMOTION,
                                   SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_JOYAXISMOTION,
                                   SDL_JOYBALLMOTION,   SDL_JOYHATMOTION,  SDL_ACTIVEEVENT,
                                   SDL_VIDEOEXPOSE,     SDL_VIDEORESIZE,   SDL_USEREVENT,
                                   SDL_USEREVENT + 5,   SDL_NOEVENT,       UNUSED_TYPE,
                                   SDL_QUIT};

SDL_Event otherEvent(EventType type)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

// A left press of the mash carries the time since the one before in its
// `which` field (which the pointer does not read), in units of this many
// milliseconds: a quick second press makes a double tap.
const Uint32 POINTER_GAP_UNIT = 4;
Uint32 pointerTime = 0;

// A key of the desktop keyboard, which the desktop's host may turn into a
// button of the console.
SDL_Event mashedKey(EventType type, int key)
{
    SDL_Event e = otherEvent(type);
    e.key.keysym.sym = (SDLKey)key;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

class Mash {
public:
    Mash(ByteSource &bytes, const MashOptions &options) : in(bytes), opts(options) {}

    MashResult run()
    {
        const unsigned long dealsBefore = dealsSoFar();
        current = this;
        updateRectHook = &Mash::onUpdate;
        while (!in.exhausted() && result.fault.empty())
            action();
        updateRectHook = 0;
        current = 0;
        discardQueue();
        result.games = dealsSoFar() - dealsBefore;
        return result;
    }

private:
    ByteSource &in;
    MashOptions opts;
    MashResult result;
    int queued = 0;     // events pushed and not yet taken
    int mashBudget = 0; // events still to press while the screen is updated

    static Mash *current;

    static void onUpdate(const UpdateRect &)
    {
        if (current)
            current->duringUpdate();
    }

    // A button pressed while a slide or a presentation runs: it waits in the
    // queue until the event being handled is done.
    void duringUpdate()
    {
        if (mashBudget <= 0 || queued >= 100 || in.exhausted())
            return;
        --mashBudget;
        push(decodeEvent(in.next()));
    }

    // One queued event from one byte (and a second for a number outside the
    // buttons): 0..127 a press, 128..191 a release, 192..255 anything else.
    SDL_Event decodeEvent(uint8_t b)
    {
        if (b < 128)
            return buttonEvent(SDL_JOYBUTTONDOWN, b % BUTTON_COUNT);
        if (b < 192)
            return buttonEvent(SDL_JOYBUTTONUP, b % BUTTON_COUNT);
        const int low = b & 63;
        if (low < 8)
            return buttonEvent((low & 1) ? SDL_JOYBUTTONUP : SDL_JOYBUTTONDOWN,
                               19 + in.next() % 237);
        return other(OTHER_TYPES[low % 16]);
    }

    // An event of another type; the pointer's come at a place of the table
    // (or a little beyond it), mostly of the left button, then the right.
    SDL_Event other(EventType type)
    {
        SDL_Event e = otherEvent(type);
        if (type != SDL_MOUSEMOTION && type != SDL_MOUSEBUTTONDOWN && type != SDL_MOUSEBUTTONUP)
            return e;
        const Uint16 x = (Uint16)(in.next() * 340 / 256);
        const Uint16 y = (Uint16)(in.next() * 260 / 256);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            return e;
        }
        const uint8_t button = in.next();
        e.button.button = button < 160 ? SDL_BUTTON_LEFT : button < 208 ? SDL_BUTTON_RIGHT : button % 6;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        if (type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT)
            e.button.which = in.next();
        return e;
    }

    static std::string describe(const SDL_Event &e)
    {
        std::ostringstream out;
        if (e.type == SDL_JOYBUTTONDOWN || e.type == SDL_JOYBUTTONUP) {
            const int b = e.jbutton.button;
            out << (b < BUTTON_COUNT ? BUTTON_NAMES[b] : "button") << "(" << b << ")"
                << (e.type == SDL_JOYBUTTONDOWN ? " down" : " up");
        } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
            out << "mouse button " << int(e.button.button) << (e.type == SDL_MOUSEBUTTONDOWN ? " down" : " up")
                << " at (" << e.button.x << ", " << e.button.y << ")";
        } else if (e.type == SDL_MOUSEMOTION) {
            out << "mouse moved to (" << e.motion.x << ", " << e.motion.y << ")";
        } else {
            out << "event type " << int(e.type);
        }
        return out.str();
    }

    void push(SDL_Event e)
    {
        // A deal costs a whole redraw and ends the game: START and SELECT are
        // pressed less often than the others (far less while keeping a game).
        if (e.type == SDL_JOYBUTTONDOWN &&
            (e.jbutton.button == BUTTON_START || e.jbutton.button == BUTTON_SELECT) &&
            in.next() >= (opts.keepGame ? 8 : 64))
            e.jbutton.button = opts.keepGame ? BUTTON_R : BUTTON_B;
        if ((opts.deliver && opts.deliver(e)) || SDL_PushEvent(&e) == 0)
            ++queued;
    }

    // Every invariant; the first broken one is kept with what came just
    // before it (an event is described only then: this runs after each).
    bool check(const char *what, const SDL_Event *event = 0)
    {
        std::string fault = takeBlitFault();
        if (fault.empty())
            fault = checkAllInvariants();
        if (!fault.empty()) {
            result.fault = fault;
            result.lastAction = event ? describe(*event) : what;
            return false;
        }
        if (opts.poison)
            poisonDeadSlots();
        return true;
    }

    // The main loop's drain, with every invariant checked after each event.
    void drainChecked()
    {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (queued > 0)
                --queued;
            refillTicks();
            if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
                // the tick the pointer reads at the press
                pointerTime += e.button.which * POINTER_GAP_UNIT;
                fixedTicks.insert(fixedTicks.begin(), pointerTime);
            }
            handleEvent(&e);
            ++result.events;
            if (!check("event", &e))
                break;
        }
        discardQueue();
        queued = 0;
    }

    // The loop ends once quit is requested; the next start of the program
    // begins with fresh records.
    void restartAfterQuit()
    {
        if (!quitRequested || !result.fault.empty())
            return;
        restoreArtAfterQuit();
        zeroRecords();
        refillTicks();
        startNewGame();
        check("start after quit");
    }

    // A pass with a step held makes its 50 ms pause (free here) once.
    bool pausedAsItShould(bool stepHeld)
    {
        const size_t expected = stepHeld ? 1 : 0;
        const bool ok = delayCalls.size() == expected && (!stepHeld || delayCalls[0] == 50);
        if (!ok && result.fault.empty()) {
            result.fault = "a pass with" + std::string(stepHeld ? "" : "out") +
                           " a step made " + std::to_string(delayCalls.size()) + " pauses";
            result.lastAction = "pass";
        }
        delayCalls.clear();
        return ok;
    }

    void pass()
    {
        const bool held = buttons.heldA || buttons.heldClick || buttons.heldSelect ||
                          buttons.dx != 0 || buttons.dy != 0;
        const bool stepHeld = buttons.dx != 0 || buttons.dy != 0;
        refillTicks();
        delayCalls.clear();
        ++result.passes;
        if (mashBudget > 0) {
            // the loop's pass, with the presses made during it handled by
            // the checked drain
            if (held)
                updateFrame();
            if (pausedAsItShould(stepHeld) && check("pass"))
                drainChecked();
            return;
        }
        if (!held) {
            // the pass would wait for an event: one that the game ignores
            push(otherEvent(SDL_USEREVENT));
            ++result.events;
        }
        loopPass();
        queued = 0;
        if (pausedAsItShould(stepHeld))
            check(held ? "pass" : "pass woken by an event");
    }

    void one(SDL_Event e)
    {
        push(e);
        drainChecked();
    }

    // One action from one byte (some take more).
    void action()
    {
        if (opts.betweenActions)
            opts.betweenActions();
        const uint8_t b = in.next();
        if (b < 76) {
            // a press or release of one of the 19 buttons
            one(buttonEvent((b % 38) < 19 ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, b % 19));
        } else if (b < 136) {
            pass();
        } else if (b < 144) {
            // a button number the console does not have
            one(buttonEvent((b & 1) ? SDL_JOYBUTTONUP : SDL_JOYBUTTONDOWN, 19 + in.next() % 237));
        } else if (b < 146) {
            // a key: letters, Return, Escape, Tab, the arrows and the keypad
            const int low = in.next();
            const int key = low + ((in.next() & 1) ? 256 : 0);
            one(mashedKey(b == 144 ? SDL_KEYDOWN : SDL_KEYUP, key));
        } else if (b < 160) {
            one(other(OTHER_TYPES[b - 144]));
        } else if (b < 192) {
            // a burst queued before any of it is handled
            const int n = 2 + (b - 160) % 8;
            for (int i = 0; i < n && queued < 100 && !in.exhausted(); ++i)
                push(decodeEvent(in.next()));
            drainChecked();
        } else if (b < 200) {
            // presses while the next handlers draw, slide and present
            mashBudget = in.next() % 48;
        } else if (b < 238) {
            one(buttonEvent((b - 200) < 19 ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, (b - 200) % 19));
        } else {
            pass();
        }
        restartAfterQuit();
        delayCalls.clear();
        updateRects.clear();
    }
};

Mash *Mash::current = 0;

} // namespace

void startMashGame(uint32_t dealSeed)
{
    startSystem();
    restoreArtAfterQuit();
    discardQueue();
    zeroRecords();
#ifndef KLONDIKE_PLATFORM_CONSOLE
    resetPointer(); // no gesture of an earlier game goes on
#endif
    pointerTime = 0;
    delayIsReal = false;
    fixedTicks.clear();
    tickState = dealSeed;
    refillTicks();
    startNewGame();
    takeBlitFault();
    delayCalls.clear();
    updateRects.clear();
}

MashResult mash(ByteSource &bytes, const MashOptions &options)
{
    Mash m(bytes, options);
    return m.run();
}

void startMashLateGame(uint32_t dealSeed, uint32_t layoutSeed)
{
    startMashGame(dealSeed);
    uint32_t state = layoutSeed * 2654435761u + 1;
    auto random = [&state](uint32_t n) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state % n;
    };

    std::memset(&table, 0, sizeof table);
    // Foundations: every suit up to a height, the suits in a random order.
    int order[4] = {0, 1, 2, 3};
    for (int i = 3; i > 0; --i) {
        const int j = (int)random((uint32_t)i + 1);
        const int t = order[i];
        order[i] = order[j];
        order[j] = t;
    }
    Card rest[52];
    int restCount = 0;
    for (int f = 0; f < 4; ++f) {
        const int suit = order[f];
        const int height = (int)random(14);
        for (int r = 0; r < 13; ++r) {
            Card c;
            c.kind = (uint8_t)(suit + 1);
            c.num = (uint8_t)r;
            if (r < height)
                table.foundations[f][table.foundationCount[f]++] = c;
            else
                rest[restCount++] = c;
        }
    }
    for (int i = restCount - 1; i > 0; --i) {
        const int j = (int)random((uint32_t)i + 1);
        const Card t = rest[i];
        rest[i] = rest[j];
        rest[j] = t;
    }
    // The deck, then the columns (never more than 7 x 15 = 105 places).
    int next = 0;
    const int deckCards = (int)random((uint32_t)(restCount < 24 ? restCount : 24) + 1);
    while (table.deckCount < deckCards)
        table.deck[table.deckCount++] = rest[next++];
    while (next < restCount) {
        const int c = (int)random(7);
        if (table.columnCount[c] < 15)
            table.columns[c][table.columnCount[c]++] = rest[next++];
    }
    for (int c = 0; c < 7; ++c) {
        const int n = table.columnCount[c];
        const int down = n > 0 ? (int)random((uint32_t)n) : 0;
        for (int r = 0; r < down; ++r)
            table.columns[c][r].num += FACE_DOWN;
    }
    if (table.deckCount > 0 && random(2)) {
        table.isDeck = 1;
        table.deckPos = (int16_t)random(table.deckCount);
    }
    table.showDeckBack =
        table.deckCount > 0 && (!table.isDeck || table.deckPos + 1 < table.deckCount);
    for (int i = 0; i < 52; ++i)
        table.dealt[i] = 1;
    cursor.moveArea = AREA_COLUMNS;
    cursor.cursorRow = 100;
    relocateCursor((int8_t)random(7));
    redrawTable();
    drawCursor();
    presentFrame();
    takeBlitFault();
}
