// The card and table records and the deal: field order and widths, the
// zero-filled start, the reset, the seed from five tick readings and the
// order of the C library's rand calls.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "rules.h"
#include "testSupport.h"

// ---- The records, field by field ----

template <typename A, typename B> constexpr bool sameType = std::is_same<A, B>::value;

// The widest value num has to hold is a face-down king, 12 + 100 = 112, which fits an unsigned
// byte.
static_assert(sameType<decltype(Card::kind), uint8_t> && sameType<decltype(Card::num), uint8_t>,
              "a card is two unsigned bytes");
// The order matters to every brace initialiser such as Card{4, 112}, which sets kind first. A size
// of 2 also means there is no padding, so comparing cards with memcmp compares nothing but their
// two fields.
static_assert(offsetof(Card, kind) == 0 && offsetof(Card, num) == 1 && sizeof(Card) == 2,
              "kind comes before num");

// decltype of a member array keeps its bounds, so this fixes the 7 columns and 15 slots as well as
// the element type.
static_assert(sameType<decltype(Table::columns), Card[7][15]>, "columns");
static_assert(sameType<decltype(Table::columnCount), uint8_t[7]>, "columnCount");
static_assert(sameType<decltype(Table::foundations), Card[4][13]>, "foundations");
static_assert(sameType<decltype(Table::foundationCount), uint8_t[4]>, "foundationCount");
static_assert(sameType<decltype(Table::deck), Card[24]>, "deck");
static_assert(sameType<decltype(Table::deckCount), uint8_t>, "deckCount");
static_assert(sameType<decltype(Table::deckPos), int16_t>, "deckPos");
static_assert(sameType<decltype(Table::isDeck), uint8_t>, "isDeck");
static_assert(sameType<decltype(Table::showDeckBack), uint8_t>, "showDeckBack");
// One flag for each card, found at (kind - 1) * 13 + num: the club king, 4/12, is at 3 * 13 + 12 =
// 51.
static_assert(sameType<decltype(Table::dealt), uint8_t[52]>, "dealt");
static_assert(sameType<decltype(Table::hand), Card[15]>, "hand");
static_assert(sameType<decltype(Table::handCount), uint8_t>, "handCount");
static_assert(sameType<decltype(Table::holding), uint8_t>, "holding");
static_assert(sameType<decltype(Table::holdColumn), int16_t>, "holdColumn");
static_assert(sameType<decltype(Table::holdRow), int16_t>, "holdRow");

// Each comparison is strict, so swapping two neighbouring fields breaks the build. The chain fixes
// the order alone; the widths come from the type checks above.
static_assert(offsetof(Table, columns) < offsetof(Table, columnCount) &&
                  offsetof(Table, columnCount) < offsetof(Table, foundations) &&
                  offsetof(Table, foundations) < offsetof(Table, foundationCount) &&
                  offsetof(Table, foundationCount) < offsetof(Table, deck) &&
                  offsetof(Table, deck) < offsetof(Table, deckCount) &&
                  offsetof(Table, deckCount) < offsetof(Table, deckPos) &&
                  offsetof(Table, deckPos) < offsetof(Table, isDeck) &&
                  offsetof(Table, isDeck) < offsetof(Table, showDeckBack) &&
                  offsetof(Table, showDeckBack) < offsetof(Table, dealt) &&
                  offsetof(Table, dealt) < offsetof(Table, hand) &&
                  offsetof(Table, hand) < offsetof(Table, handCount) &&
                  offsetof(Table, handCount) < offsetof(Table, holding) &&
                  offsetof(Table, holding) < offsetof(Table, holdColumn) &&
                  offsetof(Table, holdColumn) < offsetof(Table, holdRow),
              "the table's fields lie in their documented order");

static_assert(sameType<decltype(Cursor::cursorColumn), int16_t>, "cursorColumn");
static_assert(sameType<decltype(Cursor::cursorRow), int16_t>, "cursorRow");
static_assert(sameType<decltype(Cursor::moveArea), int8_t>, "moveArea");
static_assert(sameType<decltype(Cursor::foundationCursor), int16_t>, "foundationCursor");
// An int16_t follows the one-byte moveArea, so the compiler puts a padding byte between them. The
// check therefore compares order and does not demand adjacent offsets.
static_assert(offsetof(Cursor, cursorColumn) < offsetof(Cursor, cursorRow) &&
                  offsetof(Cursor, cursorRow) < offsetof(Cursor, moveArea) &&
                  offsetof(Cursor, moveArea) < offsetof(Cursor, foundationCursor),
              "the cursor's fields lie in their documented order");

// decltype of a const variable keeps the const, so the type compared against has to carry it too.
static_assert(sameType<decltype(NUM_COLUMNS), const int16_t> && NUM_COLUMNS == 7, "NUM_COLUMNS");
// Suits start at 1, which leaves kind 0 free to mean an empty slot. Code that indexes an array by
// suit has to subtract 1 first.
static_assert(KIND_HEART == 1 && KIND_DIAMOND == 2 && KIND_SPADE == 3 && KIND_CLUB == 4, "suits");
// FACE_DOWN is added to the rank: 100 to 112 is a face-down card and 0 to 12 a face-up one, so a
// single comparison with 100 tells them apart.
static_assert(FACE_DOWN == 100 && CARD_BACK == 10, "face-down offset and back code");
static_assert(AREA_COLUMNS == 0 && AREA_WASTE == 1 && AREA_FOUNDATIONS == 2, "areas");
// Without inner parentheses decltype gives the declared type, so a pointer or a reference to the
// record would fail here.
static_assert(sameType<decltype(table), Table> && sameType<decltype(cursor), Cursor>,
              "one process-wide instance of each record");

// Copies taken while the test program is being loaded, before any test runs:
// the records start zero-filled.
static const Table tableAtLoad = table;
static const Cursor cursorAtLoad = cursor;

TEST(Model, RecordsStartZeroFilled)
{
    // The references are filled with memset because memcmp below also compares padding bytes, such
    // as the one after moveArea. Objects with static storage have their padding zeroed too, before
    // any initialiser runs.
    Table zeroTable;
    Cursor zeroCursor;
    std::memset(&zeroTable, 0, sizeof zeroTable);
    std::memset(&zeroCursor, 0, sizeof zeroCursor);
    EXPECT_EQ(0, std::memcmp(&tableAtLoad, &zeroTable, sizeof zeroTable));
    EXPECT_EQ(0, std::memcmp(&cursorAtLoad, &zeroCursor, sizeof zeroCursor));
    // The memcmp above covers these two already. They spell out that the start value is 0, which
    // is also a valid column and row, and not a marker such as -1.
    EXPECT_EQ(0, tableAtLoad.holdColumn);
    EXPECT_EQ(0, tableAtLoad.holdRow);
}

// ---- The deal ----

namespace {

// What a deal leaves besides the records: the lines it printed, and how many queued readings it
// did not take.
struct DealResult {
    std::vector<std::string> lines;
    size_t ticksLeft;
};

// Deals with the given tick readings queued for SDL_GetTicks.
DealResult dealWithTicks(const std::vector<Uint32> &ticks)
{
    fixedTicks = ticks;
    // The capture has to begin before the deal, or the lines printed by dealNewGame would be
    // missed.
    StdoutCapture out;
    dealNewGame();
    // Braced initialisers are evaluated from left to right, so the capture ends first and the
    // queue is counted next, before it is emptied below.
    DealResult result{splitLines(out.end()), fixedTicks.size()};
    // Readings the deal left over must not reach a later call in another test.
    fixedTicks.clear();
    return result;
}

// The game a seed gives, worked out straight from the C library's generator:
// columns 0 to 6 from row 0 down, then deck slots 0 to 23; every try draws the
// suit and then the rank.
struct ReferenceGame {
    // Only the slots with row <= column are filled, 28 of the 49, so a comparison must stay inside
    // that triangle. Ranks are stored plain, without the face-down offset.
    Card columns[7][7];
    Card deck[24];
};

// Reseeds the process-wide generator and leaves it just behind the last draw. Callers use that
// position to compare how many rand calls were made.
ReferenceGame referenceGame(unsigned seed)
{
    ReferenceGame game;
    bool taken[4][13] = {};
    srand(seed);
    auto draw = [&]() {
        for (;;) {
            // Suit and rank are drawn in separate statements to fix their order; taking the rank
            // first would turn the same seed into a different game.
            int s = rand() % 4;
            int r = rand() % 13;
            // A card already taken costs two rand calls and both values are drawn again. Keeping
            // the suit and redrawing just the rank would put the sequence out of step.
            if (!taken[s][r]) {
                taken[s][r] = true;
                return Card{(uint8_t)(s + 1), (uint8_t)r};
            }
        }
    };
    // These loops make 1 + 2 + ... + 7 = 28 draws, which leaves exactly 24 cards for the deck.
    for (int c = 0; c < 7; ++c)
        for (int row = 0; row <= c; ++row)
            game.columns[c][row] = draw();
    // The last of these draws takes the 52nd card. One more call to draw would loop forever, since
    // no card would be free.
    for (int d = 0; d < 24; ++d)
        game.deck[d] = draw();
    return game;
}

// std::to_string prints the bytes as numbers, where streaming a uint8_t would print a character.
// An empty slot reads "0/0" and a face-down heart six "1/105".
std::string cardText(Card card)
{
    return std::to_string(card.kind) + "/" + std::to_string(card.num);
}

// Everything a fresh deal leaves, whatever the seed.
void expectFreshDeal(const DealResult &result)
{
    int seen[4][13] = {};
    for (int c = 0; c < 7; ++c) {
        // A failing ASSERT leaves this helper but not the test that called it, so the caller's
        // later checks still run.
        ASSERT_EQ(c + 1, table.columnCount[c]) << "column " << c;
        for (int row = 0; row <= c; ++row) {
            Card card = table.columns[c][row];
            // Only the last card of a column lies face up, so column 0 has no face-down card and
            // column 6 has six.
            const bool faceDown = row < c;
            EXPECT_EQ(faceDown, card.num >= FACE_DOWN) << "column " << c << " row " << row;
            int rank = faceDown ? card.num - FACE_DOWN : card.num;
            // This has to stop before the count below, which uses both values as indexes. A card
            // that should be face down but holds a plain 5 gives rank -95 and is caught here.
            ASSERT_TRUE(card.kind >= 1 && card.kind <= 4 && rank >= 0 && rank <= 12)
                << "column " << c << " row " << row << ": " << cardText(card);
            ++seen[card.kind - 1][rank];
        }
        // Slots behind the end of a column must be zeroed as well, so nothing of an earlier game
        // stays in them.
        for (int row = c + 1; row < 15; ++row)
            EXPECT_EQ("0/0", cardText(table.columns[c][row])) << "dead slot " << c << "/" << row;
    }
    EXPECT_EQ(24, table.deckCount);
    for (int d = 0; d < 24; ++d) {
        Card card = table.deck[d];
        // num is unsigned and needs no lower bound. The upper one also proves that deck cards
        // carry no face-down offset.
        ASSERT_TRUE(card.kind >= 1 && card.kind <= 4 && card.num <= 12)
            << "deck " << d << ": " << cardText(card);
        ++seen[card.kind - 1][card.num];
    }
    // 28 column cards and 24 deck cards make 52, so a count of 1 for every card means that none is
    // missing and none is doubled.
    for (int s = 0; s < 4; ++s)
        for (int r = 0; r < 13; ++r) {
            EXPECT_EQ(1, seen[s][r]) << "card " << s + 1 << "/" << r;
            EXPECT_EQ(1, table.dealt[s * 13 + r]) << "dealt flag " << s * 13 + r;
        }
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(0, table.foundationCount[f]);
        for (int r = 0; r < 13; ++r)
            EXPECT_EQ("0/0", cardText(table.foundations[f][r])) << "foundation " << f << "/" << r;
    }
    for (int h = 0; h < 15; ++h)
        EXPECT_EQ("0/0", cardText(table.hand[h])) << "hand " << h;
    // deckPos 0 is also the position of the first card; it is isDeck being 0 that says no waste
    // card shows yet.
    EXPECT_EQ(0, table.deckPos);
    EXPECT_EQ(0, table.isDeck);
    EXPECT_EQ(1, table.showDeckBack);
    EXPECT_EQ(0, table.holding);
    // Only the cursor's area is checked here, because a deal leaves its column, row and foundation
    // as they were. The same holds for handCount, holdColumn and holdRow.
    EXPECT_EQ(AREA_COLUMNS, cursor.moveArea);

    std::vector<std::string> expected;
    char line[32];
    // The printed numbers run from 01 to 24, one more than the slot index.
    for (int n = 1; n <= 24; ++n) {
        std::snprintf(line, sizeof line, "Deck[%02d] Setting...", n);
        expected.push_back(line);
    }
    // Comparing the whole list also proves that the deal printed nothing else and kept the lines
    // in order.
    EXPECT_EQ(expected, result.lines);
}

struct SeedCase {
    const char *name;
    // The readings t1 to t5, in the order the deal takes them.
    std::vector<Uint32> ticks;
    unsigned seed; // worked out by hand: t1 * t2 * t3 + t4 / t5 modulo 2^32
};

// Wrapping example: 70000 * 70001 * 70002 = 343014700140000, which is 79864 * 2^32 + 1432012256,
// and 70003 / 70004 adds 0. A zero divisor is given a quotient of 0, so 3 * 5 * 7 stays 105.
const SeedCase seedCases[] = {
    {"equal last readings add one", {1000, 1001, 1002, 1003, 1003}, 1003002001u},
    {"rising last readings add nothing", {1000, 1001, 1002, 1003, 1004}, 1003002000u},
    {"the product wraps", {70000, 70001, 70002, 70003, 70004}, 1432012256u},
    {"wraps, equal last readings", {123456, 123457, 123457, 123460, 123460}, 2656043585u},
    {"unsigned quotient", {10, 10, 10, 30, 3}, 1010u},
    {"first millisecond: all readings 0", {0, 0, 0, 0, 0}, 0u},
    {"a last reading of 0 gives a quotient term of 0", {3, 5, 7, 9, 0}, 105u},
};

} // namespace

TEST(Deal, FixedTicksGiveTheGameOfTheLibraryGenerator)
{
    for (const SeedCase &c : seedCases) {
        SCOPED_TRACE(c.name);
        std::vector<Uint32> ticks = c.ticks;
        // With six readings queued, a deal that took one too many would leave 0 and one that took
        // too few would leave 2 or more.
        ticks.push_back(424242); // a sixth reading that the deal must not take
        DealResult result = dealWithTicks(ticks);
        EXPECT_EQ(1u, result.ticksLeft) << "the deal reads the ticks exactly five times";
        // the generator continues where the deal left it
        const int nextAfterDeal = rand();
        expectFreshDeal(result);

        // The deal's next rand value has to be taken before this call, because srand restarts the
        // sequence.
        ReferenceGame expected = referenceGame(c.seed);
        const int nextAfterReference = rand();
        for (int col = 0; col < 7; ++col)
            for (int row = 0; row <= col; ++row) {
                Card card = expected.columns[col][row];
                // The offset goes onto a copy of the reference card: rank 7 in a covered row is
                // compared as 107.
                if (row < col)
                    card.num += FACE_DOWN;
                EXPECT_EQ(cardText(card), cardText(table.columns[col][row]))
                    << "column " << col << " row " << row;
            }
        for (int d = 0; d < 24; ++d)
            EXPECT_EQ(cardText(expected.deck[d]), cardText(table.deck[d])) << "deck " << d;
        // Equal layouts alone would not show an extra draw after the last card; the next value
        // from each sequence does.
        EXPECT_EQ(nextAfterReference, nextAfterDeal) << "the deal made exactly the reference's rand calls";
    }
}

// With no readings queued the deal runs on the real clock, so the seed is unknown and only the
// seed-independent rules can be checked. Each round also deals over the table of the round before.
TEST(Deal, LiveTicksDealAFullGameEveryTime)
{
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        expectFreshDeal(dealWithTicks({}));
    }
}

TEST(Deal, SecondDealClearsTheLastGameAndKeepsTheCarryRecord)
{
    dealWithTicks({1000, 1001, 1002, 1003, 1003});
    // leave the table as a long game might: every slot written, dead ones too
    for (int c = 0; c < 7; ++c) {
        // Kind 4 with 112 is a face-down club king. It goes into all 15 slots, so a reset that
        // cleared only the live cards would fail the dead-slot check.
        for (int row = 0; row < 15; ++row)
            table.columns[c][row] = Card{4, 112};
        // c + 3 differs from the c + 1 of a fresh deal in every column, so a count left alone
        // would be noticed.
        table.columnCount[c] = (uint8_t)(c + 3);
    }
    for (int f = 0; f < 4; ++f) {
        for (int r = 0; r < 13; ++r)
            table.foundations[f][r] = Card{(uint8_t)(f + 1), (uint8_t)r};
        table.foundationCount[f] = (uint8_t)(f + 2);
    }
    for (int h = 0; h < 15; ++h)
        table.hand[h] = Card{2, 9};
    table.deckCount = 3;
    table.deckPos = 2;
    table.isDeck = 1;
    table.showDeckBack = 0;
    // handCount, holdColumn, holdRow and the three cursor positions get values other than 0, so
    // that a reset of any of them would show in the checks after the deal.
    table.handCount = 5;
    table.holding = 1;
    table.holdColumn = 4;
    table.holdRow = 2;
    cursor.moveArea = AREA_WASTE;
    cursor.cursorColumn = 5;
    cursor.cursorRow = 3;
    cursor.foundationCursor = 2;

    expectFreshDeal(dealWithTicks({1000, 1001, 1002, 1003, 1004}));
    // The hand's cards and holding are cleared, but these fields survive the deal. handCount can
    // therefore be 5 with nothing held, and holding is the field to ask.
    EXPECT_EQ(5, table.handCount);
    EXPECT_EQ(4, table.holdColumn);
    EXPECT_EQ(2, table.holdRow);
    EXPECT_EQ(5, cursor.cursorColumn);
    EXPECT_EQ(3, cursor.cursorRow);
    EXPECT_EQ(2, cursor.foundationCursor);

    // the same readings as before give the same game again
    ReferenceGame expected = referenceGame(1003002000u);
    // Deck slot 23 is the last card drawn, so it depends on every draw before it. Column 6 row 6
    // lies face up and needs no offset.
    EXPECT_EQ(cardText(expected.deck[23]), cardText(table.deck[23]));
    EXPECT_EQ(cardText(expected.columns[6][6]), cardText(table.columns[6][6]));
}
