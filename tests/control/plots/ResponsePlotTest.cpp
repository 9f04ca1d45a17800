/*
 * Plots are laid out at a known size and their labels, coordinate mappings, grid pixels, read-outs
 * and curve points are compared with worked values, without any widget. State is changed through
 * the plot's plain fields, so a test that sets the type or the shift marks the axes dirty before
 * BuildAxes when it wants new labels, while the mapping calls follow such a change at once. The
 * value ranges and the decimal-comma flag live outside the plot objects, so a change to them can
 * outlast the plot that was used to make it.
 */
#include "control/plots/ResponsePlot.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <vector>

namespace {

// Keeps the labels that ValueLabelShown lets through. In the -30 .. +30 range labels exist every 5
// dB but pass every 10 dB, so "-25.0" at index 1 is built and dropped here.
QStringList ShownLabels(const ResponsePlot& plot)
{
    QStringList shown;
    for (int i = 0; i < ResponsePlot::ValueLines; ++i)
        if (ResponsePlot::ValueLabelShown(i))
            shown << plot.ValueLabels()[size_t(i)];
    return shown;
}

// The default 1096 x 302 gives a grid of 1023 x 254, the size behind the pixel numbers in the
// tests below.
ResponsePlot LaidOut(ResponsePlot::Variant variant = ResponsePlot::Variant::Channel, int w = 1096, int h = 302)
{
    ResponsePlot plot(variant);
    plot.Layout(w, h);
    plot.GridEnabled = true;
    plot.BuildAxes();
    return plot;
}

TEST(ResponsePlot, ValueLabelsFollowRangeShiftAndType)
{
    ResponsePlot plot = LaidOut();
    EXPECT_EQ(ShownLabels(plot), QStringList({"-30.0", "-20.0", "-10.0", "0.0", "10.0", "20.0", "30.0"}));
    EXPECT_EQ(plot.ValueLabels()[1], "-25.0");

    // Two zooms halve the range twice, 30 to 15 to 7.5. The labels follow without AxesDirty being
    // set here, unlike after the direct field changes further down.
    plot.ZoomY(true);
    plot.ZoomY(true);
    plot.BuildAxes();
    EXPECT_EQ(ShownLabels(plot), QStringList({"-7.5", "-5.0", "-2.5", "0.0", "2.5", "5.0", "7.5"}));

    plot.ToOriginal();
    // The shift is taken off each label: the bottom line reads -30 - 5 = -35.
    plot.ValueShift = 5;
    plot.AxesDirty = true;
    plot.BuildAxes();
    EXPECT_EQ(ShownLabels(plot), QStringList({"-35.0", "-25.0", "-15.0", "-5.0", "5.0", "15.0", "25.0"}));

    plot.PlotType = ResponsePlot::Phase;
    plot.AxesDirty = true;
    plot.BuildAxes();
    EXPECT_EQ(ShownLabels(plot), QStringList({"-180", "-120", "-60", "0", "60", "120", "180"}));
    EXPECT_EQ(plot.UnitCaption(), "[Deg/Hz]");
    // The shift of 5 is still set, yet zero stays on the middle row, because phase ignores the
    // shift.
    EXPECT_DOUBLE_EQ(plot.ZeroRow(), plot.GridHeight() / 2.0);

    // Labels are only rebuilt when the axes are marked dirty.
    plot.PlotType = ResponsePlot::Magnitude;
    plot.BuildAxes();
    EXPECT_EQ(plot.ValueLabels()[0], "-180");

    NumberText::DecimalCommaFlag = 1;
    plot.AxesDirty = true;
    plot.ValueShift = 2.5;
    plot.BuildAxes();
    EXPECT_EQ(plot.ValueLabels()[0], "-32,5");
    EXPECT_EQ(plot.ValueLabels()[1], "-27,5");
    EXPECT_EQ(plot.ValueLabels()[2], "-22,5");
    plot.ValueShift = 0;
    plot.AxesDirty = true;
    plot.BuildAxes();
    EXPECT_EQ(plot.ValueLabels()[0], "-30.0");   // the appended ".0" is literal
}

TEST(ResponsePlot, LayoutKeepsTheMarginsAndTheImageRowPadding)
{
    // An extra pixel of height changes nothing (303 gives the same 254 rows as 302), and sizes
    // that are too small, even 0 x 0, end at one smallest grid of 327 x 152.
    const struct {
        int w, h, gridW, gridH;
    } cases[] = {{1096, 302, 1023, 254}, {1100, 303, 1027, 254}, {300, 100, 327, 152}, {0, 0, 327, 152}};
    for (const auto& c : cases) {
        ResponsePlot plot(ResponsePlot::Variant::Channel);
        plot.Layout(c.w, c.h);
        EXPECT_EQ(plot.GridWidth(), c.gridW) << c.w;
        EXPECT_EQ(plot.GridHeight(), c.gridH) << c.h;
        // The image holds a byte per pixel and a bitmap row must fill a multiple of four bytes:
        // 1023 columns and one padding byte make 1024.
        EXPECT_EQ((plot.GridWidth() + 1) % 4, 0);
    }
}

TEST(ResponsePlot, MapsFrequenciesAndValuesLikeTheAxes)
{
    ResponsePlot plot = LaidOut();   // 1023 x 254, 20 Hz .. 20 kHz, -30 .. +30 dB
    EXPECT_NEAR(plot.FreqToX(20), 0, 1e-9);
    EXPECT_NEAR(plot.FreqToX(20000), 1023, 1e-9);
    // 341 is a third of 1023, so one of the three decades above 20 Hz: 200 Hz.
    EXPECT_NEAR(plot.XToFreq(341), 200, 1e-9);
    EXPECT_NEAR(plot.ValueToY(30), 0, 1e-9);
    EXPECT_NEAR(plot.ValueToY(0), 127, 1e-9);
    EXPECT_NEAR(plot.ValueToY(-30), 254, 1e-9);
    // The value back from a row is rounded to a tenth, the shift taken off.
    EXPECT_FLOAT_EQ(plot.YToValue(127), 0);
    // The distance from the top is rounded before the subtraction: 100 x 60 / 254 = 23.622 becomes
    // 23.6, and 30 - 23.6 = 6.4.
    EXPECT_FLOAT_EQ(plot.YToValue(100), 6.4f);   // 23.622 -> 23.6
    plot.ValueShift = 5;
    EXPECT_FLOAT_EQ(plot.YToValue(127), -5);
    // In phase the cursor scale is a fixed -30 .. +30 without shift.
    plot.PlotType = ResponsePlot::Phase;
    EXPECT_NEAR(plot.ValueToY(15), 63.5, 1e-9);
    EXPECT_FLOAT_EQ(plot.YToValue(63.5), 15);

    const ResponsePlot wide = LaidOut(ResponsePlot::Variant::Wide);
    // The wide axis runs from 10 Hz to 40 kHz, log10(4000) = 3.602 decades, and 1 kHz lies two
    // decades in, near column 568.
    EXPECT_NEAR(wide.FreqToX(1000), 2 * 1023 / std::log10(4000.0), 1e-9);
    EXPECT_NEAR(wide.FreqToX(40000), 1023, 1e-9);
}

TEST(ResponsePlot, GridImageHasItsLinesWhereTheAxesPutThem)
{
    const ResponsePlot plot = LaidOut();
    DibBitmap bits;
    plot.FillGridBits(bits);
    ASSERT_EQ(bits.Stride(), 1024);
    ASSERT_EQ(bits.nRows, 254);
    // Horizontal lines on rows round(i / 12 x 253) from the bottom, across every column.
    for (int row : {0, 21, 42, 126, 253})
        EXPECT_EQ(bits.At(500, row), 1) << row;
    EXPECT_EQ(bits.At(500, 20), 0);
    // 20 Hz on column 0, 1 kHz where the axis has it, 20 kHz on the last column shown.
    const int kHz = int(std::nearbyint(plot.FreqToX(1000)));
    for (int column : {0, kHz, 1022})
        EXPECT_EQ(bits.At(column, 10), 1) << column;
    EXPECT_EQ(bits.At(1023, 10), 0);   // the padding byte
    EXPECT_EQ(bits.At(kHz + 3, 10), 0);

    ResponsePlot off = LaidOut();
    // The bitmap is reused on purpose of the check: pixel (0, 0) lay on a grid line in the first
    // fill, so a fill without the grid has to clear old content.
    off.GridEnabled = false;
    off.FillGridBits(bits);
    EXPECT_EQ(bits.At(0, 0), 0);

    const auto palette = plot.GridPalette();
    EXPECT_EQ(palette[1], 0x404040u);
    // Trace n takes palette entry 10 + n, while entry 1 is the colour of the grid pixels.
    EXPECT_EQ(palette[10], 0xFF0000u);   // trace 0, red
    EXPECT_EQ(palette[18], 0x00C0C0u);   // trace 8, teal
}

TEST(ResponsePlot, ZoomStaysWithinItsSpansAndEachPlotKeepsItsOwnRange)
{
    ResponsePlot channel = LaidOut();
    ResponsePlot all = LaidOut(ResponsePlot::Variant::ViewAll);
    // The third zoom in finds the range at its smallest, 7.5, and leaves it there.
    const std::vector<std::pair<bool, float>> steps = {{true, 15}, {true, 7.5f}, {true, 7.5f}};
    for (auto [in, max] : steps) {
        channel.ZoomY(in);
        EXPECT_EQ(PlotLimits::PlotYMax, max);
        EXPECT_EQ(PlotLimits::PlotYMin, -max);
    }
    channel.ToOriginal();
    // From 30 the range doubles to 60 and then 120. The next call returns false and changes
    // nothing.
    EXPECT_TRUE(channel.ZoomY(false));
    EXPECT_TRUE(channel.ZoomY(false));
    EXPECT_FALSE(channel.ZoomY(false));
    EXPECT_EQ(PlotLimits::PlotYMax, 120);
    // The all-channels plot did not move.
    EXPECT_EQ(PlotLimits::ViewAllYMax, 30);
    all.ZoomY(true);
    EXPECT_EQ(PlotLimits::ViewAllYMax, 15);
    EXPECT_EQ(PlotLimits::PlotYMax, 120);
    EXPECT_EQ(PlotLimits::Plot96YMax, 30);
}

TEST(ResponsePlot, HeldShiftAcceleratesAndRestartsAtTheEnd)
{
    // Holds the shift button for a number of ticks and records the shift after the press and after
    // each tick. The press itself makes the first step; the interval is 300 until ticks bring it
    // down to 100.
    const auto run = [](float yMax, int ticks) {
        ResponsePlot plot = LaidOut();
        PlotLimits::PlotYMax = yMax;
        PlotLimits::PlotYMin = -yMax;
        std::vector<float> shifts;
        plot.Press(ResponsePlot::Repeat::Shift, 1);
        shifts.push_back(plot.ValueShift);
        EXPECT_EQ(plot.RepeatInterval(), 300);
        for (int i = 0; i < ticks; ++i) {
            plot.RepeatTick();
            shifts.push_back(plot.ValueShift);
        }
        EXPECT_EQ(plot.RepeatInterval(), 100);
        plot.Release();
        EXPECT_EQ(plot.Held(), ResponsePlot::Repeat::None);
        return shifts;
    };
    // The steps grow 2.5, 2.5, 2.5, 5, 7.5, 10 and then stay at 10, as long as the top of the
    // range plus the shift is at most 240.
    const auto fromStart = run(30, 30);
    EXPECT_EQ(std::vector<float>(fromStart.begin(), fromStart.begin() + 8),
              (std::vector<float>{2.5f, 5, 7.5f, 12.5f, 20, 30, 40, 50}));
    EXPECT_EQ(fromStart.back(), 210);   // 30 + 210 = 240: no step fits any more

    // At 220 a step of 10 would give 15 + 230 = 245, over 240, so that tick moves nothing. Two
    // small steps then reach 225, where 15 + 225 is exactly 240.
    const auto zoomed = run(15, 30);
    const auto at220 = std::find(zoomed.begin(), zoomed.end(), 220.0f);
    ASSERT_NE(at220, zoomed.end());
    EXPECT_EQ(*(at220 + 1), 220);      // the 10 dB step refused, the schedule restarts
    EXPECT_EQ(*(at220 + 2), 222.5f);
    EXPECT_EQ(*(at220 + 3), 225);
    EXPECT_LE(zoomed.back() + 15, 240);

    // Down mirrors up; zoom repeats without acceleration.
    ResponsePlot plot = LaidOut();
    // The runs above wrote the shared range, so it is put back to 30 before the zoom steps are
    // counted.
    plot.ToOriginal();
    plot.Press(ResponsePlot::Repeat::Shift, 0);
    EXPECT_EQ(plot.ValueShift, -2.5f);
    plot.Press(ResponsePlot::Repeat::Zoom, 0);
    EXPECT_EQ(PlotLimits::PlotYMax, 60);
    plot.RepeatTick();
    EXPECT_EQ(PlotLimits::PlotYMax, 120);
}

TEST(ResponsePlot, NearestGridIndexPrefersTheLowerPointOnATie)
{
    const std::vector<float> grid = {0, 10, 20, 30};
    const struct {
        double f;
        int expected;
    } cases[] = {{-5, 0}, {0, 0}, {4, 0}, {5, 0}, {6, 1}, {20, 2}, {25, 2}, {26, 3}, {99, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(ResponsePlot::NearestGridIndex(grid, c.f), c.expected) << c.f;
    EXPECT_EQ(ResponsePlot::NearestGridIndex({}, 5), -1);
}

TEST(ResponsePlot, ReadoutsAreEmptyOnTheEdges)
{
    // The flag is global and the label test leaves it at 1, which would put a comma in these texts
    // when both run in one process.
    NumberText::DecimalCommaFlag = 0;
    ResponsePlot plot = LaidOut();
    std::vector<float> grid(8193), curve(8193);
    for (size_t k = 0; k < grid.size(); ++k) {
        grid[k] = float(k * 48000.0 / 16384.0);
        curve[k] = -3.21f;
    }
    const double x1k = plot.FreqToX(1000);
    // The curve read-out gives the nearest grid point's frequency, not the cursor's: points are
    // 2.93 Hz apart, and number 341 lies at 999.02 Hz. The level read-out below has no grid and
    // gives 1000Hz.
    EXPECT_EQ(plot.CurveReadout(x1k, grid, curve), "-3.2dB; 999Hz");
    EXPECT_EQ(plot.CurveReadout(0, grid, curve), "");
    EXPECT_EQ(plot.CurveReadout(-40, grid, curve), "");
    EXPECT_EQ(plot.CurveReadout(5000, grid, curve), "");

    ResponsePlot all = LaidOut(ResponsePlot::Variant::ViewAll);
    EXPECT_EQ(all.LevelReadout(x1k, 127), "0dB; 1000Hz");
    EXPECT_EQ(all.LevelReadout(x1k, 0), "");
    EXPECT_EQ(all.LevelReadout(x1k, 254), "");
    EXPECT_EQ(all.LevelReadout(0, 100), "");
    all.ValueShift = 2.5f;
    EXPECT_EQ(all.LevelReadout(x1k, 127), "-2.5dB; 1000Hz");
}

TEST(ResponsePlot, CurvesMapWithTheShiftInMagnitudeOnly)
{
    ResponsePlot plot = LaidOut();
    // Three points: 20 Hz, 200 Hz, 20 kHz, in decades above 20 Hz.
    const std::vector<float> x = {0, 1, 3}, flat = {0, 0, 0}, six = {6, 6, 6};
    auto points = plot.CurvePoints(x, flat);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), (PlotPoint{0, 127}));
    EXPECT_EQ(points.back().x, 1023);
    plot.ValueShift = 5;   // 5 dB worth of pixels up: 254 / 60 x 5 = 21.2
    points = plot.CurvePoints(x, six);
    EXPECT_EQ(points.front().y, 127 - 47);   // (6 + 5) dB x 4.233
    plot.PlotType = ResponsePlot::Phase;
    plot.AxesDirty = true;
    plot.BuildAxes();
    points = plot.CurvePoints(x, std::vector<float>{90, 90, 90});
    // The expected row is 63, since the distance from the zero row is what gets rounded; rounding
    // the row 63.5 itself to even would give 64.
    EXPECT_EQ(points.front().y, 127 - 64);   // 90 degrees, no shift: 63.5 to even

    // The wide plot places its own frequencies; a 0 Hz first point lies far left of the plot.
    ResponsePlot wide = LaidOut(ResponsePlot::Variant::Wide);
    // The logarithm of 0 Hz is minus infinity, so the first point needs a finite place; 10 Hz is
    // the wide plot's left edge, column 0.
    const std::vector<float> freqs = {0, 10, 1000, 40000}, values = {0, 0, 0, 0};
    points = wide.CurvePointsAtFreqs(freqs, values);
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points.back().x, 1023);
    EXPECT_EQ(points[1].x, 0);
}

} // namespace
