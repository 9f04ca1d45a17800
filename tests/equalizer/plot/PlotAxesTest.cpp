// The calculation plot's axis state and axes without a widget: guarded logarithms, the
// frequency mapping, zoom history with undo and redo, the range read-out, and the grid and
// labels of every plot type as tables.
#include "equalizer/plot/CalcPlotAxes.h"
#include "equalizer/plot/PlotAxisState.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QStringList>

namespace {

TEST(PlotAxisState, GuardedLogarithmsAndFrequencyMapping)
{
    EXPECT_EQ(Log10Safe(0), -10.0);
    EXPECT_EQ(Log10Safe(1), 0.0);
    EXPECT_NEAR(Log10Safe(1000), 3, 1e-12);
    EXPECT_NEAR(Log10Safe(-5), -10, 1e-9);
    EXPECT_EQ(Log2Safe(0), -33.0);
    EXPECT_NEAR(Log2Safe(-1), -33.2193, 1e-4);

    PlotAxisState s;
    s.SetFreqRange(10, 22000);
    EXPECT_NEAR(s.FreqLogMin, 1, 1e-12);
    EXPECT_NEAR(s.FreqLogSpan, std::log10(2200.0), 1e-9);
    EXPECT_EQ(s.FreqLinMin, 10);
    EXPECT_EQ(s.FreqLinSpan, 21990);
    EXPECT_NEAR(s.FractionToFreq(s.FreqToFraction(1000)), 1000, 1e-9);
    s.SetFreqRange(1000, 1000);          // an empty span maps to the start, never to infinity
    EXPECT_EQ(s.FreqToFraction(5000), 0);
}

TEST(PlotAxisState, ZoomHistoryUndoRedoAndAPushAfterUndo)
{
    PlotRanges::Reset();
    PlotAxisState s;
    s.ucPlotType = 1;
    s.ReInitUndo();
    EXPECT_FALSE(s.UndoStep());
    EXPECT_FALSE(s.RedoStep());
    s.SetShownRange(1, -10, 10.1);
    s.PushUndo(1);
    s.SetShownRange(1, -5, 5);
    s.PushUndo(1);
    ASSERT_TRUE(s.UndoStep());
    ASSERT_TRUE(s.UndoStep());
    EXPECT_EQ(s.ShownRange(1), std::make_pair(-15.0, 15.0));
    ASSERT_TRUE(s.RedoStep());
    EXPECT_EQ(s.ShownRange(1).second, double(10.1f));     // back through single precision
    // a new zoom after an undo drops the range undone: nothing to redo, undo goes back to the
    // range it was made from
    s.SetShownRange(1, -1, 1);
    s.PushUndo(1);
    EXPECT_FALSE(s.RedoStep());
    ASSERT_TRUE(s.UndoStep());
    EXPECT_EQ(s.ShownRange(1).first, -10.0);
    ASSERT_TRUE(s.RedoStep());
    EXPECT_EQ(s.ShownRange(1), std::make_pair(-1.0, 1.0));
    EXPECT_FALSE(s.RedoStep());
    // the phase plot has no history
    s.ucPlotType = 2;
    EXPECT_FALSE(s.UndoStep());
}

TEST(PlotAxisState, RangeReadOutRoundsAndTakesOffTheShift)
{
    PlotRanges::Reset();
    PlotAxisState s;
    s.ucPlotType = 0;
    s.SetShownRange(0, 0.0012345, 0.25);
    EXPECT_EQ(s.RangeTexts(), std::make_pair(QString("1.23"), QString("250")));
    s.ucPlotType = 1;
    s.ShiftMod = 2.5;
    EXPECT_EQ(s.RangeTexts().first, "-17.5");
    s.ucPlotType = 2;
    EXPECT_EQ(s.RangeTexts(), std::make_pair(QString("-180"), QString("180")));
}

CalcPlotAxes Axes(int type, std::function<void(PlotAxisState&, PlotAxisRanges&)> setUp, int w = 1200, int h = 600)
{
    PlotRanges::Reset();
    PlotAxisState s;
    s.ucPlotType = type;
    PlotAxisRanges dummy;
    setUp(s, s.Record(type) ? *s.Record(type) : dummy);
    return LayoutCalcPlotAxes(s, w, h);
}

QStringList Texts(const std::vector<AxisLabel>& labels)
{
    QStringList t;
    for (const AxisLabel& l : labels)
        t << l.text;
    return t;
}

TEST(CalcPlotAxes, GridStepsByTable)
{
    const std::pair<double, double> time[] = {{20, 0.001}, {20.5, 0.005}, {4000, 0.2}, {4000.1, 0.4}};
    for (const auto& [span, step] : time)
        EXPECT_EQ(TimeStep(span), step) << span;
    EXPECT_EQ(UnwrappedStep(360), 45);
    EXPECT_EQ(UnwrappedStep(361), 60);
    EXPECT_EQ(GroupDelayStep(5), 1);
    EXPECT_EQ(GroupDelayStep(25), 2);
}

TEST(CalcPlotAxes, TimeAxisLabelsBothSidesOfZeroAndFollowTheShift)
{
    CalcPlotAxes a = Axes(0, [](PlotAxisState&, PlotAxisRanges& r) { r.XMin = -0.0055, r.XMax = 0.0145; });
    ASSERT_EQ(a.xLabels.size(), 20u);              // slots 0..14, then -1..-5; slot 20 hidden
    EXPECT_EQ(a.xLabels[14].text, "14");
    EXPECT_EQ(a.xLabels[15].text, "-1");
    EXPECT_EQ(a.xLabels[19].text, "-5");
    EXPECT_EQ(a.xLabels[19].slot, 19);
    EXPECT_EQ(Texts(a.yLabels).front(), "0");       // dB axis, top label first
    EXPECT_EQ(Texts(a.yLabels).back(), "-120");
    a = Axes(0, [](PlotAxisState& s, PlotAxisRanges& r) { r.XMin = -0.0055, r.XMax = 0.0145, s.ShiftTime = 2.5; });
    EXPECT_EQ(a.xLabels[0].text, "-2.5");
    EXPECT_EQ(a.xLabels[1].text, "-1.5");
    a = Axes(0, [](PlotAxisState& s, PlotAxisRanges& r) { r.XMin = 0, r.XMax = 10, s.LinLog[0] = 1; });
    EXPECT_EQ(a.columns.size(), 21u);               // 0 to 8 s in steps of 0.4 s
    EXPECT_EQ(a.xLabels.back().text, "8000");
    EXPECT_EQ(Texts(a.yLabels), (QStringList{"1", "0.67", "0.33", "0", "-0.33", "-0.67", "-1"}));
    // a zero span: the Y grid, no vertical line
    a = Axes(0, [](PlotAxisState&, PlotAxisRanges& r) { r.XMin = r.XMax = 0.01; });
    EXPECT_FALSE(a.complete);
    EXPECT_EQ(a.rows.size(), 13u);
    EXPECT_TRUE(a.columns.empty());
}

TEST(CalcPlotAxes, FrequencyAxisLogAndLinear)
{
    CalcPlotAxes a = Axes(1, [](PlotAxisState&, PlotAxisRanges&) {});
    EXPECT_EQ(a.columns.size(), 28u);
    EXPECT_EQ(Texts(a.xLabels), (QStringList{"20", "100", "1K", "10K", "20K"}));
    // 20 kHz one pixel left of its column
    const double x20k = std::nearbyint((std::log10(20000.0) - 1) * 1200 / std::log10(2200.0));
    EXPECT_EQ(a.columns.back(), x20k - 1);
    EXPECT_EQ(a.xLabels.back().position, x20k - 1);
    a = Axes(1, [](PlotAxisState& s, PlotAxisRanges&) { s.LinLog[1] = 1; });
    EXPECT_EQ(a.columns.size(), 21u);               // no lines at 30..90 Hz
    EXPECT_EQ(Texts(a.xLabels), (QStringList{"20", "1K", "10K", "20K"}));
    EXPECT_EQ(a.xLabels[1].slot, 2);
    // the magnitude labels: two decimals below a 20 dB span, one from 20 dB
    a = Axes(1, [](PlotAxisState&, PlotAxisRanges& r) { r.YMin = -10, r.YMax = 9.9; });
    EXPECT_EQ(a.yLabels[1].text, "6.58");
    a = Axes(1, [](PlotAxisState&, PlotAxisRanges& r) { r.YMin = -10, r.YMax = 10; });
    EXPECT_EQ(a.yLabels[1].text, "6.7");
    // zero spans stop the drawing instead of dividing by zero
    EXPECT_FALSE(Axes(1, [](PlotAxisState&, PlotAxisRanges& r) { r.XMax = r.XMin; }).complete);
    a = Axes(1, [](PlotAxisState&, PlotAxisRanges& r) { r.YMax = r.YMin; });
    EXPECT_FALSE(a.complete);
    EXPECT_EQ(a.MarkerScale, 1.0);
}

TEST(CalcPlotAxes, PhaseUnwrappedAndGroupDelayLabels)
{
    CalcPlotAxes a = Axes(2, [](PlotAxisState&, PlotAxisRanges&) {});
    EXPECT_EQ(Texts(a.yLabels).front(), "+180");
    EXPECT_EQ(Texts(a.yLabels).back(), "-180");
    a = Axes(3, [](PlotAxisState&, PlotAxisRanges& r) { r.YMin = -180, r.YMax = 180; });
    EXPECT_EQ(Texts(a.yLabels), (QStringList{"180", "135", "90", "45", "0", "-45", "-90", "-135", "-180"}));
    a = Axes(4, [](PlotAxisState& s, PlotAxisRanges& r) { r.YMin = -5, r.YMax = 20, s.ShiftGroupDly = 1.04; });
    EXPECT_EQ(a.YShift, 1.0);
    EXPECT_EQ(a.yLabels[0].text, "-1");             // 0 ms less the shift
    EXPECT_EQ(a.yLabels.back().text, "-5");         // -4 ms less the shift
    EXPECT_EQ(a.ValueAtRow(a.Row(7)), 7);
    EXPECT_FALSE(Axes(4, [](PlotAxisState&, PlotAxisRanges& r) { r.YMax = r.YMin; }).complete);
}

} // namespace

namespace {

TEST(PlotAxisState, TypedLimitsAreOrderedClampedAndRounded)
{
    struct Case {
        int type, index;
        const char *box0, *box1;
        double min, max;     // the stored range afterwards
    } const cases[] = {
        {0, 1, "-20", "12", -0.02, 0.012},        // stored as typed: 12 ms
        {0, 1, "5", "5", 0.005, 0.007},           // max raised to min + 2 ms
        {1, 1, "3", "3", 3, 4},
        {1, 1, "-15", "600", -15, 500},
        {1, 0, "-600", "15", -500, 15},
        {3, 0, "10000", "10000", 9970, 10000},    // min put below max
        {4, 1, "-10", "2.46", -10, 2.5},
    };
    for (const Case& c : cases) {
        PlotRanges::Reset();
        PlotAxisState s;
        s.ucPlotType = c.type;
        const double unit = c.type == 0 ? 0.001 : 1;
        s.SetShownRange(c.type, QString(c.box0).toDouble() * unit, QString(c.box1).toDouble() * unit);
        s.Shift(c.type) = 1;
        s.ReInitUndo();
        ASSERT_TRUE(s.EnterRange(c.index, c.box0, c.box1)) << c.type << c.box1;
        const auto [min, max] = s.ShownRange(c.type);
        EXPECT_NEAR(min, c.min, 1e-12) << c.type << " " << c.box0 << " " << c.box1;
        EXPECT_NEAR(max, c.max, 1e-12) << c.type << " " << c.box0 << " " << c.box1;
        EXPECT_GT(s.ShownRange(c.type).second, s.ShownRange(c.type).first);
        EXPECT_EQ(s.Shift(c.type), 0);
        EXPECT_EQ(s.History(c.type)->Top(), 1);
    }
    PlotAxisState s;
    s.ucPlotType = 1;
    EXPECT_FALSE(s.EnterRange(1, "1", "x"));
}

TEST(PlotAxisState, ZoomStepsScaleAboutZeroWithinTheirLimits)
{
    PlotRanges::Reset();
    PlotAxisState s;
    s.ucPlotType = 1;
    s.ReInitUndo();
    s.SetShownRange(1, 10, 20);
    ASSERT_TRUE(s.ZoomStep(true));
    EXPECT_EQ(s.ShownRange(1), std::make_pair(5.0, 10.0));
    s.SetShownRange(1, -400, 400);
    EXPECT_FALSE(s.ZoomStep(false));     // 1600 dB is past the limit
    s.ucPlotType = 2;
    EXPECT_FALSE(s.ZoomStep(true));
    // the time axis: at most 10 s by default, without upper bound where the family says so, and
    // never below 0.0001 s
    s.ucPlotType = 0;
    s.SetShownRange(0, 0, 8);
    EXPECT_FALSE(s.ZoomStep(false));
    s.TimeZoomMax = INFINITY;
    ASSERT_TRUE(s.ZoomStep(false));
    EXPECT_EQ(s.ShownRange(0), std::make_pair(0.0, 16.0));
    s.SetShownRange(0, 1e300, 1.5e308);
    EXPECT_FALSE(s.ZoomStep(false)) << "a span past a double's reach";
    s.SetShownRange(0, 0, 0.00015);
    EXPECT_FALSE(s.ZoomStep(true));
    // an area selection on the magnitude plot: rows 0 and 300 of 600 with a 2 dB shift
    s.ucPlotType = 1;
    s.SetShownRange(1, -15, 15);
    s.ShiftMod = 2;
    ASSERT_TRUE(s.ApplyAreaZoom(0, 300, 1000, 600));
    EXPECT_EQ(s.ShownRange(1), std::make_pair(-2.0, 13.0));
    EXPECT_EQ(s.ShiftMod, 0);
    EXPECT_FALSE(s.ApplyAreaZoom(10, 10, 1000, 600));
}

} // namespace
