// The per-pass frame update and the cursor marks: the screen after each pass
// is checked against backBuffer with the marks drawn from the card sheet.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cursor.h"
#include "input.h"
#include "render.h"
#include "rules.h"
#include "shell.h"
#include "tableFixtures.h"
#include "testSupport.h"

namespace {

struct FreeSurface {
    void operator()(SDL_Surface *s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

Surface fromBackBuffer() { return Surface(expectedFromBackBuffer()); }

Surface copyOfScreen()
{
    Surface s(expectedFromBackBuffer());
    blit(screen, s.get(), 0, 0, 0, 0, 320, 240);
    return s;
}

const Rgb black() { return onScreen(0, 0, 0); }
const Rgb white() { return onScreen(255, 255, 255); }
// The sheet's opaque pixels are blended, not copied: on the 16-bit screen a
// body colour can come out one step off, depending on what lay beneath.
bool isLightBlueFace(const Rgb &c)
{
    return std::abs(c.r - 198) <= 8 && std::abs(c.g - 231) <= 8 && std::abs(c.b - 244) <= 8;
}

Rgb pix(int x, int y) { return pixelAt(screen, x, y); }

class FrameTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        clearTable();
    }
    // One pass with only the stick click held: a frame update that neither
    // moves nor peeks.
    std::string clickPass()
    {
        pressQuietly(BUTTON_CLICK);
        std::string out = passQuietly();
        releaseQuietly(BUTTON_CLICK);
        return out;
    }
    // The expected screen: backBuffer, then the marks, then the logo.
    Surface expectWith(const std::function<void(SDL_Surface *)> &marks)
    {
        Surface e = fromBackBuffer();
        marks(e.get());
        drawLogoOnto(e.get());
        return e;
    }
};

TEST_F(FrameTest, TheFrameHeadBracketsACoveredCardAndTheFullFrameTheLastOne)
{
    fillColumn(1, 3);
    fillColumn(2, 5);
    saveTable();
    at(2, 2);
    clickPass();
    Surface e = expectWith([](SDL_Surface *s) { blitSprite(SPRITE_FRAME_HEAD, s, 95, 78); });
    EXPECT_TRUE(screenMatches(e.get()));
    Surface bb = fromBackBuffer();
    EXPECT_EQ(pix(95, 83), black());   // the left bar, two pixels thick
    EXPECT_EQ(pix(96, 83), black());
    EXPECT_EQ(pix(131, 83), black());  // the right bar
    EXPECT_EQ(pix(113, 78), black());  // the top edge
    EXPECT_EQ(pix(97, 83), pixelAt(bb.get(), 97, 83));    // transparent inside
    EXPECT_EQ(pix(95, 78), pixelAt(bb.get(), 95, 78));    // transparent corner
    EXPECT_EQ(pix(95, 90), pixelAt(bb.get(), 95, 90));    // nothing below the 12 rows
    EXPECT_FALSE(pix(95, 89) == pixelAt(bb.get(), 95, 89));

    step(BUTTON_DOWN);
    step(BUTTON_DOWN);
    ASSERT_EQ(cursor.cursorRow, 4);
    e = expectWith([](SDL_Surface *s) { blitSprite(SPRITE_FRAME, s, 95, 100); });
    EXPECT_TRUE(screenMatches(e.get()));
    EXPECT_EQ(pix(95, 125), black());
    EXPECT_EQ(pix(131, 125), black());
    EXPECT_EQ(pix(113, 148), black());  // the bottom edge, rows 48 and 49
    EXPECT_EQ(pix(113, 149), black());
    EXPECT_EQ(pix(113, 125), pixelAt(bb.get(), 113, 125));
}

TEST_F(FrameTest, OnTheFoundationRowTheFullFrameSurroundsTheFoundation)
{
    fillColumn(3, 2);
    setFoundation(2, KIND_SPADE, 3);
    saveTable();
    at(3, 0);
    step(BUTTON_UP);
    ASSERT_EQ(cursor.foundationCursor, 2);
    Surface e = expectWith([](SDL_Surface *s) { blitSprite(SPRITE_FRAME, s, 233, 2); });
    EXPECT_TRUE(screenMatches(e.get()));
    EXPECT_EQ(pix(233, 20), black());
    EXPECT_EQ(pix(269, 20), black());
    EXPECT_EQ(pix(250, 2), black());
}

TEST_F(FrameTest, EveryPassStartsFromBackBufferAndPresentsOnce)
{
    fillColumn(0, 2);
    saveTable();
    at(0, 1);
    SDL_Rect junk = {200, 120, 60, 60};
    SDL_FillRect(screen, &junk, SDL_MapRGB(screen->format, 255, 0, 255));
    updateRects.clear();
    std::string out = clickPass();
    Surface e = expectWith([](SDL_Surface *s) { blitSprite(SPRITE_FRAME, s, 3, 67); });
    EXPECT_TRUE(screenMatches(e.get()));
    // the deck area is drawn once, never the whole table
    EXPECT_EQ(out, "isDeck=FALSE / MOVE=CENTER\ndeck kin=0 / num=0\n");
    ASSERT_EQ(updateRects.size(), 1u);
    EXPECT_EQ(updateRects[0].w, 320);
    EXPECT_EQ(updateRects[0].h, 240);
    EXPECT_TRUE(delayCalls.empty());
}

TEST_F(FrameTest, AHeldDirectionMovesOnePlacePerPassAfterA50msPause)
{
    for (int c = 0; c < 7; ++c)
        fillColumn(c, 1);
    saveTable();
    at(4, 0);
    pressQuietly(BUTTON_RIGHT);
    EXPECT_EQ(cursor.cursorColumn, 4);  // the press itself moves nothing
    std::vector<int> visited;
    for (int i = 0; i < 8; ++i) {
        passQuietly();
        visited.push_back(cursor.cursorColumn);
    }
    releaseQuietly(BUTTON_RIGHT);
    EXPECT_EQ(visited, (std::vector<int>{5, 6, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(delayCalls, std::vector<Uint32>(8, 50));
}

TEST_F(FrameTest, HoldingAShowsTheCoveredCardWholeAndReleasingTakesItAway)
{
    setColumn(2, {faceDown(KIND_CLUB, 3), card(KIND_DIAMOND, 9), card(KIND_SPADE, 8),
                  card(KIND_HEART, 7)});
    fillColumn(3, 4);
    saveTable();
    at(2, 1);
    pressQuietly(BUTTON_A);
    passQuietly();
    Surface e = expectWith([](SDL_Surface *s) {
        drawCard(s, 96, 68, KIND_DIAMOND, 9, 1);
        blitSprite(SPRITE_FRAME, s, 95, 67);
        blitSprite(SPRITE_FRAME_HEAD, s, 95, 67);
    });
    EXPECT_TRUE(screenMatches(e.get()));
    EXPECT_PRED1(isLightBlueFace, pix(96 + 32, 68 + 30));  // the face, below the covering cards

    releaseQuietly(BUTTON_A);
    e = expectWith([](SDL_Surface *s) { blitSprite(SPRITE_FRAME_HEAD, s, 95, 67); });
    EXPECT_TRUE(screenMatches(e.get()));

    // a face-down card shows its back, framed
    at(2, 0);
    pressQuietly(BUTTON_A);
    passQuietly();
    e = expectWith([](SDL_Surface *s) {
        drawCard(s, 96, 57, KIND_CLUB, 3 + FACE_DOWN, 1);
        blitSprite(SPRITE_FRAME, s, 95, 56);
        blitSprite(SPRITE_FRAME_HEAD, s, 95, 56);
    });
    EXPECT_TRUE(screenMatches(e.get()));
    releaseQuietly(BUTTON_A);
}

TEST_F(FrameTest, ThePeekMovesWithTheCursorOnePlacePerPass)
{
    setColumn(5, {faceDown(KIND_HEART, 1), card(KIND_CLUB, 10), card(KIND_HEART, 9)});
    saveTable();
    at(5, 0);
    pressQuietly(BUTTON_A);
    pressQuietly(BUTTON_DOWN);
    const Card column[] = {table.columns[5][0], table.columns[5][1], table.columns[5][2]};
    for (int row : {1, 2, 2}) {
        passQuietly();
        ASSERT_EQ(cursor.cursorRow, row);
        Surface e = expectWith([row, &column](SDL_Surface *s) {
            drawCard(s, 234, (int16_t)(11 * row + 57), column[row].kind, column[row].num, 1);
            blitSprite(SPRITE_FRAME, s, 233, (int16_t)(11 * row + 56));
            blitSprite(row < 2 ? SPRITE_FRAME_HEAD : SPRITE_FRAME, s, 233, (int16_t)(11 * row + 56));
        });
        EXPECT_TRUE(screenMatches(e.get())) << "row " << row;
    }
    EXPECT_EQ(delayCalls, std::vector<Uint32>(3, 50));
    releaseQuietly(BUTTON_DOWN);
    releaseQuietly(BUTTON_A);
}

// Dead slots hold visible cards here, so that a peek which read one would
// show it.
TEST_F(FrameTest, NoPeekWhereTheCursorNamesNoLiveCard)
{
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 15; ++r)
            table.columns[c][r] = card(KIND_DIAMOND, 4);
    setFoundation(1, KIND_HEART, 1);
    fillColumn(3, 2);
    setDeck({card(KIND_SPADE, 6)});
    saveTable();

    // on the foundation row
    at(3, 0);
    step(BUTTON_UP);
    ASSERT_EQ(cursor.moveArea, AREA_FOUNDATIONS);
    pressQuietly(BUTTON_A);
    passQuietly();
    Surface e = expectWith([](SDL_Surface *s) { blitSprite(SPRITE_FRAME, s, 187, 2); });
    EXPECT_TRUE(screenMatches(e.get())) << "foundation row";
    releaseQuietly(BUTTON_A);

    // row -1 after L from the foundation row: the frame head above the column
    tapQuietly(BUTTON_L);
    ASSERT_EQ(cursor.cursorRow, -1);
    pressQuietly(BUTTON_A);
    passQuietly();
    e = expectWith([](SDL_Surface *s) { blitSprite(SPRITE_FRAME_HEAD, s, 141, 45); });
    EXPECT_TRUE(screenMatches(e.get())) << "row -1";
    EXPECT_EQ(pix(141, 50), black());
    releaseQuietly(BUTTON_A);
}

TEST_F(FrameTest, NoPeekOnRow100WithEveryColumnEmpty)
{
    table.columns[4][0] = card(KIND_CLUB, 2);  // dead
    saveTable();
    at(4, 0);
    relocateCursor(4);
    ASSERT_EQ(cursor.cursorRow, 100);
    pressQuietly(BUTTON_A);
    passQuietly();
    // the frame lies wholly below the screen
    Surface e = expectWith([](SDL_Surface *) {});
    EXPECT_TRUE(screenMatches(e.get()));
    releaseQuietly(BUTTON_A);
}

// A waste card carried over the empty column of an earlier lift and put back:
// the cursor keeps its column and row, over no live card; on row 0 that is
// the first dead slot, the row of the column's count.
TEST_F(FrameTest, NoPeekAfterCancellingOverAnEmptyColumn)
{
    for (int row : {3, 0}) {
        SCOPED_TRACE("row " + std::to_string(row));
        clearTable();
        fillColumn(1, 4);
        table.columns[2][row] = card(KIND_HEART, 5);  // dead
        setDeck({card(KIND_SPADE, 6), card(KIND_HEART, 1)});
        table.holdColumn = 2;
        saveTable();
        at(1, row);
        tapQuietly(BUTTON_L);
        tapQuietly(BUTTON_Y);
        ASSERT_EQ(table.holding, 1);
        step(BUTTON_RIGHT);
        tapQuietly(BUTTON_X);
        ASSERT_EQ(table.holding, 0);
        ASSERT_EQ(cursor.cursorColumn, 2);
        ASSERT_EQ(cursor.cursorRow, row);
        pressQuietly(BUTTON_A);
        passQuietly();
        // over an empty column every row counts as the last: the full frame
        Surface e = expectWith([row](SDL_Surface *s) { blitSprite(SPRITE_FRAME, s, 95, (int16_t)(11 * row + 56)); });
        EXPECT_TRUE(screenMatches(e.get()));
        releaseQuietly(BUTTON_A);
    }
}

class ArrowTest : public FrameTest {
protected:
    // The arrow alone in its rectangle and a margin around it.
    ::testing::AssertionResult arrowAt(SpriteRect arrow, int x, int y)
    {
        Surface e = fromBackBuffer();
        blitSprite(arrow, e.get(), (int16_t)x, (int16_t)y);
        return areaMatches(e.get(), x - 3, y - 3, 16, 20);
    }
};

TEST_F(ArrowTest, ACarriedRunShowsWhiteOverAnAcceptingColumnAndBlackElsewhere)
{
    setColumn(1, {faceDown(KIND_SPADE, 2), card(KIND_HEART, 6), card(KIND_CLUB, 5)});
    fillColumn(4, 6);
    table.columns[4][5] = card(KIND_SPADE, 7);  // takes the red seven
    fillColumn(5, 2);
    saveTable();
    at(1, 1);
    tapQuietly(BUTTON_B);
    ASSERT_EQ(table.holding, 1);
    Surface afterLift = copyOfScreen();
    for (int i = 0; i < 3; ++i)
        step(BUTTON_RIGHT);
    ASSERT_EQ(cursor.cursorColumn, 4);
    EXPECT_TRUE(arrowAt(SPRITE_ARROW_WHITE, 201, 162));
    EXPECT_EQ(pix(205, 173), white());  // inside the shaft
    EXPECT_EQ(pix(204, 175), black());  // the shaft's last row
    // no cursor frame while carrying; the run stays highlighted in its column
    Surface bb = fromBackBuffer();
    EXPECT_TRUE(areaMatches(bb.get(), 187, 56, 37, 100));
    EXPECT_TRUE(areaMatches(afterLift.get(), 46, 55, 46, 74));  // down to the run's last row
    EXPECT_PRED1(isLightBlueFace, pix(50 + 32, 68 + 5));
    EXPECT_PRED1(isLightBlueFace, pix(50 + 32, 79 + 5));

    step(BUTTON_UP);  // does nothing while carrying
    EXPECT_TRUE(arrowAt(SPRITE_ARROW_WHITE, 201, 162));
    // A held while carrying: no peek of the card under the cursor row
    pressQuietly(BUTTON_A);
    passQuietly();
    EXPECT_TRUE(areaMatches(bb.get(), 184, 55, 46, 105));
    EXPECT_TRUE(arrowAt(SPRITE_ARROW_WHITE, 201, 162));
    releaseQuietly(BUTTON_A);
    step(BUTTON_RIGHT);
    EXPECT_TRUE(arrowAt(SPRITE_ARROW_BLACK, 247, 118));
    EXPECT_EQ(pix(251, 129), black());
    step(BUTTON_RIGHT);  // over the empty column 6: at y 96, refused for a seven
    EXPECT_TRUE(arrowAt(SPRITE_ARROW_BLACK, 293, 96));
    for (int i = 0; i < 2; ++i)
        step(BUTTON_RIGHT);
    ASSERT_EQ(cursor.cursorColumn, 1);  // the run's own column: as the lift showed it
    EXPECT_TRUE(areaMatches(afterLift.get(), 0, 0, 320, 240));
    EXPECT_EQ(pix(67, 140), black());
}

TEST_F(ArrowTest, AKingIsAcceptedByAnEmptyColumnAQueenIsNot)
{
    setColumn(0, {card(KIND_DIAMOND, 12)});
    setColumn(2, {card(KIND_SPADE, 11)});
    saveTable();
    for (int from : {0, 2}) {
        at(from, 0);
        tapQuietly(BUTTON_B);
        ASSERT_EQ(table.holding, 1);
        step(BUTTON_RIGHT);
        ASSERT_EQ(cursor.cursorColumn, from + 1);
        EXPECT_TRUE(arrowAt(from == 0 ? SPRITE_ARROW_WHITE : SPRITE_ARROW_BLACK, 46 * (from + 1) + 17, 96))
            << "from column " << from;
        tapQuietly(BUTTON_X);
    }
}

// Over deep columns the arrow runs off the bottom of the screen and is
// clipped: 12 rows of it show at 12 cards, one row at 13, none beyond.
TEST_F(ArrowTest, TheArrowIsClippedAtTheBottomOfTheScreen)
{
    setDeck({card(KIND_HEART, 0)});
    saveTable();
    tapQuietly(BUTTON_L);
    for (int n : {12, 13, 14, 15}) {
        fillColumn(0, n);
        saveTable();
        at(0, 0);
        tapQuietly(BUTTON_Y);
        ASSERT_EQ(table.holding, 1);
        const int y = 11 * n + 96;
        EXPECT_TRUE(arrowAt(SPRITE_ARROW_BLACK, 17, y)) << n << " cards";
        Surface bb = fromBackBuffer();
        SDL_Rect arrow = {17, (Sint16)y, 10, 14};
        const int changed = differences(bb.get(), arrow);
        if (n <= 13)
            EXPECT_GT(changed, 0) << n << " cards";
        else
            EXPECT_EQ(changed, 0) << n << " cards";
        if (n == 12) {
            SDL_Rect lastRow = {17, 239, 10, 1};  // the arrow's row 11
            EXPECT_GT(differences(bb.get(), lastRow), 0);
        }
        tapQuietly(BUTTON_X);
    }
}

// A foundation card lifted with B is not drawn by the lift; the next pass
// shows it highlighted on its foundation, and the arrow under the column.
TEST_F(ArrowTest, TheNextPassHighlightsALiftedFoundationCard)
{
    fillColumn(3, 3);
    setFoundation(1, KIND_CLUB, 4);
    saveTable();
    at(3, 2);
    step(BUTTON_UP);
    step(BUTTON_UP);
    step(BUTTON_UP);
    ASSERT_EQ(cursor.moveArea, AREA_FOUNDATIONS);
    tapQuietly(BUTTON_B);
    ASSERT_EQ(table.holding, 1);
    EXPECT_EQ(pix(188 + 32, 3 + 5), white());
    pressQuietly(BUTTON_CLICK);
    passQuietly();
    releaseQuietly(BUTTON_CLICK);
    Surface e = expectWith([](SDL_Surface *s) {
        blit(background, s, 137, 0, 137, 0, 183, 54);
        drawCard(s, 188, 3, KIND_CLUB, 3, 1);
    });
    EXPECT_TRUE(areaMatches(e.get(), 137, 0, 183, 54));
    EXPECT_PRED1(isLightBlueFace, pix(188 + 32, 3 + 5));
    EXPECT_TRUE(arrowAt(SPRITE_ARROW_BLACK, 155, 129));
}

}  // namespace
