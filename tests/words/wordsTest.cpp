// The table told in words: positions laid in the records, and steps played
// through the game's own operations between a snapshot and the table they
// leave, each with the words a player should hear.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "cursor.h"
#include "input.h"
#include "session.h"
#include "tableFixtures.h"
#include "tableLayout.h"
#include "words.h"

namespace {

// ---- Laying positions: cards written as in tableLayout ("9H", "#KD") ----

std::vector<Card> cards(const std::string &text)
{
    // Words are split at white space, so an empty text gives an empty list; the case of a waste
    // and stock that are both empty lays its deck this way.
    std::istringstream in(text);
    std::vector<Card> list;
    std::string word;
    while (in >> word)
        list.push_back(parseCard(word));
    return list;
}

// The index counts from 0 while the words count from 1: what is laid with column(2, ...) is told
// as "column 3".
void column(int c, const std::string &text) { setColumn(c, cards(text)); }
void foundation(int f, const std::string &text)
{
    // The cards are written straight into the records from the bottom card up, with no check of
    // suit or order, and the suit is not tied to the index: the cases lay spades on foundation 0
    // in one table and hearts there in another.
    const std::vector<Card> list = cards(text);
    for (size_t i = 0; i < list.size(); ++i)
        table.foundations[f][i] = list[i];
    // The count must go with the cards. Slots past it keep what they held, so a table is cleared
    // before its foundations are laid.
    table.foundationCount[f] = (uint8_t)list.size();
}
// The deck with `turned` cards turned (0: the waste empty).
void deck(const std::string &text, int turned)
{
    // The deck is laid first and then turned by the game's own operation, so the waste is what
    // play would leave: "5C QH 2D" with 2 turned shows the queen of hearts with 1 card in the
    // stock.
    setDeck(cards(text));
    printed([&] {
        // Keep turned at or below the number of cards: one turn more starts the stock over instead
        // of showing another card.
        for (int i = 0; i < turned; ++i)
            turnDeck();
    });
}
// The row counts face-down cards too, from 0 at the top of the column: in "#KD #QS 9C 8H 7S" row 2
// is the nine of clubs. Nothing is clamped, which lets cases lay row -1 (above the cards) or row
// 100 in an empty column.
void at(int c, int row)
{
    cursor.moveArea = AREA_COLUMNS;
    cursor.cursorColumn = (int16_t)c;
    cursor.cursorRow = (int16_t)row;
}
void onFoundation(int f, int fromColumn)
{
    // This goes first because at() sets the area to the columns; called after the next line it
    // would take the cursor off the foundations again. The column stays recorded as the one the
    // cursor came from.
    at(fromColumn, -1);
    cursor.moveArea = AREA_FOUNDATIONS;
    cursor.foundationCursor = (int16_t)f;
}
// The game's own operations, their log lines swallowed.
void quietly(const std::function<void()> &f) { printed(f); }
void liftAt(int c, int row)
{
    // liftOrDrop serves both ways, so the hand must be empty here; with cards held the same call
    // would try to drop them.
    at(c, row);
    quietly(liftOrDrop);
}
// Moves the cursor by the game's own selectColumn instead of writing the fields as at() does, and
// is used to bring a carried run over another column.
void over(int c) { quietly([&] { selectColumn((int8_t)c); }); }

// Tells the live table and cursor. While cards are held the same call gives the words of the
// carry, which the carry test relies on. The returned length must be that of the text without its
// closing zero.
std::string placeWords(uint8_t form)
{
    char text[512];
    const size_t n = wordsOfPlace(table, cursor, form, text, sizeof text);
    EXPECT_EQ(std::string(text).size(), n);
    return text;
}

// A run of three on two face-down cards in column 3 (nine of clubs to seven
// of spades), a king alone in
// column 1, a seven of clubs in column 5, column 4 empty.
void runTable()
{
    // Columns that are not named below are empty only because of this call, since column() sets
    // just its own.
    clearTable();
    column(0, "KS");
    // Rows 0 and 1 are face down and the run fills rows 2 to 4, which is where the cases get their
    // cursor rows: at(2, 2) is the start of the run and at(2, 4) its top.
    column(2, "#KD #QS 9C 8H 7S");
    column(4, "7D");
}

class WordsTest : public ::testing::Test {
protected:
    // The table and the cursor are globals shared by all the tests, so each test begins from a
    // started game and ends with the buttons reset.
    void SetUp() override { startGame(); }
    void TearDown() override { resetButtons(); }
};

// ---- Card names and symbols, by the game's kinds ----

TEST_F(WordsTest, CardsAreNamedByRankAndTheGamesSuits)
{
    // Ranks count from 0, so 0 is the ace, 9 the ten and 12 the king. A face-down card must not
    // give away its rank or suit, and kind 0 stands for no card; both have "?" as their symbol.
    struct Case { Card card; const char *name; const char *symbol; };
    const Case cases[] = {
        {card(KIND_HEART, 0), "ace of hearts", "A\u2665"},
        {card(KIND_DIAMOND, 9), "ten of diamonds", "10\u2666"},
        {card(KIND_SPADE, 11), "queen of spades", "Q\u2660"},
        {card(KIND_CLUB, 6), "seven of clubs", "7\u2663"},
        {card(KIND_CLUB, 12), "king of clubs", "K\u2663"},
        {faceDown(KIND_SPADE, 3), "a face-down card", "?"},
        {card(0, 0), "no card", "?"},
    };
    for (const Case &c : cases) {
        char text[32];
        // One buffer serves both calls, so the name is compared before the symbol overwrites it.
        wordsOfCard(c.card, text, sizeof text);
        EXPECT_EQ(c.name, std::string(text));
        symbolOfCard(c.card, text, sizeof text);
        EXPECT_EQ(c.symbol, std::string(text)) << c.name;
    }
}

// ---- The place under the cursor ----

TEST_F(WordsTest, ThePlaceUnderTheCursorInBothForms)
{
    // The position is a function and not a value because it is laid in the global records, and has
    // to be laid just before it is read. Rows count from 0 and the words from 1: row 1 of column 3
    // is "face-down card 2 of 2".
    struct Case { const char *what; std::function<void()> lay; const char *shortWords, *longWords; };
    const Case cases[] = {
        {"top of a run", [] { runTable(); at(2, 4); },
         "column 3: seven of spades, on a run of three from the nine of clubs",
         "column 3: seven of spades, on a run of three from the nine of clubs; two cards face down"},
        {"start of a run", [] { runTable(); at(2, 2); },
         "column 3: nine of clubs, a run of three to the seven of spades",
         "column 3: nine of clubs, a run of three to the seven of spades; below it: eight of hearts and seven of "
         "spades; two cards face down"},
        {"a card alone", [] { runTable(); at(0, 0); }, "column 1: king of spades",
         "column 1: king of spades; no cards face down"},
        {"a face-down card", [] { runTable(); at(2, 1); }, "column 3: face-down card 2 of 2",
         "column 3: face-down card 2 of 2; face up below: three cards, nine of clubs to seven of spades"},
        {"a face-up card that starts no run", [] { clearTable(); column(1, "9H 9S 8H"); at(1, 0); },
         "column 2: nine of hearts, under two cards, not a run",
         "column 2: nine of hearts, under two cards, not a run; below it: nine of spades and eight of hearts; no "
         "cards face down"},
        {"above the cards, after a turn from the foundation row", [] { runTable(); at(2, -1); },
         "column 3, above its cards: seven of spades on top",
         "column 3, above its cards: seven of spades on top; two cards face down"},
        {"an empty column", [] { runTable(); at(3, 100); }, "column 4: empty", "column 4: empty"},
        {"a foundation", [] { runTable(); foundation(1, "AS 2S 3S"); onFoundation(1, 2); },
         "foundation 2: three of spades", "foundation 2: three of spades; four of spades next"},
        {"a full foundation", [] {
             // Ace to king makes a count of 13. No card can follow, so the long form ends with
             // "complete" where a shorter pile names the next card.
             clearTable();
             foundation(3, "AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH");
             onFoundation(3, 0);
         },
         "foundation 4: king of hearts", "foundation 4: king of hearts; complete"},
    };
    for (const Case &c : cases) {
        c.lay();
        EXPECT_EQ(c.shortWords, placeWords(WORDS_SHORT)) << c.what;
        EXPECT_EQ(c.longWords, placeWords(WORDS_LONG)) << c.what;
    }
}

TEST_F(WordsTest, TheWasteAndTheStock)
{
    // The numbers come from the deck's size and the cards turned: 13 cards with 2 turned leave 13
    // - 2 = 11 in the stock and 2 - 1 = 1 under the waste card. With nothing under it, as for a
    // single turned card, the long form leaves that part out.
    struct Case { const char *deckCards; int turned; const char *shortWords, *longWords; };
    const Case cases[] = {
        {"5C QH 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD", 2, "the waste: queen of hearts, 11 in the stock",
         "the waste: queen of hearts, 1 under it, 11 in the stock"},
        {"5C QH 2D", 0, "the waste: empty, 3 in the stock", "the waste: empty, 3 in the stock"},
        {"5C", 1, "the waste: five of clubs, the stock empty", "the waste: five of clubs, the stock empty"},
        {"", 0, "the waste: empty, the stock empty", "the waste: empty, the stock empty"},
    };
    for (const Case &c : cases) {
        // Each row lays its own deck on a cleared table, so no turned cards of the row before can
        // count in its numbers.
        clearTable();
        deck(c.deckCards, c.turned);
        char text[128];
        wordsOfWaste(table, WORDS_SHORT, text, sizeof text);
        EXPECT_EQ(c.shortWords, std::string(text)) << c.deckCards;
        wordsOfWaste(table, WORDS_LONG, text, sizeof text);
        EXPECT_EQ(c.longWords, std::string(text)) << c.deckCards;
    }
}

// ---- What is carried, and the game's own drop rule on the column under it ----

TEST_F(WordsTest, TheCarryAndWhetherTheColumnUnderItTakesIt)
{
    struct Case { const char *what; std::function<void()> lay; const char *shortWords, *longWords; };
    // six of diamonds and five of spades lifted from column 2
    auto lifted = [](int overColumn) {
        // The three cases share one lift and differ only in the column under the hand. The six of
        // diamonds needs a black seven: the seven of clubs takes it, the eight of clubs is one
        // rank too high, and column 2 is where the cards came from.
        clearTable();
        column(1, "#9C 6D 5S");
        column(3, "8C");
        column(4, "7C");
        // The lift comes before the move, because it takes the cards from where the cursor stands.
        // Row 1 is the six, the first face-up card, so both cards come along.
        liftAt(1, 1);
        over(overColumn);
    };
    const Case cases[] = {
        {"a column that takes them", [&] { lifted(4); },
         "carrying six of diamonds and five of spades; column 5, seven of clubs, takes them",
         "carrying six of diamonds and five of spades from column 2; column 5, seven of clubs, takes them"},
        {"a column that does not", [&] { lifted(3); },
         "carrying six of diamonds and five of spades; column 4, eight of clubs, does not take them",
         "carrying six of diamonds and five of spades from column 2; column 4, eight of clubs, does not take "
         "them"},
        {"their own column", [&] { lifted(1); },
         "carrying six of diamonds and five of spades; column 2, five of spades, where they came from",
         "carrying six of diamonds and five of spades from column 2; column 2, five of spades, where they came "
         "from"},
        {"the waste card over an empty column", [] {
             clearTable();
             column(0, "2C");
             deck("KH", 1);
             // The cursor stands on column 2, which is empty, before the waste card is taken. The
             // verdict is then about an empty column, and a king may go there.
             at(1, 0);
             quietly(takeWasteCard);
         },
         "carrying king of hearts; column 2, empty, takes it",
         "carrying king of hearts from the waste; column 2, empty, takes it"},
        {"a long run", [] {
             // Five cards show the difference between the forms: the short one gives the number
             // and the two ends, the long one names each card. The pair in the cases above is
             // short enough to be named in both.
             clearTable();
             column(0, "KS QH JC TD 9S");
             liftAt(0, 0);
             over(2);
         },
         "carrying five cards, king of spades to nine of spades; column 3, empty, takes them",
         "carrying king of spades, queen of hearts, jack of clubs, ten of diamonds and nine of spades from "
         "column 1; column 3, empty, takes them"},
    };
    for (const Case &c : cases) {
        c.lay();
        // If the lift were refused, the words would describe the place under the cursor and the
        // comparison would mislead, so the test stops here instead.
        ASSERT_TRUE(table.holding) << c.what;
        EXPECT_EQ(c.shortWords, placeWords(WORDS_SHORT)) << c.what;
        EXPECT_EQ(c.longWords, placeWords(WORDS_LONG)) << c.what;
    }
}

// The drop rule reads the game's own records: a copy is told without it.
TEST_F(WordsTest, ACopyOfTheRecordsIsToldWithoutAVerdict)
{
    clearTable();
    column(1, "6D 5S");
    column(4, "7C");
    liftAt(1, 0);
    over(4);
    // Copied after the lift and the move, so the copy has the same cards in hand over the same
    // column. The seven of clubs would take them in the game's own table; here the words must end
    // before any verdict.
    const Table copy = table;
    const Cursor where = cursor;
    char text[256];
    wordsOfCarry(copy, where, WORDS_SHORT, text, sizeof text);
    EXPECT_EQ("carrying six of diamonds and five of spades; column 5, seven of clubs", std::string(text));
    quietly(cancelHand);
    // With the hand empty the length is 0 and the buffer is made an empty string. It still held
    // the words from above, so the next check shows that they were cleared.
    EXPECT_EQ(0u, wordsOfCarry(table, cursor, WORDS_SHORT, text, sizeof text)) << "nothing carried";
    EXPECT_EQ("", std::string(text));
}

// ---- Steps: a snapshot, the game's own operation, the table it leaves ----

struct StepCase {
    const char *what;
    std::function<void()> lay;  // the position before the step
    std::function<void()> play; // the step, through the game's operations
    // The words expected in the two forms, both from the one step. Two empty strings mean that the
    // step changed nothing worth telling, as for a refused lift.
    const char *shortWords, *longWords;
};

void expectStepWords(const StepCase &c)
{
    c.lay();
    // The operations change the global records in place, so the state before the step has to be
    // copied, after the position is laid and before the step is played. A lift made in lay is
    // therefore already in the snapshot, while one made in play is not.
    const Table before = table;
    const Cursor beforeCursor = cursor;
    quietly(c.play);
    char text[512];
    wordsOfStep(before, beforeCursor, table, cursor, WORDS_SHORT, text, sizeof text);
    EXPECT_EQ(c.shortWords, std::string(text)) << c.what;
    wordsOfStep(before, beforeCursor, table, cursor, WORDS_LONG, text, sizeof text);
    EXPECT_EQ(c.longWords, std::string(text)) << c.what;
}

// Six of diamonds and five of spades on a face-down four of hearts in column
// 2; column 4 empty, a seven of clubs in column 5.
void dropTable()
{
    clearTable();
    column(0, "KH QS");
    column(1, "#4H 6D 5S");
    column(4, "7C");
    // Leaves the cursor on the six of diamonds, the first face-up card, so that liftOrDrop can
    // lift the pair at once without a further move.
    at(1, 1);
}
// Needs cards in the hand: with none, the last call would lift from the column. That call is not
// silenced here because expectStepWords already swallows what play prints.
void dropOn(int c)
{
    over(c);
    liftOrDrop();
}

TEST_F(WordsTest, EachStepToldFromTheTableBeforeAndAfter)
{
    const StepCase cases[] = {
        {"a run dropped, uncovering a card", [] { dropTable(); liftAt(1, 1); }, [] { dropOn(4); },
         "dropped on the seven of clubs; the four of hearts turned up",
         "dropped six of diamonds and five of spades from column 2 on the seven of clubs in column 5; the four of "
         "hearts turned up in column 2, no cards face down"},
        {"a drop onto a column whose slot past its top holds a face-down card, as a game given back may", [] {
             // The drop puts the six of diamonds in the slot that held a face-down card, so that
             // slot goes from face down to face up. It must not be told as a card turned up; only
             // the four of hearts was.
             dropTable();
             table.columns[4][1] = faceDown(KIND_CLUB, 2);
             liftAt(1, 1);
         },
         [] { dropOn(4); }, "dropped on the seven of clubs; the four of hearts turned up",
         "dropped six of diamonds and five of spades from column 2 on the seven of clubs in column 5; the four of "
         "hearts turned up in column 2, no cards face down"},
        {"the whole step from before the lift", [] { dropTable(); },
         [] {
             // The snapshot has an empty hand here, so the words cannot take the moved cards from
             // it. They must still be the same as when the step begins with the cards already
             // lifted.
             liftOrDrop();
             dropOn(4);
         },
         "dropped on the seven of clubs; the four of hearts turned up",
         "dropped six of diamonds and five of spades from column 2 on the seven of clubs in column 5; the four of "
         "hearts turned up in column 2, no cards face down"},
        {"a king's run onto an empty column", [] { dropTable(); liftAt(0, 0); }, [] { dropOn(3); },
         "dropped on empty column 4", "dropped king of hearts and queen of spades from column 1 on empty column 4"},
        {"sent up with the auto-play after it", [] {
             // The ace makes room for the two of hearts, whose leaving uncovers the nine of
             // spades. The five of clubs stays, as no lower club is up.
             clearTable();
             column(0, "AH");
             column(1, "#9S 2H");
             column(2, "5C");
             at(0, 0);
         },
         sendToFoundation, "sent up: ace of hearts, two of hearts; the nine of spades turned up",
         "sent up: ace of hearts from column 1, two of hearts from column 2; the nine of spades turned up in column "
         "2, no cards face down"},
        {"the auto-play's cards by rank, whatever their foundations", [] {
             // The ace sent up lets the two of hearts follow, and the three of spades already fits
             // on its pile. The spades lie on the first foundation, so an order by foundation
             // would tell the three before the two.
             clearTable();
             foundation(0, "AS 2S");
             column(0, "AH");
             column(1, "3S");
             column(2, "2H");
             at(0, 0);
         },
         sendToFoundation, "sent up: ace of hearts, two of hearts, three of spades",
         "sent up: ace of hearts from column 1, two of hearts from column 3, three of spades from column 2"},
        {"the player's card first, then the auto-play", [] {
             // By rank alone the ace of spades would come first. The two of hearts leads because
             // it is the card that the player sent.
             clearTable();
             foundation(0, "AH");
             column(0, "AS");
             column(1, "2H");
             at(1, 0);
         },
         sendToFoundation, "sent up: two of hearts, ace of spades",
         "sent up: two of hearts from column 2, ace of spades from column 1"},
        {"the waste card sent up", [] {
             // The ace is taken into the hand before the snapshot. Both deck cards were turned, so
             // once it is gone the three of clubs is the waste card and the stock is empty; the
             // three stays, as the two of clubs is not up.
             clearTable();
             column(0, "KC");
             deck("3C AC", 2);
             quietly(takeWasteCard);
         },
         sendToFoundation, "sent up: ace of clubs; the waste: three of clubs",
         "sent up: ace of clubs from the waste; the waste: three of clubs, the stock empty"},
        {"the deck's first card sent up, a club behind it", [] {
             // The only turned card leaves, so the waste is empty while one card remains in the
             // stock. The five of clubs was never turned and must not be named as the waste card.
             clearTable();
             column(0, "KC");
             deck("AH 5C", 1);
             quietly(takeWasteCard);
         },
         sendToFoundation, "sent up: ace of hearts; the waste: empty",
         "sent up: ace of hearts from the waste; the waste: empty, 1 in the stock"},
        {"the waste card dropped on a column", [] {
             // Two of three cards are turned: taking the six of hearts uncovers the nine of
             // diamonds, and 3 - 2 = 1 card stays in the stock.
             clearTable();
             column(2, "7S");
             deck("9D 6H 2C", 2);
             quietly(takeWasteCard);
         },
         [] { dropOn(2); }, "dropped on the seven of spades; the waste: nine of diamonds",
         "dropped six of hearts from the waste on the seven of spades in column 3; the waste: nine of diamonds, 1 "
         "in the stock"},
        {"the deck's first card dropped, a club behind it", [] {
             clearTable();
             column(2, "7S");
             deck("6H 9C", 1);
             quietly(takeWasteCard);
         },
         [] { dropOn(2); }, "dropped on the seven of spades; the waste: empty",
         "dropped six of hearts from the waste on the seven of spades in column 3; the waste: empty, 1 in the stock"},
        {"a card taken down from a foundation", [] {
             // With the cursor in the foundation area the lift takes the top card of foundation 2.
             // A drop from there is told as "taken down", so the source decides the wording as
             // well as the column it lands on.
             clearTable();
             foundation(1, "AS 2S 3S");
             column(3, "4H");
             onFoundation(1, 0);
             quietly(liftOrDrop);
         },
         [] { dropOn(3); }, "taken down: three of spades, on the four of hearts",
         "taken down: three of spades from foundation 2, on the four of hearts in column 4"},
        {"a deck card turned", [] { clearTable(); column(0, "KC"); deck("5C QH 9D", 0); }, turnDeck,
         "turned: five of clubs", "turned: five of clubs, 2 in the stock"},
        {"the last deck card turned", [] { clearTable(); column(0, "KC"); deck("5C QH", 1); }, turnDeck,
         "turned: queen of hearts, the stock empty", "turned: queen of hearts, the stock empty"},
        {"the stock starting over", [] { clearTable(); column(0, "KC"); deck("5C QH", 2); }, turnDeck,
         "the stock starts over", "the stock starts over, 2 in the stock"},
        {"a cancel", [] { dropTable(); liftAt(1, 1); over(4); }, cancelHand,
         "put back; column 2: six of diamonds, a run of two to the five of spades",
         "put back; column 2: six of diamonds, a run of two to the five of spades"},
        {"a single card put back", [] { dropTable(); liftAt(0, 1); over(4); }, cancelHand,
         "put back; column 1: queen of spades, on a run of two from the king of hearts",
         "put back; column 1: queen of spades, on a run of two from the king of hearts"},
        {"a lift", [] { dropTable(); }, liftOrDrop,
         "carrying six of diamonds and five of spades; column 2, five of spades, where they came from",
         "carrying six of diamonds and five of spades from column 2; column 2, five of spades, where they came "
         "from"},
        {"a refused lift: nothing to say", [] { runTable(); at(2, 0); }, liftOrDrop, "", ""},
        {"the last card up", [] {
             // The king of hearts is the 52nd card up. The step tells only the card: the win is
             // added by wordsOfChange, which the telling test checks with a table of this kind.
             clearTable();
             foundation(0, "AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH QH");
             foundation(1, "AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD KD");
             foundation(2, "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS KS");
             foundation(3, "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC KC");
             column(6, "KH");
             at(6, 0);
         },
         sendToFoundation, "sent up: king of hearts", "sent up: king of hearts from column 7"},
    };
    for (const StepCase &c : cases)
        expectStepWords(c);
}

// ---- Cursor moves, played with the stick ----

TEST_F(WordsTest, ACursorMoveSaysWhatChanged)
{
    // The words depend on what the move changed: inside a column only the card is told, while a
    // new column or a foundation is named too. With cards in hand the verdict on the new column is
    // told.
    struct Case { const char *what; std::function<void()> lay; int direction; const char *words; };
    const Case cases[] = {
        {"down a column: the card alone", [] { runTable(); at(2, 3); }, BUTTON_DOWN, "seven of spades"},
        {"down from a column's first card", [] { clearTable(); column(1, "9H 8S"); at(1, 0); }, BUTTON_DOWN,
         "eight of spades"},
        {"up onto a run's first card", [] { runTable(); at(2, 3); }, BUTTON_UP,
         "nine of clubs, a run of three to the seven of spades"},
        {"up onto a face-down card", [] { runTable(); at(2, 2); }, BUTTON_UP, "face-down card 2 of 2"},
        {"to another column, over an empty one: the whole place", [] { runTable(); at(2, 4); }, BUTTON_LEFT,
         "column 1: king of spades"},
        {"the other way", [] { runTable(); at(2, 4); }, BUTTON_RIGHT, "column 5: seven of diamonds"},
        {"up into the foundations", [] { runTable(); foundation(2, "AC"); at(2, 0); }, BUTTON_UP,
         "foundation 3: ace of clubs"},
        {"carrying: the column and its verdict", [] { dropTable(); liftAt(1, 1); over(3); }, BUTTON_RIGHT,
         "column 5, seven of clubs, takes them"},
    };
    for (const Case &c : cases) {
        c.lay();
        saveTable();
        // Only the cursor is copied before the step, because wordsOfMove takes a single table and
        // compares the two cursors.
        const Cursor before = cursor;
        step(c.direction);
        char text[256];
        wordsOfMove(table, before, cursor, WORDS_SHORT, text, sizeof text);
        EXPECT_EQ(c.words, std::string(text)) << c.what;
        // the same move read as a step of the table
        const Table unchanged = table;
        // The table copy is made after the move, so both tables are equal and only the cursors
        // differ. With no change of cards to tell, wordsOfStep must fall back on the words of the
        // move.
        wordsOfStep(unchanged, before, table, cursor, WORDS_SHORT, text, sizeof text);
        EXPECT_EQ(c.words, std::string(text)) << c.what << " (as a step)";
    }
}

// ---- The win, the whole table, the buffer ----

TEST_F(WordsTest, TheWinWithMovesAndTime)
{
    // Times are split by 60: 99 seconds is 1 * 60 + 39, told as 1:39, and 3723 is 3600 + 2 * 60 +
    // 3, told as 1:02:03. The minutes get a leading zero only after an hour, and 1 move is
    // singular.
    struct Case { uint32_t moves, seconds; const char *words; };
    const Case cases[] = {
        {75, 99, "won in 75 moves, 1:39"},
        {1, 5, "won in 1 move, 0:05"},
        {120, 3723, "won in 120 moves, 1:02:03"},
        {0, 0, "won in 0 moves, 0:00"},
    };
    for (const Case &c : cases) {
        char text[64];
        wordsOfWin(c.moves, c.seconds, text, sizeof text);
        EXPECT_EQ(c.words, std::string(text));
    }
}

TEST_F(WordsTest, TheWholeTableColumnByColumn)
{
    runTable();
    foundation(0, "AH 2H");
    // Two of three cards are turned, which leaves 1 in the stock and 1 under the queen of hearts;
    // only the long form mentions the one under it.
    deck("5C QH 2D", 2);
    char text[1024];
    wordsOfTable(table, WORDS_SHORT, text, sizeof text);
    EXPECT_EQ("the waste: queen of hearts, 1 in the stock. foundations: two of hearts, empty, empty, empty. column 1: "
              "king of spades. column 2: empty. column 3: three cards, nine of clubs to seven of spades; two cards "
              "face down. column 4: empty. column 5: seven of diamonds. column 6: empty. column 7: empty.",
              std::string(text));
    wordsOfTable(table, WORDS_LONG, text, sizeof text);
    EXPECT_EQ("the waste: queen of hearts, 1 under it, 1 in the stock. foundations: two of hearts, empty, empty, "
              "empty. column 1: king of spades. column 2: empty. column 3: nine of clubs, eight of hearts and seven "
              "of spades; two cards face down. column 4: empty. column 5: seven of diamonds. column 6: empty. column "
              "7: empty.",
              std::string(text));
    // Four empty foundations are told together as "all empty", unlike the table above, where one
    // pile in use makes each of the others be told as "empty".
    clearTable();
    wordsOfTable(table, WORDS_SHORT, text, sizeof text);
    EXPECT_NE(std::string::npos, std::string(text).find("foundations: all empty")) << text;
    // A card on the waste must make no difference to how the empty foundations are told.
    deck("5C QH", 1);
    wordsOfTable(table, WORDS_SHORT, text, sizeof text);
    EXPECT_NE(std::string::npos, std::string(text).find("foundations: all empty")) << text;
}

TEST_F(WordsTest, WordsAreCutToTheBufferAndAlwaysEnded)
{
    runTable();
    at(2, 4);
    char text[8];
    // Filled with a letter so that a missing closing zero could not go unnoticed.
    std::memset(text, 'x', sizeof text);
    // Eight bytes hold seven characters and the closing zero, so "column 3: ..." is cut after the
    // space. The result is the length written, not the length that the full words would have.
    EXPECT_EQ(7u, wordsOfPlace(table, cursor, WORDS_SHORT, text, sizeof text));
    EXPECT_EQ("column ", std::string(text));
    char untouched = 'x';
    // With a size of 0 there is no room even for the closing zero, so nothing may be written at
    // all.
    EXPECT_EQ(0u, wordsOfPlace(table, cursor, WORDS_SHORT, &untouched, 0));
    EXPECT_EQ('x', untouched);
}

// ---- Telling play as it goes: each change told once, from the records ----

std::string change()
{
    char text[4096];
    // No table is passed in: the call tells what is new since the last call and takes that as
    // told. Calling it again at once gives an empty text, and the cases call it without using the
    // result to drop what they do not want to hear.
    const size_t n = wordsOfChange(text, sizeof text);
    EXPECT_EQ(std::string(text).size(), n);
    return text;
}

SDL_Event buttonDown(int button)
{
    SDL_Event event;
    // SDL_Event is a union, so the whole of it is cleared before the fields of one kind of event
    // are set.
    std::memset(&event, 0, sizeof event);
    event.type = SDL_JOYBUTTONDOWN;
    event.jbutton.button = (uint8_t)button;
    return event;
}

// A press as the hosts hand it on: noted, then dispatched.
void pressNoted(int button)
{
    // The note must come before the press is played. The refusal cases use this path: their press
    // leaves the cards as they were, and the words name what was asked for.
    const SDL_Event event = buttonDown(button);
    noteConsolePress(&event);
    tapQuietly(button);
}

SDL_Event keyDown(SDLKey key, int mod = 0)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    // SDL 1.2 declares the modifiers as an enum, and C++ does not turn an int into one without a
    // cast.
    event.key.keysym.mod = (SDLMod)mod;
    return event;
}

class TellingTest : public WordsTest {
protected:
    // A laid table taken as the deal under way: told once, so that only
    // what follows is new.
    void told(const std::function<void()> &lay)
    {
        lay();
        // Laying the table may itself play operations such as turnDeck, so the history is cleared
        // after it; the undo cases count only the steps made in act.
        clearHistory();
        settleSession();
        restartTelling();
        // A result of 0 from find means that the text begins with these words. The call also uses
        // up the line about the deal, which would otherwise be mixed into the first change under
        // test.
        EXPECT_EQ(0u, change().find("deal ")) << "the first line tells the deal";
        EXPECT_EQ("", change()) << "nothing changed, nothing said";
    }
};

TEST_F(TellingTest, EachChangeIsToldOnceInTheShortForm)
{
    // The words are a regular expression that must match the whole text. Only the win needs one,
    // for its moves and seconds; the other rows are plain words.
    struct Case { const char *what; std::function<void()> lay, act; const char *words; };
    auto turnable = [] { runTable(); deck("5C QH 2D", 0); at(0, 0); };
    const Case cases[] = {
        {"a deck card turned", turnable, [] { tapQuietly(BUTTON_L); }, "turned: five of clubs"},
        {"a cursor move over to another column", [] { runTable(); at(0, 0); }, [] { step(BUTTON_RIGHT); },
         "column 3: face-down card 1 of 2"},
        {"a run lifted", [] { runTable(); at(2, 2); }, [] { tapQuietly(BUTTON_B); },
         "carrying three cards, nine of clubs to seven of spades; column 3, seven of spades, where they came from"},
        {"a refused send", [] { runTable(); at(0, 0); }, [] { pressNoted(BUTTON_R); },
         "nothing goes up; column 1: king of spades"},
        {"a refused lift of a face-down card", [] { runTable(); at(2, 0); }, [] { pressNoted(BUTTON_B); },
         "nothing to lift; column 3: face-down card 1 of 2"},
        {"nothing to take from an empty waste", turnable, [] { pressNoted(BUTTON_Y); },
         "nothing to take; the waste: empty, 3 in the stock"},
        {"a step undone, with what it was", turnable,
         [] {
             tapQuietly(BUTTON_L);
             // Tells the turn away, so that only the undo is left for the check.
             change();
             runCommand(COMMAND_UNDO, 0);
         },
         "undone: turned: five of clubs; now column 1: king of spades"},
        {"a step undone done again, with another to redo", turnable,
         [] {
             // Two steps are undone and one is done again, so one can still be redone, and the
             // words begin with "redone". In the next case nothing is left to redo and the step is
             // told like any other.
             tapQuietly(BUTTON_L);
             tapQuietly(BUTTON_L);
             runCommand(COMMAND_UNDO, 0);
             runCommand(COMMAND_UNDO, 0);
             change();
             runCommand(COMMAND_REDO, 0);
         },
         "redone: turned: five of clubs"},
        {"the last step undone done again: as the step", turnable,
         [] {
             tapQuietly(BUTTON_L);
             runCommand(COMMAND_UNDO, 0);
             change();
             runCommand(COMMAND_REDO, 0);
         },
         "turned: five of clubs"},
        {"several steps undone at once", turnable,
         [] {
             // Both undos fall between two tellings, so they are told as one line with their
             // number and the cursor's place, without naming the steps.
             tapQuietly(BUTTON_L);
             tapQuietly(BUTTON_L);
             change();
             runCommand(COMMAND_UNDO, 0);
             runCommand(COMMAND_UNDO, 0);
         },
         "undone 2 steps; now column 1: king of spades"},
        {"the last card up wins", [] {
             clearTable();
             foundation(0, "AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH");
             foundation(1, "AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD KD");
             foundation(2, "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS KS");
             // The clubs stop at the queen, which leaves the king of clubs in column 1 as the one
             // card missing. The pattern for the time expects the game to be won within its first
             // minute.
             foundation(3, "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC");
             column(0, "KC");
             at(0, 0);
         },
         [] { tapQuietly(BUTTON_R); }, "sent up: king of clubs; won in [0-9]+ moves?, 0:[0-9][0-9]"},
    };
    for (const Case &c : cases) {
        told(c.lay);
        c.act();
        const std::string words = change();
        EXPECT_TRUE(std::regex_match(words, std::regex(c.words))) << c.what << ": " << words;
        EXPECT_EQ("", change()) << c.what << ": told once";
    }
}

TEST_F(TellingTest, ADealIsToldByItsNumberAndTheCursorsPlace)
{
    told([] { runTable(); });
    printed([] { runCommand(COMMAND_DEAL, 26); });
    const std::string words = change();
    // Only the beginning is checked: a new deal puts the cursor on column 4, and the card named
    // there depends on the deal.
    EXPECT_EQ(0u, words.find("deal 26: column 4: ")) << words;
    printed([] { runCommand(COMMAND_DEAL, 26); });
    // A card is turned and told first, so the restart begins from a table that has left its
    // opening position, and only the new dealing is left to tell.
    tapQuietly(BUTTON_L);
    change();
    printed([] { runCommand(COMMAND_RESTART, 0); });
    EXPECT_EQ(0u, change().find("deal 26: column 4: ")) << "the same deal dealt again";
}

TEST_F(TellingTest, TAndDSayWhatWasAskedAndAreNotTheGames)
{
    told([] { runTable(); deck("5C QH 2D", 2); at(2, 4); });
    SDL_Event t = keyDown(SDLK_t);
    EXPECT_TRUE(takeWordsKey(&t));
    // A key that is taken is blanked to SDL_NOEVENT, so the caller can hand the event on and the
    // game sees no key in it.
    EXPECT_EQ(SDL_NOEVENT, t.type);
    EXPECT_EQ("the waste: queen of hearts, 1 under it, 1 in the stock. foundations: all empty. column 1: king of "
              "spades. column 2: empty. column 3: nine of clubs, eight of hearts and seven of spades; two cards face "
              "down. column 4: empty. column 5: seven of diamonds. column 6: empty. column 7: empty.",
              change());
    SDL_Event tUp = keyDown(SDLK_t);
    // The builder makes presses only, so the release is the same event with its type changed.
    tUp.type = SDL_KEYUP;
    EXPECT_TRUE(takeWordsKey(&tUp)) << "the release of a key taken";
    EXPECT_FALSE(takeWordsKey(&tUp)) << "a release with no press before it is left alone";

    SDL_Event d = keyDown(SDLK_d);
    EXPECT_TRUE(takeWordsKey(&d));
    // The cursor moves after D was pressed but before the words are asked for. The answer is made
    // up at that later moment, so it describes the eight of hearts at row 3 and not the seven of
    // spades where the key was pressed.
    step(BUTTON_UP);
    EXPECT_EQ("eight of hearts, a run of two to the seven of spades. column 3: eight of hearts, a run of two to the "
              "seven of spades; below it: seven of spades; two cards face down",
              change())
        << "what changed, then what was asked";

    // T with Ctrl, D with Alt and an unrelated key must pass through with their type unchanged.
    // The loop variable is a copy because the elements of a braced list are const, while
    // takeWordsKey may change its event.
    for (SDL_Event other : {keyDown(SDLK_t, KMOD_LCTRL), keyDown(SDLK_d, KMOD_LALT), keyDown(SDLK_u)}) {
        const uint8_t type = other.type;
        EXPECT_FALSE(takeWordsKey(&other));
        EXPECT_EQ(type, other.type);
    }
    // Keys that were not taken must leave no request behind, so there is nothing to tell.
    EXPECT_EQ("", change());
}

} // namespace
