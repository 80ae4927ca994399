#include <stdio.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include "cursor.h"
#include "input.h"
#include "host.h"
#include "render.h"
#include "rules.h"
#include "shell.h"

uint8_t quitRequested = 0;
int8_t volume = 127;

void startNewGame()
{
    dealNewGame();
    redrawTable();
    cursor.cursorRow = 6;
    selectColumn(3);
    drawCursor();
    presentFrame();
    printf("\n---------<< START!! >>-----------\n");
}

static void stepVolume(int step)
{
    int next = volume + step;
    if (next > 127)
        next = 127;
    if (next < 0)
        next = 0;
    volume = (int8_t)next;
}

/* The nine handlers in their order; each guard reads the held flags as the
   handlers before it have left them. */
static void onButtonDownDispatch(const SDL_Event *event)
{
    onButtonDown(*event);
    if (buttons.heldL && !table.holding && !buttons.heldA && table.deckCount)
        turnDeck();
    if (buttons.heldY && table.isDeck && !table.holding && !buttons.heldA)
        takeWasteCard();
    if (buttons.heldR && !buttons.heldA) {
        sendToFoundation();
        buttons.heldR = 0;
    }
    if (buttons.heldX && table.holding) {
        cancelHand();
        buttons.heldX = 0;
    }
    if (buttons.heldB) {
        liftOrDrop();
        buttons.heldB = 0;
    }
    if (buttons.heldStart) {
        quitRequested = 1;
        buttons.heldStart = 0;
    }
    if (buttons.heldSelect)
        startNewGame();
    if (buttons.heldVolUp)
        stepVolume(10);
    if (buttons.heldVolDown)
        stepVolume(-10);
    Mix_Volume(-1, volume);
}

static void onButtonUpDispatch(const SDL_Event *event)
{
    onButtonUp(*event);
    if (event->jbutton.button == BUTTON_A) {
        /* take away the peeked card */
        drawColumn((uint8_t)cursor.cursorColumn, 0);
        drawCursor();
        presentFrame();
    }
}

static void dispatchEvent(const SDL_Event *event)
{
    switch (event->type) {
    case SDL_JOYBUTTONDOWN:
        /* after the quit event the card sheet is gone: nothing may draw */
        if (cardSheet)
            onButtonDownDispatch(event);
        break;
    case SDL_JOYBUTTONUP:
        if (cardSheet)
            onButtonUpDispatch(event);
        break;
    case SDL_QUIT:
        onQuitEvent();
        break;
    default:
        break;
    }
}

/* One event may stand for several presses in a row (a click of the pointer):
   the host hands over the rest one by one, each after the one before has
   been handled and before the next event is taken from SDL's queue. */
void handleEvent(const SDL_Event *event)
{
    SDL_Event translated = *event;
    hostTranslateEvent(&translated);
    dispatchEvent(&translated);
    while (hostNextEvent(&translated))
        dispatchEvent(&translated);
}

/* One event value serves every poll and the idle wait. */
static SDL_Event event;

void drainEvents()
{
    while (SDL_PollEvent(&event))
        handleEvent(&event);
}

static uint8_t needsUpdate()
{
    return buttons.heldA || buttons.heldClick || buttons.heldSelect || buttons.dx != 0 ||
           buttons.dy != 0;
}

/* One pass of the loop. With nothing held the pass blocks until an event
   arrives instead of spinning; the event is handled as the drain would. */
void loopPass()
{
    if (needsUpdate()) {
        updateFrame();
        hostYield();
    } else {
        if (hostWaitEvent(&event))
            handleEvent(&event);
    }
    drainEvents();
}

void runMainLoop()
{
    while (!quitRequested)
        loopPass();
}
