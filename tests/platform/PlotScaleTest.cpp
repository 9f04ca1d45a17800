/*
 * Checks the arithmetic beneath the plots against worked values: rounding to pixels and decimals,
 * linear and logarithmic axes in both directions, tick positions and labels, and the thinning of a
 * curve to its columns. The scales are built from two end values and a pixel length, the ticks are
 * plain lists of values or rows, and the trace takes its mapping from a frame. Ties go to the even
 * neighbour in the pixel, decimal and row cases alike. The label texts also depend on a
 * process-wide decimal comma flag, so their test sets it before each group.
 */
#include "platform/NumberText.h"
#include "platform/plot/PlotScale.h"
#include "platform/plot/PlotTicks.h"
#include "platform/plot/PlotTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(PlotScale, PixelsRoundHalfToEven)
{
    // Beyond a million pixels either way the result is clamped, so even infinity gives a usable
    // int32_t; NaN gives 0.
    const struct {
        double pixel;
        int32_t expected;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {0.5, 0}, {1.5, 2},
                 {1e9, 1000000}, {-1e9, -1000000}, {NAN, 0}, {INFINITY, 1000000}};
    for (const auto& c : cases)
        EXPECT_EQ(PlotScale::PixelRound(c.pixel), c.expected) << c.pixel;
}

TEST(PlotScale, DecimalsRoundOnTheValueTheUserReads)
{
    const struct {
        double v;
        int decimals;
        double expected;
    } cases[] = {
        {0.285, 2, 0.28},   // 28.499999999999996 in binary, a tie in decimal: to even
        {0.275, 2, 0.28},
        {-3.25, 1, -3.2},
        {-3.35, 1, -3.4},
        {2.5, 0, 2},
        {1000.4999, 0, 1000},
        {1234.5678, 1, 1234.6},
    };
    // 0.275 is 27.5 hundredths and goes up to the even 28, while the tie at 0.285 goes down to
    // that same 28.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PlotScale::RoundDecimals(c.v, c.decimals), c.expected) << c.v << " at " << c.decimals;
}

TEST(PlotScale, LinearAxisMapsBothWaysAndSurvivesAZeroSpan)
{
    // A value axis from +30 dB at the top row to -30 dB at row 254.
    const PlotScale::LinearScale y(30, -30, 254);
    // 60 dB over 254 rows is 4.2333 rows per dB, so 0 dB lies 30 x 4.2333 = 127 rows down.
    EXPECT_DOUBLE_EQ(y.ToPixel(30), 0);
    EXPECT_DOUBLE_EQ(y.ToPixel(-30), 254);
    EXPECT_DOUBLE_EQ(y.ToPixel(0), 127);
    EXPECT_DOUBLE_EQ(y.ToValue(127), 0);
    EXPECT_EQ(y.Pixel(15), 64);   // 63.5, to even
    EXPECT_LT(y.PixelsPerUnit(), 0);

    // Equal end values and a length of zero pixels both leave nothing to divide by, so every pixel
    // maps to the start value and every value to pixel 0.
    for (const PlotScale::LinearScale flat : {PlotScale::LinearScale(5, 5, 100), PlotScale::LinearScale(0, 10, 0)}) {
        EXPECT_FALSE(flat.Valid());
        EXPECT_EQ(flat.ToPixel(7), 0);
        EXPECT_EQ(flat.ToValue(50), flat.Start());
    }
}

TEST(PlotScale, LogAxisMapsDecadesAndGuardsZero)
{
    const PlotScale::LogScale x(20, 20000, 999);
    // 20 to 20000 is three decades, 333 pixels each: 200 is one decade in, and pixel 666 is two.
    EXPECT_DOUBLE_EQ(x.PixelsPerDecade(), 333);
    EXPECT_NEAR(x.ToPixel(200), 333, 1e-9);
    EXPECT_NEAR(x.ToValue(666), 2000, 1e-9);
    EXPECT_EQ(x.Pixel(20000), 999);
    // No log of 0: far left, not NaN.
    EXPECT_LT(x.ToPixel(0), -1000);
    EXPECT_FALSE(std::isnan(x.ToPixel(-5)));

    const PlotScale::LogScale flat(100, 100, 500);
    EXPECT_FALSE(flat.Valid());
    EXPECT_EQ(flat.ToPixel(1000), 0);
    EXPECT_NEAR(flat.ToValue(300), 100, 1e-9);
}

TEST(PlotTicks, StepsDoNotDriftAndRefuseRunaways)
{
    const auto values = PlotTicks::Steps(-30, 30, 5);
    ASSERT_EQ(values.size(), 13u);
    EXPECT_EQ(values.front(), -30);
    EXPECT_EQ(values.back(), 30);
    // The comparison is exact: adding 0.1 three times gives 0.30000000000000004 and would fail
    // here.
    EXPECT_EQ(PlotTicks::Steps(0.1, 0.3, 0.1), (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(PlotTicks::Steps(10, 0, 5), (std::vector<double>{10, 5, 0}));
    EXPECT_TRUE(PlotTicks::Steps(0, 1, 0).empty());
    // A billion ticks are refused with an empty list, as is a zero step, which would never reach
    // the end.
    EXPECT_TRUE(PlotTicks::Steps(0, 1e9, 1).empty());
    EXPECT_EQ(PlotTicks::Divide(-7.5, 7.5, 12)[1], -6.25);
}

TEST(PlotTicks, NiceStepsAndLogGrids)
{
    EXPECT_EQ(PlotTicks::NiceStep(60, 6), 10);
    EXPECT_EQ(PlotTicks::NiceStep(60, 12), 5);
    EXPECT_EQ(PlotTicks::NiceStep(1, 4), 0.25);
    EXPECT_EQ(PlotTicks::NiceStep(0, 4), 1);

    const auto grid = PlotTicks::LogGrid(20, 20000);
    // Eight lines from 20 to 90, nine in each of the next two decades, then 10000 and 20000.
    ASSERT_EQ(grid.size(), 28u);
    EXPECT_EQ(grid[0], 20);
    EXPECT_EQ(grid[8], 100);
    EXPECT_EQ(grid[26], 10000);
    EXPECT_EQ(grid[27], 20000);
    EXPECT_EQ(PlotTicks::LogGrid(10, 40000).size(), 31u);
    EXPECT_EQ(PlotTicks::LogValues(20, 20000, {1, 2, 5}),
              (std::vector<double>{20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}));
    EXPECT_EQ(PlotTicks::LogValues(0.001, 0.01, {1, 3}), (std::vector<double>{0.001, 0.003, 0.01}));
    EXPECT_TRUE(PlotTicks::LogValues(0, 100, {1}).empty());
}

TEST(PlotTicks, SpreadRowsAndLabelTexts)
{
    // The last row is 253, so the spacing is 253 / 12; the seventh lands on 126.5 and goes to 126.
    EXPECT_EQ(PlotTicks::SpreadRows(13, 254), (std::vector<int32_t>{0, 21, 42, 63, 84, 105, 126, 148, 169, 190, 211, 232, 253}));
    EXPECT_EQ(PlotTicks::SpreadRows(3, 6), (std::vector<int32_t>{0, 2, 5}));   // 2.5 to even

    NumberText::DecimalCommaFlag = 0;
    const struct {
        double v;
        int decimals;
        const char* suffix;
        const char* expected;
    } cases[] = {{-30, 1, ".0", "-30.0"}, {2.5, 1, ".0", "2.5"}, {0.1 + 0.2, 1, "", "0.3"}, {-180, 1, "", "-180"},
                 {-0.04, 1, ".0", "0.0"}, {-6.25, 1, "", "-6.2"}, {1000.4, 0, "", "1000"}};
    // The suffix is added only when the rounded value is whole; -0.04 rounds to zero and loses its
    // sign.
    for (const auto& c : cases)
        EXPECT_EQ(PlotTicks::ValueText(c.v, c.decimals, QString::fromLatin1(c.suffix)), QString::fromLatin1(c.expected)) << c.v;
    EXPECT_EQ(PlotTicks::FrequencyText(20), "20Hz");
    EXPECT_EQ(PlotTicks::FrequencyText(1000), "1kHz");
    EXPECT_EQ(PlotTicks::FrequencyText(1500), "1.5kHz");
    EXPECT_EQ(PlotTicks::FrequencyText(40000), "40kHz");

    // A comma locale: the separator changes, a whole value's appended suffix does not.
    NumberText::DecimalCommaFlag = 1;
    EXPECT_EQ(PlotTicks::ValueText(2.5, 1, ".0"), "2,5");
    EXPECT_EQ(PlotTicks::ValueText(30, 1, ".0"), "30.0");
}

TEST(PlotTrace, FloatCurvesMapLikeTheMapperAndKeepTwoPointsAColumn)
{
    // 1000 points over 10 columns: at most two a column survive, the peaks among them.
    std::vector<float> x(1000), y(1000);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = float(i) / 100.0f;
        y[i] = i == 555 ? 10.0f : 0.0f;
    }
    TraceFrame frame;
    frame.xScale = 1;
    frame.width = 10;
    frame.yScale = 2;
    frame.yZero = 50;
    frame.yShift = 5;   // y = 50 - (v + 5) x 2
    const auto points = PlotTrace::Polyline(std::span<const float>(x), std::span<const float>(y), frame);
    // x runs from 0 to 9.99 and rounds to columns 0 to 10, hence eleven columns.
    EXPECT_LE(points.size(), 2u * 11u + 2u);
    bool peak = false;
    for (const PlotPoint& p : points) {
        // Only the rows of real points may appear: 40 for the flat part, 20 for the peak, 50 - (10
        // + 5) x 2.
        EXPECT_TRUE(p.y == 40 || p.y == 20) << p.y;
        peak = peak || p.y == 20;
    }
    EXPECT_TRUE(peak);
    EXPECT_TRUE(PlotTrace::Polyline(std::span<const float>(), std::span<const float>(y), frame).empty());
}

} // namespace
