// A fixture for tests that act through the real button dispatch on a laid-out
// table: every event is followed by a check of the invariants, and what it
// printed is returned.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "input.h"
#include "invariants.h"
#include "render.h"
#include "rules.h"
#include "tableLayout.h"
#include "testSupport.h"

inline std::string printedBy(const std::function<void()> &action)
{
    StdoutCapture out;
    action();
    return out.end();
}

// The two lines drawDeck prints for the table as it stands.
inline std::string deckLines()
{
    char text[96];
    const Card waste = table.deck[table.deckPos];
    std::snprintf(text, sizeof text, "isDeck=%s / MOVE=%s\ndeck kin=%u / num=%u\n",
                  table.isDeck ? "TRUE" : "FALSE", cursor.moveArea == AREA_COLUMNS ? "CENTER" : "LEFT",
                  (unsigned)waste.kind, (unsigned)waste.num);
    return text;
}

// One dump line of removeDeckCard: all 24 slots, dead ones included.
inline std::string dumpLine(const Card *deck)
{
    std::string line;
    char entry[8];
    for (int i = 0; i < 24; ++i) {
        std::snprintf(entry, sizeof entry, "[%02d]-", deck[i].num + 1);
        line += entry;
    }
    return line + "\n";
}

// Lays the table; spare cards go to the deck and under columns 5 and 6,
// which the tests leave alone.
inline void lay(Layout layout)
{
    layout.fillColumns = {6, 5};
    layTable(layout);
    ASSERT_EQ("", checkInvariants());
}

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override { startGame(); }
    void TearDown() override
    {
        std::memset(&buttons, 0, sizeof buttons);
        updateRectHook = nullptr;
    }

    // Each event through the dispatch, with the invariants checked after it.
    static std::string down(int button)
    {
        const std::string text = printedBy([&] { press(button); });
        EXPECT_EQ("", checkInvariants()) << "after button " << button << " went down";
        return text;
    }
    static std::string up(int button)
    {
        const std::string text = printedBy([&] { release(button); });
        EXPECT_EQ("", checkInvariants()) << "after button " << button << " went up";
        return text;
    }
    static void walk(int column)
    {
        printedBy([&] { ASSERT_TRUE(walkToColumn(column)); });
        EXPECT_EQ("", checkInvariants());
    }
    static void walkRow(int row)
    {
        printedBy([&] { ASSERT_TRUE(walkToRow(row)); });
        EXPECT_EQ("", checkInvariants());
    }
    static void clearRecords()
    {
        updateRects.clear();
        delayCalls.clear();
    }
};
