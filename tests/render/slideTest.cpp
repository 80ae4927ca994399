// The slide of a card across the table: its printed line, the positions it
// is drawn at, the small clipped rectangles sent to the display, the erasing
// from the saved table and the final rectangle around the destination.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "render.h"
#include "tableLayout.h"
#include "testSupport.h"

namespace {

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

std::ostream &operator<<(std::ostream &out, const Rect &r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

// What the display is sent at each update of a slide, checked against the
// saved table with the card drawn at the position the update belongs to.
struct SlideWatch {
    static SlideWatch *active;
    int fromX = 0, fromY = 0, toX = 0, toY = 0, stepX = 0, stepY = 0, steps = 0;
    uint8_t kind = 0, num = 0;
    std::vector<std::string> faults;

    void seen(const UpdateRect &rect)
    {
        const size_t i = updateRects.size() - 1;
        const bool final = (int)i == steps;
        const int px = final ? toX : fromX + (int)i * stepX;
        const int py = final ? toY : fromY + (int)i * stepY;
        SDL_Surface *expected = savedTableCopy();
        drawCard(expected, (int16_t)px, (int16_t)py, kind, num, 0);
        const std::string diff = firstDifference(screen, expected, rect.x, rect.y, rect.w, rect.h);
        if (!diff.empty())
            faults.push_back("update " + std::to_string(i) + " at (" + std::to_string(px) + ", " +
                             std::to_string(py) + "): " + diff);
        SDL_FreeSurface(expected);
    }
    static void hook(const UpdateRect &rect) { active->seen(rect); }
};
SlideWatch *SlideWatch::active = nullptr;

class SlideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startGame();
        // a table with a long column 6, so that slides cross cards
        Layout layout;
        layout.columns[6] = {"#KS", "#QS", "#JS", "#TS", "#9S", "#8S", "#7S", "#6S",
                             "#5S", "#4S", "#3S", "#2S", "#AS", "#KH", "QD"};
        layout.fillColumns = {0, 1, 2};
        layTable(layout);
        // the screen as saved, without the cursor frame or the logo
        blit(backBuffer, screen, 0, 0, 0, 0, 320, 240);
    }
    void TearDown() override { updateRectHook = nullptr; }

    // Runs the slide with every update checked; returns the printed text.
    std::string slide(int fromX, int fromY, int toX, int toY, uint8_t kind, uint8_t num, int steps,
                      int stepX, int stepY, std::vector<std::string> *faults)
    {
        SlideWatch watch;
        watch.fromX = fromX;
        watch.fromY = fromY;
        watch.toX = toX;
        watch.toY = toY;
        watch.steps = steps;
        watch.stepX = stepX;
        watch.stepY = stepY;
        watch.kind = kind;
        watch.num = num;
        SlideWatch::active = &watch;
        updateRectHook = &SlideWatch::hook;
        updateRects.clear();
        delayCalls.clear();
        StdoutCapture out;
        slideCard((int16_t)fromX, (int16_t)fromY, (int16_t)toX, (int16_t)toY, kind, num);
        std::string text = out.end();
        updateRectHook = nullptr;
        *faults = watch.faults;
        return text;
    }

    static std::vector<Rect> rects()
    {
        std::vector<Rect> list;
        for (const UpdateRect &r : updateRects)
            list.push_back(Rect{r.x, r.y, r.w, r.h});
        return list;
    }
};

struct SlideCase {
    const char *name;
    int fromX, fromY, toX, toY;
    const char *line;
    int steps, stepX, stepY;
    Rect first;  // the update of the first position, clipped
    Rect final;  // the final update around the destination, clipped
};

// The steps truncate toward zero: 138 / 13 gives 10, -54 / 13 gives -4,
// -109 / 10 gives -10 (not -11), -208 / 20 gives -10.
const SlideCase SLIDES[] = {
    {"wasteToFoundation0", 46, 3, 142, 3, "t=9/xt=10/yt=0\n", 9, 10, 0, {36, 3, 56, 49}, {106, 0, 108, 101}},
    {"column0Row0ToFoundation0", 4, 57, 142, 3, "t=13/xt=10/yt=-4\n", 13, 10, -4, {0, 53, 50, 57}, {106, 0, 108, 101}},
    {"column6Row14ToFoundation3", 280, 211, 280, 3, "t=20/xt=0/yt=-10\n", 20, 0, -10, {280, 201, 36, 39}, {244, 0, 76, 101}},
    {"column2Row5ToFoundation1", 96, 112, 188, 3, "t=10/xt=9/yt=-10\n", 10, 9, -10, {87, 102, 54, 69}, {152, 0, 108, 101}},
    {"leftwardFoundation3ToWaste", 280, 3, 46, 3, "t=23/xt=-10/yt=0\n", 23, -10, 0, {270, 3, 50, 49}, {10, 0, 108, 101}},
    {"downwardEqualAxes", 142, 3, 42, 103, "t=10/xt=-10/yt=10\n", 10, -10, 10, {132, 0, 56, 62}, {6, 54, 108, 147}},
};

void PrintTo(const SlideCase &c, std::ostream *out) { *out << c.name; }

class SlideCases : public SlideTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SlideCases, PrintsStepsAndSendsEachPositionInItsClippedRectangle)
{
    const SlideCase &c = GetParam();
    SDL_Surface *before = savedTableCopy();
    std::vector<std::string> faults;
    const std::string text = slide(c.fromX, c.fromY, c.toX, c.toY, KIND_SPADE, 11, c.steps, c.stepX,
                                   c.stepY, &faults);
    EXPECT_EQ(c.line, text);

    const std::vector<Rect> sent = rects();
    ASSERT_EQ((size_t)c.steps + 1, sent.size());
    EXPECT_EQ(c.first, sent.front());
    EXPECT_EQ(c.final, sent.back());
    for (int i = 0; i < c.steps; ++i) {
        // one step beyond the card on every side, clipped to the screen
        const int px = c.fromX + i * c.stepX, py = c.fromY + i * c.stepY;
        const int sx = std::abs(c.stepX), sy = std::abs(c.stepY);
        Rect r{px - sx, py - sy, 2 * sx + 36, 2 * sy + 49};
        if (r.x < 0) { r.w += r.x; r.x = 0; }
        if (r.y < 0) { r.h += r.y; r.y = 0; }
        if (r.x + r.w > 320) r.w = 320 - r.x;
        if (r.y + r.h > 240) r.h = 240 - r.y;
        EXPECT_EQ(r, sent[i]) << "position " << i;
    }
    // at every update the display gets the card at its position and the
    // saved table where the card was before
    EXPECT_EQ(std::vector<std::string>(), faults);
    EXPECT_TRUE(delayCalls.empty()) << "the slide paused";

    // afterwards: the saved table everywhere but the card at its destination,
    // and backBuffer itself untouched
    SDL_Surface *expected = savedTableCopy();
    EXPECT_EQ("", firstDifference(before, expected, 0, 0, 320, 240)) << "backBuffer changed";
    drawCard(expected, (int16_t)c.toX, (int16_t)c.toY, KIND_SPADE, 11, 0);
    EXPECT_EQ("", firstDifference(screen, expected, 0, 0, 320, 240));
    SDL_FreeSurface(expected);
    SDL_FreeSurface(before);
}

INSTANTIATE_TEST_SUITE_P(Slides, SlideCases, ::testing::ValuesIn(SLIDES),
                         [](const ::testing::TestParamInfo<SlideCase> &info) { return info.param.name; });

TEST_F(SlideTest, WasteToFoundation0DrawsAt46To126ThenAt142)
{
    std::vector<std::string> faults;
    slide(46, 3, 142, 3, KIND_HEART, 2, 9, 10, 0, &faults);
    const std::vector<Rect> sent = rects();
    ASSERT_EQ(10u, sent.size());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ((Rect{36 + 10 * i, 3, 56, 49}), sent[i]) << "the card at x " << 46 + 10 * i;
    // the final rectangle covers the last position (126) and the destination
    EXPECT_EQ((Rect{106, 0, 108, 101}), sent[9]);
    EXPECT_EQ(std::vector<std::string>(), faults);
}

// Places closer than 10 pixels on both axes give no positions: the card is
// drawn at its destination and sent with the final rectangle only.
TEST_F(SlideTest, ShortSlideDrawsTheDestinationOnly)
{
    std::vector<std::string> faults;
    const std::string text = slide(100, 100, 105, 91, KIND_CLUB, 0, 0, 0, 0, &faults);
    EXPECT_EQ("t=0/xt=0/yt=0\n", text);
    EXPECT_EQ((std::vector<Rect>{{69, 42, 108, 147}}), rects());
    EXPECT_EQ(std::vector<std::string>(), faults);

    slide(60, 60, 60, 60, KIND_CLUB, 0, 0, 0, 0, &faults);
    EXPECT_EQ((std::vector<Rect>{{24, 11, 108, 147}}), rects());
}

} // namespace
