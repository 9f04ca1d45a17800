// The listen family's rules without a plot: which arrays each trace draws, and the ranges of
// zoom all and to original, from the cleared arrays up to traces beyond the 16-bit range.
#include "equalizer/listen_plot/ListenPlotFamily.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using ListenPlotData::ListenTraces;
using ListenPlotData::Trace;
using Range = std::pair<double, double>;

// Grid A has three points and grid B two, so a trace paired with the wrong grid shows up as a
// wrong array. The Log arrays hold the base-10 logarithm of the Lin ones: 100 gives 2, 200 gives
// about 2.3.
ListenTraces WithGrids()
{
    ListenTraces d;
    d.FreqALin = {10, 100, 1000};
    d.FreqALog = {1, 2, 3};
    d.FreqBLin = {20, 200};
    d.FreqBLog = {1.3, 2.3};
    return d;
}

TEST(ListenPlotFamily, TracesLieOnTheirGridsAndEmptyArraysDrawNothing)
{
    ListenTraces d = WithGrids();
    d.Magn[1] = {-1, 0, 1};       // IR-CS: grid A
    d.Magn[7] = {2, 3};           // IR-CS Equalized: grid B
    d.GroupDly[4] = {0.5, 0.6};
    // A time trace brings its own axis instead of sharing grid A or B.
    d.TimeAxis[2] = {-0.001, 0, 0.001};
    d.TimeDb[2] = {-90, 0, -90};
    d.TimeLin[2] = {0, 1, 0};
    const CalcPlotTraces t = ListenPlotFamily::Curves(d);

    // The curve holds pointers to its axes, so the arrays behind them are compared. The first
    // index of curves is the plot type, the second the trace.
    EXPECT_EQ(*t.curves[1][1].x, d.FreqALog);
    EXPECT_EQ(*t.curves[1][1].xLinear, d.FreqALin);
    EXPECT_EQ(*t.curves[1][7].x, d.FreqBLog);
    EXPECT_EQ(t.curves[1][7].y, d.Magn[7]);
    EXPECT_EQ(*t.curves[4][4].xLinear, d.FreqBLin);
    // time: y in dB, the linear amplitude beside it
    EXPECT_EQ(*t.curves[0][2].x, d.TimeAxis[2]);
    EXPECT_EQ(t.curves[0][2].y, d.TimeDb[2]);
    EXPECT_EQ(t.curves[0][2].yAlt, d.TimeLin[2]);
    // the arrays a cleared page leaves (one value 0) give no curve
    EXPECT_FALSE(t.curves[1][0].Present());
    EXPECT_FALSE(t.curves[0][0].Present());
    EXPECT_FALSE(ListenPlotFamily::Curves(ListenTraces{}).curves[1][1].Present());
    // outside the catalogue
    EXPECT_FALSE(ListenPlotFamily::Curve(d, 1, 8).Present());
    // Plot type 1 ends at trace 7 and the types end at 4, so both calls ask for one past the end.
    EXPECT_FALSE(ListenPlotFamily::Curve(d, 5, 0).Present());
}

TEST(ListenPlotFamily, DefaultsFollowTheCatalogue)
{
    ModAEQPlotCalcolate::InitTraceTables();
    const PlotTraceModel m(ModAEQPlotCalcolate::Family::Listen, ListenPlotFamily::Counts);
    // TracePos holds each trace's rank, 0 being the front. DrawOrder runs from the highest rank
    // down to 0: ranks 1, 2, 0 draw as 1, 0, 2.
    EXPECT_EQ(m.TracePos(0), (std::vector<int16_t>{1, 2, 0}));
    EXPECT_EQ(m.TracePos(1), (std::vector<int16_t>{3, 1, 5, 4, 2, 6, 7, 0}));
    EXPECT_EQ(m.TracePos(4), (std::vector<int16_t>{3, 1, 4, 2, 0}));
    // -1 marks a visible trace and 0 a hidden one; hidden traces are left out of DrawOrder.
    EXPECT_EQ(m.FamilyVisible(1), (std::vector<int16_t>{0, -1, 0, 0, 0, 0, 0, -1}));
    EXPECT_EQ(m.FamilyVisible(3), (std::vector<int16_t>{0, -1, 0, 0, -1}));
    EXPECT_EQ(m.DrawOrder(1), (std::vector<int>{1, 7}));   // IR-CS, IR-CS Equalized in front
    EXPECT_EQ(m.DrawOrder(0), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(m.TraceList(1)[7].Name, QStringLiteral("IR-CS Equalized"));
    // 3 + 8 + 5 + 5 + 5 positions of two bytes each.
    EXPECT_EQ(ListenPlotFamily::TraceFileBytes, 52);

    const PlotTraceModel v(ModAEQPlotCalcolate::Family::Verify, {2, 5, 5, 5, 5});
    // The counts are highest indices, so 5 stands for six traces.
    EXPECT_EQ(v.TracePos(3), (std::vector<int16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(v.DrawOrder(1), (std::vector<int>{5, 4, 3, 2, 1, 0}));
}

TEST(ListenPlotFamily, ZoomAllRanges)
{
    // Magnitude gets its 1 dB margin before rounding: 2.5 + 1 = 3.5 gives 4, and -3.4 - 1 = -4.4
    // gives -4. Phase goes out to multiples of 180 and group delay to multiples of 10, with 0 kept
    // inside; a limit already on a multiple moves one step further, as 40000 does to 40010.
    struct Case {
        const char* what;
        int type;
        Trace a, b;
        Range expected;
    } cases[] = {
        {"cleared magnitude", 1, {0.0}, {0.0}, {-1, 1}},
        {"magnitude, halves to even", 1, {-3.4, 0.2}, {2.5}, {-4, 4}},
        {"magnitude above 0 dB keeps 0 in range", 1, {5.2, 7.9}, {6.0}, {-1, 9}},
        {"cleared unwrapped phase", 3, {0.0}, {0.0}, {-180, 180}},
        {"unwrapped phase", 3, {-725}, {10}, {-900, 180}},
        {"unwrapped phase past 16 bits", 3, {-40000}, {50000}, {-40140, 50040}},
        {"cleared group delay", 4, {0.0}, {0.0}, {-10, 10}},
        {"group delay 0.3..4", 4, {0.3}, {4}, {-10, 10}},
        {"group delay -12..25", 4, {-12}, {25}, {-20, 30}},
        {"group delay past 16 bits", 4, {-1}, {40000}, {-10, 40010}},
    };
    for (const Case& c : cases) {
        ListenTraces d;
        if (c.type == 1) {
            d.Magn[0] = c.a;
            d.Magn[7] = c.b;
        } else {
            // The values sit in the first and last trace, so the range must span the whole group:
            // -12 and 25 give -20..30 only together.
            auto& group = c.type == 3 ? d.PhaseUnWr : d.GroupDly;
            group[0] = c.a;
            group[4] = c.b;
        }
        EXPECT_EQ(ListenPlotFamily::AdaptRange(c.type, d), c.expected) << c.what;
    }
    ListenTimeSpan::Start = -0.02;
    ListenTimeSpan::End = 0.3;
    // The time range comes from ListenTimeSpan, not from the arrays, which are left cleared here.
    EXPECT_EQ(ListenPlotFamily::AdaptRange(0, ListenTraces{}), (Range{-0.02, 0.3}));
    const auto none = ListenPlotFamily::AdaptRange(2, ListenTraces{});
    // A minimum above the maximum is the sign for no range.
    EXPECT_GT(none.first, none.second);   // the phase plot has no zoom all
}

TEST(ListenPlotFamily, ToOriginal)
{
    // -540 and 360 match none of the fixed ranges, so the checks tell types 0 and 1, which ignore
    // the row, from types 3 and 4, which return its automatic limits.
    PlotAxisRanges row;
    row.YAutoMin = -540;
    row.YAutoMax = 360;
    EXPECT_EQ(ListenPlotFamily::OriginalRange(0, row), (Range{-0.1, 0.1}));
    EXPECT_EQ(ListenPlotFamily::OriginalRange(1, row), (Range{-15, 15}));
    EXPECT_EQ(ListenPlotFamily::OriginalRange(3, row), (Range{-540, 360}));
    EXPECT_EQ(ListenPlotFamily::OriginalRange(4, row), (Range{-540, 360}));
}

} // namespace
