// The deck and the waste: L through the real dispatch, the waste card played
// with Y and B, and the deck dumps printed when it leaves the deck.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input.h"
#include "render.h"
#include "rules.h"
#include "shell.h"
#include "tableFixtures.h"
#include "testSupport.h"

namespace {

// A deleter type for unique_ptr, so an expected picture is freed on every way out of a check.
struct FreeSurface {
    void operator()(SDL_Surface *s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// The 24 cards ace to six, with the two red sixes at slots 0 and 5: each can
// be played onto a black seven, which is not in the deck.
std::vector<Card> sampleDeck()
{
    std::vector<Card> cards;
    // The cards are laid rank by rank, so a card starts at num * 4 + kind - 1: the heart six at 20
    // and the diamond six at 21.
    for (int num = 0; num <= 5; ++num)
        for (int kind = 1; kind <= 4; ++kind)
            cards.push_back(card(kind, num));
    auto at = [&cards](int kind, int num) {
        return std::find_if(cards.begin(), cards.end(),
                            [=](const Card &c) { return c.kind == kind && c.num == num; });
    };
    // Swapping keeps all 24 cards in the deck once each. The heart ace moves to slot 20, and the
    // next swap sends the diamond two from slot 5 to slot 21.
    std::iter_swap(cards.begin(), at(KIND_HEART, 5));
    std::iter_swap(cards.begin() + 5, at(KIND_DIAMOND, 5));
    return cards;
}

// Builds the line of a deck dump. Its numbers are num + 1, so an ace prints as [01]-, and so does
// a zeroed slot.
std::string dump(const std::vector<int> &numsPlusOne)
{
    std::string line;
    char entry[8];
    for (int n : numsPlusOne) {
        std::snprintf(entry, sizeof entry, "[%02d]-", n);
        line += entry;
    }
    return line + "\n";
}

// Builds the two lines printed with a drawing of the deck. The card line appears even when no
// waste card shows, so shown must be given in that case too.
std::string deckLines(bool isDeck, const char *move, const Card &shown)
{
    char text[96];
    std::snprintf(text, sizeof text, "isDeck=%s / MOVE=%s\ndeck kin=%d / num=%d\n",
                  isDeck ? "TRUE" : "FALSE", move, shown.kind, shown.num);
    return text;
}

class DeckTest : public GameTest {
protected:
    // The deck in its starting order, kept apart from table.deck so that tests can still name a
    // card after the table's slots have shifted.
    std::vector<Card> deck;
    void SetUp() override
    {
        GameTest::SetUp();
        clearTable();
        deck = sampleDeck();
        setDeck(deck);
        // Both sevens take either red six. The cursor starts at column 4, so a carried card has to
        // travel left to reach them.
        setColumn(0, {faceDown(KIND_CLUB, 12), card(KIND_SPADE, 6)});  // the black sevens
        setColumn(1, {card(KIND_CLUB, 6)});
        fillColumn(4, 3);
        saveTable();
        cursor.cursorColumn = 4;
        cursor.cursorRow = 2;
    }
    // The deck area as drawDeck leaves it: the panel, the back while shown,
    // the waste card.
    ::testing::AssertionResult deckAreaShows(bool back, const Card *waste, bool highlight = false)
    {
        // Painted in layers: the panel has to go down first, or it would cover the back and the
        // card.
        Surface e(expectedFromBackBuffer());
        blit(background, e.get(), 0, 0, 0, 0, 86, 54);
        if (back)
            drawCard(e.get(), 4, 3, CARD_BACK, CARD_BACK, 0);
        if (waste)
            drawCard(e.get(), 46, 3, waste->kind, waste->num, highlight);
        // Only the 86 by 54 corner is compared, so the cursor and the columns outside it cannot
        // affect the result.
        return areaMatches(e.get(), 0, 0, 86, 54);
    }
    // Reads all 24 slots whatever deckCount says, as the printed dumps do.
    std::vector<int> numsPlusOne() const
    {
        std::vector<int> v;
        for (const Card &c : table.deck)
            v.push_back(c.num + 1);
        return v;
    }
    // Y takes the waste card, the stick carries it to the column, B drops it.
    std::string playWasteOnto(int column)
    {
        // Returns only the text of the final B press; what lifting and walking print is left out.
        // The checks are EXPECTs because an ASSERT cannot be used in a function that returns a
        // value.
        tapQuietly(BUTTON_Y);
        EXPECT_EQ(table.holding, 1);
        // The limit of seven steps ends the loop if the cursor gets stuck, and the check after it
        // then reports the wrong column.
        for (int i = 0; i < 7 && cursor.cursorColumn != column; ++i)
            step(BUTTON_LEFT);
        EXPECT_EQ(cursor.cursorColumn, column);
        return tapQuietly(BUTTON_B);
    }
};

TEST_F(DeckTest, LTurnsTheCardsOneByOneThenClearsTheWasteAndStartsOver)
{
    for (int press = 1; press <= 26; ++press) {
        SCOPED_TRACE("press " + std::to_string(press));
        updateRects.clear();
        const std::string out = tapQuietly(BUTTON_L);
        // Presses 1 to 24 show slots 0 to 23, press 25 shows nothing (-1), and press 26 shows slot
        // 0 again.
        const int shown = press <= 24 ? press - 1 : press == 25 ? -1 : 0;
        EXPECT_EQ(table.isDeck, shown >= 0 ? 1 : 0);
        EXPECT_EQ(table.deckPos, shown >= 0 ? shown : 0);
        // The back disappears while the last card shows, since none is left to turn, and returns
        // when press 25 clears the waste.
        EXPECT_EQ(table.showDeckBack, press == 24 ? 0 : 1);
        EXPECT_EQ(table.deckCount, 24);
        // With the waste cleared deckPos is 0, so the card line names slot 0 although isDeck
        // prints FALSE.
        EXPECT_EQ(out, deckLines(shown >= 0, "CENTER", deck[shown >= 0 ? shown : 0]));
        EXPECT_EQ(updateRects.size(), 1u);
        // The picture is compared for the first card and around the wrap, where the back or the
        // waste card comes and goes.
        if (press == 1 || press >= 23) {
            EXPECT_TRUE(deckAreaShows(press != 24, shown >= 0 ? &deck[shown] : nullptr));
        }
    }
}

TEST_F(DeckTest, PlayingACardFromTheMiddleShiftsTheRestDownAndShowsTheOneBefore)
{
    for (int i = 0; i < 6; ++i)
        tapQuietly(BUTTON_L);
    ASSERT_EQ(table.deckPos, 5);
    const std::vector<int> before = numsPlusOne();
    const std::string out = playWasteOnto(0);

    std::vector<int> after = before;
    after.erase(after.begin() + 5);
    // Closing the gap leaves slot 23 behind the live cards. Its content is no rule of the game, so
    // the expected dump takes whatever is there.
    after.push_back(table.deck[23].num + 1);  // the dead slot, as it is left
    const std::vector<std::string> lines = splitLines(out);
    // Stops the test before lines[0] and lines[1] are read from a list that is too short.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0] + "\n", dump(before));
    EXPECT_EQ(lines[1] + "\n", dump(after));
    // then the two redraws of the table, with the card before it on the waste
    EXPECT_EQ(out, dump(before) + dump(after) + deckLines(true, "CENTER", deck[4]) +
                       deckLines(true, "CENTER", deck[4]));
    // Slots 0 to 4 keep their cards and each later one takes its right neighbour's: slot 5 now
    // holds the old slot 6, and slot 22 the old slot 23.
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(table.deck[i].num, deck[i < 5 ? i : i + 1].num) << "slot " << i;
    EXPECT_EQ(table.deckCount, 23);
    // deckPos steps back from 5 to 4, so the card turned before the played one shows again.
    EXPECT_EQ(table.deckPos, 4);
    EXPECT_EQ(table.isDeck, 1);
    EXPECT_EQ(table.showDeckBack, 1);
    EXPECT_EQ(table.columnCount[0], 3);
    EXPECT_EQ(table.columns[0][2].kind, KIND_DIAMOND);
    EXPECT_EQ(table.columns[0][2].num, 5);
    EXPECT_TRUE(deckAreaShows(true, &deck[4]));
}

TEST_F(DeckTest, PlayingTheFirstCardEmptiesTheWasteAndTheNextLShowsTheNewFirst)
{
    tapQuietly(BUTTON_L);
    const std::string out = playWasteOnto(1);
    ASSERT_EQ(table.columnCount[1], 2);
    EXPECT_EQ(table.deckCount, 23);
    EXPECT_EQ(table.isDeck, 0);
    // No card lies before slot 0, so the position stays 0 instead of going to -1, and isDeck turns
    // the waste off.
    EXPECT_EQ(table.deckPos, 0);
    EXPECT_EQ(table.showDeckBack, 1);
    // Two dump lines, then two redraws of two lines each.
    EXPECT_EQ(splitLines(out).size(), 6u);
    EXPECT_TRUE(deckAreaShows(true, nullptr));
    tapQuietly(BUTTON_L);
    EXPECT_EQ(table.isDeck, 1);
    // The remaining cards moved down one slot, so the next L shows slot 0 again and not slot 1;
    // going on to slot 1 would skip a card.
    EXPECT_EQ(table.deck[0].kind, deck[1].kind);
    EXPECT_EQ(table.deck[0].num, deck[1].num);
    EXPECT_TRUE(deckAreaShows(true, &deck[1]));
}

TEST_F(DeckTest, TheLastCardShowsWithoutTheBackAndOncePlayedLDoesNothing)
{
    clearTable();
    setDeck({card(KIND_HEART, 5)});
    setColumn(0, {card(KIND_SPADE, 6)});
    saveTable();
    tapQuietly(BUTTON_L);
    EXPECT_EQ(table.isDeck, 1);
    // With a single card the first is also the last, so the back disappears on the first press.
    EXPECT_EQ(table.showDeckBack, 0);
    EXPECT_TRUE(deckAreaShows(false, &table.deck[0]));

    const std::string out = playWasteOnto(0);
    // two dumps of all 24 slots, whatever the count
    const std::string one = dump({6, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    // Both dumps start with 06: with no card behind it to move down, the played six stays in its
    // now dead slot. The redraw lines that follow are not compared here.
    EXPECT_EQ(out.substr(0, 2 * one.size()), one + one);
    EXPECT_EQ(table.deckCount, 0);
    EXPECT_EQ(table.isDeck, 0);
    // Unlike an emptied waste with cards still to turn, an empty deck keeps the back hidden.
    EXPECT_EQ(table.showDeckBack, 0);
    EXPECT_TRUE(deckAreaShows(false, nullptr));

    updateRects.clear();
    const Table before = table;
    // With deckCount 0 a press of L prints nothing, changes no byte of the table and sends no
    // screen update.
    EXPECT_EQ(tapQuietly(BUTTON_L), "");
    EXPECT_EQ(std::memcmp(&before, &table, sizeof table), 0);
    EXPECT_TRUE(updateRects.empty());
}

TEST_F(DeckTest, TakingTheWasteCardAndPuttingItBackLeavesTheDeck)
{
    for (int i = 0; i < 3; ++i)
        tapQuietly(BUTTON_L);
    // The cursor stands on column 4, so a 1 here shows later whether lifting from the waste
    // overwrote holdColumn.
    table.holdColumn = 1;  // from an earlier lift
    const Table before = table;
    tapQuietly(BUTTON_Y);
    EXPECT_EQ(table.holding, 1);
    EXPECT_EQ(cursor.moveArea, AREA_WASTE);
    EXPECT_TRUE(deckAreaShows(true, &deck[2], true));  // the carried card highlighted
    tapQuietly(BUTTON_X);
    EXPECT_EQ(table.holding, 0);
    // Only the deck is compared byte for byte. The card was never removed from its slot while
    // carried, so putting it back has nothing to restore there.
    EXPECT_EQ(std::memcmp(before.deck, table.deck, sizeof table.deck), 0);
    EXPECT_EQ(table.deckCount, 24);
    EXPECT_EQ(table.deckPos, 2);
    EXPECT_EQ(table.isDeck, 1);
    EXPECT_EQ(cursor.cursorColumn, 1);  // back to holdColumn, not to the waste
    EXPECT_EQ(cursor.moveArea, AREA_COLUMNS);
}

}  // namespace
