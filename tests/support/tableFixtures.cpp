/*
 * Puts the game into chosen states by writing its records directly, drives it with button events
 * and loop passes, and compares the screen pixel by pixel with an expected picture. The pile
 * setters change records only, so saveTable() has to follow before the screen or backBuffer shows
 * them. Expected pictures start as a copy of backBuffer, receive further sprites, and are then
 * compared through differences(). GameTest resets the process-wide state before and after each
 * test, so that nothing held, queued or freed carries over.
 */
#include "tableFixtures.h"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <cstdio>
#include <cstring>

#include "assets.h"
#include "shell.h"
#include "testSupport.h"

Card card(int kind, int num)
{
    Card c;
    c.kind = (uint8_t)kind;
    c.num = (uint8_t)num;
    return c;
}

Card faceDown(int kind, int num) { return card(kind, num + FACE_DOWN); }

void clearTable()
{
    // Zero counts are what empties the piles. Call this before the setters, as it wipes whatever
    // they wrote.
    std::memset(&table, 0, sizeof table);
    cursor.cursorColumn = 0;
    cursor.cursorRow = 0;
    cursor.moveArea = AREA_COLUMNS;
    cursor.foundationCursor = 0;
}

// Replaces the column from slot 0 up. Slots beyond the new count keep their old bytes, and the
// caller stays within the 15 slots of a column.
void setColumn(int column, const std::vector<Card> &cards)
{
    for (size_t i = 0; i < cards.size(); ++i)
        table.columns[column][i] = cards[i];
    table.columnCount[column] = (uint8_t)cards.size();
}

void fillColumn(int column, int count)
{
    std::vector<Card> cards;
    // A count of 3 gives face-down hearts with num 0 and 1, then a face-up club with num 2. Ranks
    // wrap after 13, so a longer column can repeat a card.
    for (int i = 0; i < count; ++i)
        cards.push_back(i + 1 < count ? faceDown(KIND_HEART, i % 13) : card(KIND_CLUB, i % 13));
    setColumn(column, cards);
}

void setFoundation(int f, int kind, int count)
{
    // The slot index serves as the rank: a count of 3 stores num 0, 1 and 2, the ace being 0.
    for (int i = 0; i < count; ++i)
        table.foundations[f][i] = card(kind, i);
    table.foundationCount[f] = (uint8_t)count;
}

void setDeck(const std::vector<Card> &cards)
{
    for (size_t i = 0; i < cards.size(); ++i)
        table.deck[i] = cards[i];
    table.deckCount = (uint8_t)cards.size();
    table.deckPos = 0;
    table.isDeck = 0;
    table.showDeckBack = cards.empty() ? 0 : 1;
}

void resetButtons() { std::memset(&buttons, 0, sizeof buttons); }

std::string printed(const std::function<void()> &f)
{
    // Capturing starts with this object, so it has to exist before f runs.
    StdoutCapture capture;
    f();
    return capture.end();
}

void saveTable()
{
    printed([] {
        redrawTable();
        presentFrame();
    });
}

std::string pressQuietly(int button)
{
    return printed([button] { press(button); });
}

std::string releaseQuietly(int button)
{
    return printed([button] { release(button); });
}

std::string tapQuietly(int button)
{
    return printed([button] { tap(button); });
}

std::string passQuietly()
{
    return printed([] { loopPass(); });
}

// The direction must still be held during the pass: that gives the pass something to handle
// instead of a wait. Releasing afterwards limits the hold to one pass.
void step(int direction)
{
    pressQuietly(direction);
    passQuietly();
    releaseQuietly(direction);
}

SDL_Surface *expectedFromBackBuffer()
{
    // Taking the screen's depth and masks makes equal colours equal raw values, which
    // differences() relies on. The caller frees the surface.
    const SDL_PixelFormat *f = screen->format;
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, f->BitsPerPixel, f->Rmask,
                                          f->Gmask, f->Bmask, f->Amask);
    blit(backBuffer, s, 0, 0, 0, 0, 320, 240);
    return s;
}

void drawLogoOnto(SDL_Surface *target)
{
    blit(logoImage, target, 0, 0, 135, 229, 50, 10);
}

static Uint32 rawPixel(SDL_Surface *s, int x, int y)
{
    // The pitch is a row's length in bytes and may include padding, so it cannot be replaced by
    // width times pixel size.
    const Uint8 *p = (const Uint8 *)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 2: return *(const Uint16 *)p;
    case 4: return *(const Uint32 *)p;
    default: return p[0] | (p[1] << 8) | (p[2] << 16);
    }
}

// Counts unequal raw pixel values, so `expected` must share the screen's pixel format.
int differences(SDL_Surface *expected, SDL_Rect area, std::string *where)
{
    int count = 0;
    // SDL requires some surfaces to be locked before their pixels are read.
    SDL_LockSurface(screen);
    SDL_LockSurface(expected);
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) {
            // Parts of the area off the screen are skipped: x 310 with width 20 compares only
            // columns 310 to 319.
            if (x < 0 || y < 0 || x >= 320 || y >= 240)
                continue;
            Uint32 a = rawPixel(screen, x, y), b = rawPixel(expected, x, y);
            if (a != b) {
                // A count of 0 marks the first difference in row order; later ones are only
                // counted. The raw values are turned into RGB for a readable message.
                if (count == 0 && where) {
                    Uint8 r1, g1, b1, r2, g2, b2;
                    SDL_GetRGB(a, screen->format, &r1, &g1, &b1);
                    SDL_GetRGB(b, expected->format, &r2, &g2, &b2);
                    char text[160];
                    std::snprintf(text, sizeof text,
                                  "first at (%d, %d): screen (%d, %d, %d), expected (%d, %d, %d)", x,
                                  y, r1, g1, b1, r2, g2, b2);
                    *where = text;
                }
                ++count;
            }
        }
    SDL_UnlockSurface(expected);
    SDL_UnlockSurface(screen);
    return count;
}

::testing::AssertionResult areaMatches(SDL_Surface *expected, int x, int y, int w, int h)
{
    SDL_Rect area;
    area.x = (Sint16)x;
    area.y = (Sint16)y;
    area.w = (Uint16)w;
    area.h = (Uint16)h;
    std::string where;
    int n = differences(expected, area, &where);
    if (n == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << n << " pixels differ, " << where;
}

::testing::AssertionResult screenMatches(SDL_Surface *expected)
{
    return areaMatches(expected, 0, 0, 320, 240);
}

void PrintTo(const Rgb &colour, std::ostream *out)
{
    *out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

void restoreArt()
{
    // Decodes only when the pointer is null, so a sheet still loaded is kept. The final 1 makes
    // SDL_image close the memory stream itself.
    if (!cardSheet)
        cardSheet = IMG_Load_RW(SDL_RWFromConstMem(cardSheetData, (int)cardSheetDataLength), 1);
    if (!background)
        background =
            IMG_Load_RW(SDL_RWFromConstMem(backgroundData, (int)backgroundDataLength), 1);
}

// Events left in the queue would otherwise be handled by the next test's first loop pass.
static void discardQueuedEvents()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

void GameTest::SetUp()
{
    // A failed ASSERT leaves SetUp here, so nothing below runs without a started system.
    ASSERT_TRUE(startSystem());
    restoreArt();
    discardQueuedEvents();
    resetButtons();
    quitRequested = 0;
    volume = 127;
    // Channel -1 means all channels; the mixer is brought in line with the `volume` record.
    Mix_Volume(-1, 127);
    startGame();
    // Emptied after startGame(), so that a test sees only the calls it causes itself.
    delayCalls.clear();
    delayIsReal = false;
    fixedTicks.clear();
    updateRects.clear();
}

void GameTest::TearDown()
{
    discardQueuedEvents();
    // A test may have ended with a quit that freed the art.
    restoreArt();
    resetButtons();
    quitRequested = 0;
    volume = 127;
}
