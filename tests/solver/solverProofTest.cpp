// Lost means lost: on small positions (random endgames with a few cards
// left, any of the cards up free to come down again) a search of its own, every move the rules
// allow, every waste place, no position merged with another, agrees with
// every verdict of the solver; and every won line also wins the real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cursor.h"
#include "input.h"
#include "rules.h"
#include "solver.h"
#include "solverInternal.h"
#include "solverReplay.h"
#include "tableFixtures.h"

namespace {

// A game as the rules describe it, kept as plainly as possible.
struct Game {
    std::vector<Card> columns[7]; // num above 99: face down
    int up[5] = {0, 0, 0, 0, 0};  // by kind
    std::vector<Card> deck;
    int waste = -1;               // -1: nothing turned up
};

int colour(const Card &c) { return c.kind / 3; }
bool fitsFoundation(const Game &g, const Card &c) { return c.num < 13 && c.num == g.up[c.kind]; }
bool fitsOn(const Game &g, int column, const Card &first, int count)
{
    const std::vector<Card> &to = g.columns[column];
    if (to.empty())
        return first.num == 12;
    const Card &top = to.back();
    return (int)to.size() + count <= 15 && top.num < 13 && top.num == first.num + 1 && colour(top) != colour(first);
}
void turnUp(std::vector<Card> &column)
{
    if (!column.empty() && column.back().num > 99)
        column.back().num -= 100;
}
void takeWaste(Game &g)
{
    g.deck.erase(g.deck.begin() + g.waste);
    g.waste -= 1;
}
// Auto-play: the waste card and the column tops go up while any fits.
void autoPlay(Game &g)
{
    for (bool moved = true; moved;) {
        moved = false;
        if (g.waste >= 0 && fitsFoundation(g, g.deck[g.waste])) {
            g.up[g.deck[g.waste].kind] += 1;
            takeWaste(g);
            moved = true;
        }
        for (auto &column : g.columns)
            if (!column.empty() && fitsFoundation(g, column.back())) {
                g.up[column.back().kind] += 1;
                column.pop_back();
                turnUp(column);
                moved = true;
            }
    }
}

std::vector<Game> successors(const Game &g)
{
    std::vector<Game> next;
    if (!g.deck.empty()) {
        Game t = g;
        t.waste = t.waste + 1 < (int)t.deck.size() ? t.waste + 1 : -1;
        next.push_back(t);
    }
    if (g.waste >= 0) {
        const Card w = g.deck[g.waste];
        if (fitsFoundation(g, w)) {
            Game t = g;
            t.up[w.kind] += 1;
            takeWaste(t);
            autoPlay(t);
            next.push_back(t);
        }
        for (int to = 0; to < 7; ++to)
            if (fitsOn(g, to, w, 1)) {
                Game t = g;
                t.columns[to].push_back(w);
                takeWaste(t);
                next.push_back(t);
            }
    }
    for (int c = 0; c < 7; ++c) {
        const std::vector<Card> &from = g.columns[c];
        if (from.empty())
            continue;
        if (fitsFoundation(g, from.back())) {
            Game t = g;
            t.up[from.back().kind] += 1;
            t.columns[c].pop_back();
            turnUp(t.columns[c]);
            autoPlay(t);
            next.push_back(t);
        }
        for (int r = 0; r < (int)from.size(); ++r) {
            bool run = from[r].num < 13;
            for (int i = r; i + 1 < (int)from.size(); ++i)
                run = run && from[i].num == from[i + 1].num + 1 && colour(from[i]) != colour(from[i + 1]);
            if (!run)
                continue;
            for (int to = 0; to < 7; ++to)
                if (to != c && fitsOn(g, to, from[r], (int)from.size() - r)) {
                    Game t = g;
                    t.columns[to].insert(t.columns[to].end(), from.begin() + r, from.end());
                    t.columns[c].resize(r);
                    turnUp(t.columns[c]);
                    next.push_back(t);
                }
        }
    }
    for (int kind = 1; kind <= 4; ++kind) {
        if (g.up[kind] == 0)
            continue;
        const Card down = card(kind, g.up[kind] - 1);
        for (int to = 0; to < 7; ++to)
            if (fitsOn(g, to, down, 1)) {
                Game t = g;
                t.up[kind] -= 1;
                t.columns[to].push_back(down);
                next.push_back(t);
            }
    }
    return next;
}

std::string keyOf(const Game &g)
{
    std::string key;
    for (const auto &column : g.columns) {
        for (const Card &c : column)
            key += {char(c.kind), char(c.num)};
        key += '|';
    }
    for (const Card &c : g.deck)
        key += {char(c.kind), char(c.num)};
    key += {char(g.waste), char(g.up[1]), char(g.up[2]), char(g.up[3]), char(g.up[4])};
    return key;
}

// Whether 52 cards can be brought up, by looking at every position: 1 won,
// 0 lost, -1 when more than `limit` positions were seen first.
int exhaustiveVerdict(const Game &start, size_t limit)
{
    std::set<std::string> seen{keyOf(start)};
    std::deque<Game> open{start};
    while (!open.empty()) {
        const Game g = open.front();
        open.pop_front();
        if (g.up[1] + g.up[2] + g.up[3] + g.up[4] == 52)
            return 1;
        for (const Game &n : successors(g))
            if (seen.insert(keyOf(n)).second)
                open.push_back(n);
        if (seen.size() > limit)
            return -1;
    }
    return 0;
}

bool winnable(const Game &start) { return exhaustiveVerdict(start, SIZE_MAX) == 1; }

// Lays the game out in the records, foundations in the order given.
void layOut(const Game &g, const int order[4])
{
    clearTable();
    for (int c = 0; c < 7; ++c)
        setColumn(c, g.columns[c]);
    int f = 0;
    for (int i = 0; i < 4; ++i)
        if (g.up[order[i]] > 0)
            setFoundation(f++, order[i], g.up[order[i]]);
    setDeck(g.deck);
    if (g.waste >= 0) {
        table.isDeck = 1;
        table.deckPos = (int16_t)g.waste;
        table.showDeckBack = g.waste + 1 < (int)g.deck.size();
    }
    cursor.cursorRow = 100;
    relocateCursor(0);
    saveTable();
}

// A random position with few cards off the foundations.
Game randomGame(std::mt19937 &random)
{
    Game g;
    std::vector<Card> rest;
    for (int kind = 1; kind <= 4; ++kind) {
        g.up[kind] = 13 - (int)(random() % 5);
        for (int num = g.up[kind]; num < 13; ++num)
            rest.push_back(card(kind, num));
    }
    std::shuffle(rest.begin(), rest.end(), random);
    const int inDeck = rest.empty() ? 0 : (int)(random() % std::min<size_t>(rest.size(), 6));
    g.deck.assign(rest.begin(), rest.begin() + inDeck);
    for (size_t i = inDeck; i < rest.size(); ++i)
        g.columns[random() % 7].push_back(rest[i]);
    for (auto &column : g.columns)
        for (size_t r = 0; r + 1 < column.size(); ++r)
            if (random() % 3 != 0)
                column[r].num += 100;
            else
                break;
    if (!g.deck.empty() && random() % 2)
        g.waste = (int)(random() % g.deck.size());
    return g;
}

std::string show(const Game &g)
{
    std::string text;
    for (const auto &column : g.columns) {
        for (const Card &c : column)
            text += (c.num > 99 ? "(" : "") + std::to_string(c.kind) + "/" + std::to_string(c.num % 100) +
                    (c.num > 99 ? ") " : " ");
        text += "\n";
    }
    text += "up";
    for (int kind = 1; kind <= 4; ++kind)
        text += " " + std::to_string(g.up[kind]);
    text += "; deck";
    for (const Card &c : g.deck)
        text += " " + std::to_string(c.kind) + "/" + std::to_string(c.num);
    return text + "; waste " + std::to_string(g.waste) + "\n";
}

// The other suits all up, the hearts on every column (and a few in the
// deck): the hearts can go up only in their order, and only a column
// emptied lets the kings come down for them to be laid on.
Game randomHeartsGame(std::mt19937 &random)
{
    Game g;
    g.up[KIND_DIAMOND] = g.up[KIND_SPADE] = g.up[KIND_CLUB] = 13;
    std::vector<Card> hearts;
    for (int num = 0; num < 13; ++num)
        hearts.push_back(card(KIND_HEART, num));
    std::shuffle(hearts.begin(), hearts.end(), random);
    const int inDeck = (int)(random() % 4);
    g.deck.assign(hearts.begin(), hearts.begin() + inDeck);
    for (int i = inDeck; i < 13; ++i)
        g.columns[i - inDeck < 7 ? i - inDeck : random() % 7].push_back(hearts[i]);
    for (auto &column : g.columns)
        for (size_t r = 0; r + 1 < column.size() && random() % 2; ++r)
            column[r].num += 100;
    return g;
}

class SolverProof : public ::testing::Test {
protected:
    void SetUp() override { startGame(); }
    void TearDown() override { std::memset(&buttons, 0, sizeof buttons); }

    // The solver's verdict on the position, its won line played through the
    // real game.
    static uint8_t verdictOn(const Game &g, const int order[4])
    {
        layOut(g, order);
        SolverResult result;
        EXPECT_EQ("", solveAndPlay({0, 16u << 20, 1000000}, &result));
        return result.verdict;
    }
};

TEST_F(SolverProof, AgreesWithEveryPositionLookedAtOnRandomEndgames)
{
    std::mt19937 random(26);
    int won = 0, lost = 0, stuck = 0;
    for (int i = 0; i < 80; ++i) {
        const Game g = i % 2 ? randomGame(random) : randomHeartsGame(random);
        const int order[4] = {1 + i % 4, 1 + (i + 1) % 4, 1 + (i + 2) % 4, 1 + (i + 3) % 4};
        const bool expected = winnable(g);
        layOut(g, order);
        SolverPosition p;
        solverReadTable(&table, &p);
        const uint8_t verdict = verdictOn(g, order);
        EXPECT_EQ(expected ? SOLVER_WON : SOLVER_LOST, verdict) << "position " << i << ":\n" << show(g);
        (expected ? won : lost) += 1;
        // the search alone, as well, where the check before it decided
        if (solverStuck(&p)) {
            solverChecksFirst = 0;
            EXPECT_EQ(SOLVER_LOST, verdictOn(g, order)) << "position " << i << ", the search alone";
            solverChecksFirst = 1;
            ++stuck;
        }
    }
    EXPECT_GT(stuck, 0);
    // both verdicts come up often
    EXPECT_GT(won, 8);
    EXPECT_GT(lost, 8);
}

// The check before the search calls no endgame stuck that the search
// written apart wins, over many more endgames than the solver is held to;
// and it does call many of the lost ones stuck.
TEST_F(SolverProof, NoEndgameCalledStuckCanBeWon)
{
    std::mt19937 random(52);
    int stuck = 0, lost = 0, tooLarge = 0;
    for (int i = 0; i < 400; ++i) {
        const Game g = i % 2 ? randomGame(random) : randomHeartsGame(random);
        const int order[4] = {1, 2, 3, 4};
        layOut(g, order);
        SolverPosition p;
        solverReadTable(&table, &p);
        const bool calledStuck = solverStuck(&p) != 0;
        // a few endgames have too many positions to look at all of
        const int verdict = exhaustiveVerdict(g, 30000);
        tooLarge += verdict < 0;
        EXPECT_FALSE(calledStuck && verdict == 1) << "position " << i << ":\n" << show(g);
        stuck += calledStuck && verdict == 0;
        lost += verdict == 0;
    }
    EXPECT_LT(tooLarge, 80);
    EXPECT_GT(stuck, lost / 4) << lost << " lost";
    printf("[ stuck    ] %d of %d lost endgames, %d too large to look at whole\n", stuck, lost, tooLarge);
}

} // namespace
