// Table states set up directly in the records, and expected screens built
// from backBuffer with the game's own sprites, for tests that then act
// through real joystick events.
#pragma once

#include <SDL.h>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testSupport.h"

#include "input.h"
#include "render.h"
#include "rules.h"

Card card(int kind, int num);      // face up
Card faceDown(int kind, int num);  // num + FACE_DOWN

// Every pile, the hand and the carry emptied; the cursor on column 0, row 0,
// in the columns. No deal, nothing drawn.
void clearTable();
void setColumn(int column, const std::vector<Card> &cards);
// A column of `count` cards that nothing in the tests cares about: face-down
// backs of one suit, the last one face up.
void fillColumn(int column, int count);
// Foundation f holding ace to `count` - 1 of `kind`.
void setFoundation(int f, int kind, int count);
// The deck holding these cards, waste empty, the back shown while any remain.
void setDeck(const std::vector<Card> &cards);

// All held flags and the step cleared.
void resetButtons();

// Draws the whole table as it now stands and saves it into backBuffer
// (redrawTable), then presents; stdout thrown away.
void saveTable();

// Runs f with standard output captured and returns what it printed.
std::string printed(const std::function<void()> &f);

// Joystick events through the real dispatch with stdout captured.
std::string pressQuietly(int button);
std::string releaseQuietly(int button);
std::string tapQuietly(int button);
// One loop pass (loopPass) with stdout captured. With nothing held the pass
// would wait for an event: callers make sure something is held or queued.
std::string passQuietly();
// One cursor step: the direction pressed, one loop pass, released.
void step(int direction);

// A 320 x 240 surface in the screen's 16-bit format holding backBuffer as a
// restore would put it on the screen.
SDL_Surface *expectedFromBackBuffer();
// (Sprites and cards go onto it with the game's own blitSprite and drawCard.)
// The logo strip where presentFrame puts it.
void drawLogoOnto(SDL_Surface *target);
// Pixels of `area` that differ between the screen and `expected`; the first
// difference is described in `where`.
int differences(SDL_Surface *expected, SDL_Rect area, std::string *where = 0);
// The whole screen against `expected`.
::testing::AssertionResult screenMatches(SDL_Surface *expected);
::testing::AssertionResult areaMatches(SDL_Surface *expected, int x, int y, int w, int h);

// Colours print as (r, g, b) in failure messages.
void PrintTo(const Rgb &colour, std::ostream *out);

// The card sheet and the background decoded again after a quit event freed
// them, so that later tests in the same program can draw.
void restoreArt();

// A started game with nothing held, the quit flag clear, the volume at its
// start value and the call records of the SDL doubles emptied.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Puts the cursor on row `row` of column `column`, in the columns.
    static void at(int column, int row)
    {
        cursor.moveArea = AREA_COLUMNS;
        cursor.cursorColumn = (int16_t)column;
        cursor.cursorRow = (int16_t)row;
    }
};
