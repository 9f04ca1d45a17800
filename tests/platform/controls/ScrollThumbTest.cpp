// The scroll bar's rules: where the thumb stands, what the arrows and their repeat raise on a
// fake clock, and what a drag of the thumb gives.
#include "platform/controls/ScrollThumb.h"
#include "support/FakeRepeatClock.h"

#include <gtest/gtest.h>

namespace {

// A bar 165 x 2550 twips: track 255..2295, 2040 twips long.
struct Bar {
    FakeRepeatClock clock;
    ScrollThumb thumb{clock.MakeTimer()};
    std::vector<int32_t> changed;
    std::vector<int> changedAt;
    int dragged = 0;
    Bar()
    {
        thumb.Resize(165, 2550);
        thumb.ValueChanged = [this](int32_t v) {
            changed.push_back(v);
            changedAt.push_back(clock.Now());
        };
        thumb.ValueScrollChanged = [this] { ++dragged; };
    }
};

TEST(ScrollThumb, ThumbPlaces)
{
    struct Case {
        int32_t max, min, value;
        float top, height;
    };
    const Case cases[] = {
        {100 - 84, 0, 0, 255, 120},         // 17 thumb lengths: the first at the top
        {16, 0, 16, 2175, 120},             // the last at the bottom
        {3, 0, 1, 765, 510},
        {100 - 84, 10, 10, 1455, 120},      // counted from 0, not from the minimum
        {16, 0, 150, 2175, 120},            // a value beyond the maximum stands at the bottom
        {16, 0, -5, 255, 120},              // and one below 0 at the top
    };
    for (const Case& c : cases) {
        Bar b;
        b.thumb.InitUCvScroll(c.max, c.min, c.value, true, 50);
        EXPECT_FLOAT_EQ(b.thumb.face().thumbTop, c.top) << c.max << "/" << c.value;
        EXPECT_FLOAT_EQ(b.thumb.face().thumbHeight, c.height) << c.max << "/" << c.value;
        EXPECT_EQ(b.thumb.ucmValue(), c.value);   // nothing clamps a value set from outside
    }
}

TEST(ScrollThumb, MaximumZeroKeepsTheThumbWhereItWas)
{
    Bar b;
    b.thumb.InitUCvScroll(16, 0, 3, true, 50);
    const auto before = b.thumb.face();
    b.thumb.SetMax(0);
    b.thumb.SetValue(9);
    EXPECT_FLOAT_EQ(b.thumb.face().thumbTop, before.thumbTop);
    EXPECT_FLOAT_EQ(b.thumb.face().thumbHeight, before.thumbHeight);
}

TEST(ScrollThumb, HeldLowerArrowRepeatsAfter400ThenEveryIntervalAndStopsAtTheMaximum)
{
    Bar b;
    b.thumb.InitUCvScroll(100, 0, 0, true, 50);
    b.thumb.ArrowPress(ScrollThumb::Arrow::Down);
    EXPECT_TRUE(b.thumb.face().downLit);
    b.clock.Advance(10000);
    ASSERT_EQ(b.changed.size(), 100u);
    EXPECT_EQ(b.changed.front(), 1);
    EXPECT_EQ(b.changed.back(), 100);
    EXPECT_EQ(b.changedAt[0], 0);
    EXPECT_EQ(b.changedAt[1], 400);
    EXPECT_EQ(b.changedAt[2], 450);
    EXPECT_EQ(b.changedAt[99], 400 + 98 * 50);
    EXPECT_FALSE(b.thumb.Repeating());
    b.thumb.ArrowRelease(ScrollThumb::Arrow::Down);
    EXPECT_FALSE(b.thumb.face().downLit);
}

TEST(ScrollThumb, ReleaseEndsTheRepeatAndTheUpperArrowStopsAtTheMinimum)
{
    Bar b;
    b.thumb.InitUCvScroll(100, 5, 8, true, 200);
    b.thumb.ArrowPress(ScrollThumb::Arrow::Up);
    b.clock.Advance(400);
    EXPECT_EQ(b.changed, (std::vector<int32_t>{7, 6}));
    b.clock.Advance(200);
    EXPECT_EQ(b.changed, (std::vector<int32_t>{7, 6, 5}));
    EXPECT_FALSE(b.thumb.Repeating());

    Bar held;
    held.thumb.InitUCvScroll(100, 0, 50, true, 200);
    held.thumb.ArrowPress(ScrollThumb::Arrow::Up);
    held.clock.Advance(600);
    held.thumb.ArrowRelease(ScrollThumb::Arrow::Up);
    held.clock.Advance(5000);
    EXPECT_EQ(held.changed, (std::vector<int32_t>{49, 48, 47}));
}

TEST(ScrollThumb, PressAtALimitOnlyLightsTheArrow)
{
    Bar b;
    b.thumb.InitUCvScroll(100, 0, 0, true, 50);
    b.thumb.ArrowPress(ScrollThumb::Arrow::Up);
    b.clock.Advance(2000);
    EXPECT_TRUE(b.changed.empty());
    EXPECT_TRUE(b.thumb.face().upLit);
    b.thumb.ArrowRelease(ScrollThumb::Arrow::Up);
    EXPECT_FALSE(b.thumb.face().upLit);
}

TEST(ScrollThumb, DisabledBarIgnoresPressesButReleaseStillDims)
{
    Bar b;
    b.thumb.InitUCvScroll(100, 0, 10, false, 50);
    b.thumb.ArrowPress(ScrollThumb::Arrow::Down);
    b.thumb.ThumbPress(10);
    b.thumb.ThumbMove(500);
    EXPECT_TRUE(b.changed.empty());
    EXPECT_EQ(b.dragged, 0);
    EXPECT_FALSE(b.thumb.Dragging());
    EXPECT_FALSE(b.thumb.face().downLit);
}

TEST(ScrollThumb, BarWithoutInitRepeatsOnceThenStops)
{
    Bar b;
    b.thumb.LoadSaved(100, 0, 0, true);
    b.thumb.ArrowPress(ScrollThumb::Arrow::Down);
    b.clock.Advance(5000);
    EXPECT_EQ(b.changed, (std::vector<int32_t>{1, 2}));
}

TEST(ScrollThumb, DraggingSetsTheValueFromThePlace)
{
    Bar b;
    b.thumb.InitUCvScroll(16, 3, 3, true, 50);   // thumb 120 high at 615
    b.thumb.ThumbPress(60);
    b.thumb.ThumbMove(60 + 10000);               // far below: the bottom gives the maximum
    EXPECT_EQ(b.thumb.ucmValue(), 16);
    EXPECT_FLOAT_EQ(b.thumb.face().thumbTop, 2175);
    b.thumb.ThumbMove(60 - 10000);               // far above: 0, also with a minimum of 3
    EXPECT_EQ(b.thumb.ucmValue(), 0);
    EXPECT_EQ(b.dragged, 2);
    b.thumb.ThumbMove(60 + 50);                  // less than half a thumb: no new value
    EXPECT_EQ(b.thumb.ucmValue(), 0);
    EXPECT_FLOAT_EQ(b.thumb.face().thumbTop, 305);   // but the thumb follows the mouse
    EXPECT_EQ(b.dragged, 2);
    EXPECT_TRUE(b.changed.empty());              // a drag raises only its own event
    b.thumb.ThumbRelease();
    EXPECT_EQ(b.thumb.face().thumbColor, ScrollThumb::ThumbReleasedColor);
}

TEST(ScrollThumb, DraggedValueRoundsHalfToEven)
{
    Bar b;
    b.thumb.Resize(165, 2558);   // a track of 2048 twips: 16 thumbs of 128
    b.thumb.InitUCvScroll(15, 0, 0, true, 50);
    b.thumb.ThumbPress(0);
    b.thumb.ThumbMove(320);      // 2.5 thumb lengths down
    EXPECT_EQ(b.thumb.ucmValue(), 2);
    EXPECT_FLOAT_EQ(b.thumb.face().thumbTop, 255 + 256);   // snapped to the value's place
    b.thumb.ThumbMove(192);      // 3.5 lengths
    EXPECT_EQ(b.thumb.ucmValue(), 4);
}

} // namespace
