#include "platform/PlotPointMapper.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <vector>

namespace {

struct MappingCase {
    const char* name;
    int kind, linLog;
    double x, xScale, xMin, xShift;
    double y, yScale, yZero, yShift;
    PlotPoint expected;
};

// The grid and labels of the plots put value v at row yZero - (v + yShift) x yScale and time t at
// column (t - xMin + xShift) x px/s; the frequency plots pass their axis start as xMin.
TEST(PlotPointMapper, PutsValuesWhereTheGridHasThem)
{
    const MappingCase cases[] = {
        {"time linear, +1 at the top", 0, 1, 0.010, 20000, -0.005, 0, 1.0, 0.005 * 300, 150, 0, {300, 0}},
        {"time linear, -1 at the bottom", 0, 1, 0.0, 20000, -0.005, 0.002, -1.0, 1.5, 150, 0, {140, 300}},
        {"time dB, values already in dB", 0, 0, 0.001, 1000, 0, 0, -60, 2.49, 0, 0, {1, 149}},
        {"magnitude on a log axis", 1, 0, std::log10(1000.0), 300, 1.0, 0, -6, 10, 150, 3, {600, 180}},
        {"magnitude on a linear axis", 1, 1, 10010, 0.05, 10, 0, 0, 10, 150, 0, {500, 150}},
        {"phase", 2, 0, 3.0, 200, 1.0, 0, -90, 300.0 / 360, 150, 0, {400, 225}},
        {"group delay with its shift", 4, 0, 2.0, 100, 1.0, 0, 1.5, 20, 200, -0.5, {100, 180}},
    };
    PlotPointMapper mapper;
    for (const auto& c : cases) {
        const double x[] = {c.x};
        const double y[] = {c.y};
        const auto points = mapper.MapTrace(c.kind, c.linLog, x, c.xScale, c.xMin, c.xShift, 1000, y, c.yScale, c.yZero, c.yShift);
        ASSERT_EQ(points.size(), 1u) << c.name;
        EXPECT_EQ(points[0], c.expected) << c.name << ": " << points[0].x << "," << points[0].y;
    }
}

TEST(PlotPointMapper, KeepsEveryPointWhenTheyAreFewerThanTheColumns)
{
    std::vector<double> x, y;
    for (int i = 0; i < 50; ++i) {
        x.push_back(i * 10.0);
        y.push_back(i % 3);
    }
    const auto points = PlotPointMapper().MapTrace(1, 1, x, 1.0, 0, 0, 600, y, 10, 100, 0);
    ASSERT_EQ(points.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(points[size_t(i)], (PlotPoint{i * 10, 100 - 10 * (i % 3)}));
}

// 8193 response points on a 600-pixel plot: at most two points per column, in data order, and a
// one-point spike still reaches its row.
TEST(PlotPointMapper, ReducesToTwoPointsPerColumnKeepingPeaks)
{
    const int n = 8193, width = 600;
    std::vector<double> x(n), y(n);
    for (int k = 0; k < n; ++k) {
        x[size_t(k)] = std::log10(std::max(k, 1) * 48000.0 / 16384);
        y[size_t(k)] = std::sin(k / 40.0);
    }
    y[6000] = 30;    // a spike
    y[6001] = -30;   // and a dip right after it
    const double logMin = std::log10(20.0), scale = width / (std::log10(20000.0) - logMin);
    const auto points = PlotPointMapper().MapTrace(1, 0, x, scale, logMin, 0, width, y, 5, 200, 0);
    EXPECT_LE(points.size(), size_t(2 * width + 4));
    int top = 1 << 30, bottom = -(1 << 30);
    std::vector<int> perColumn(width + 2, 0);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            ASSERT_GE(points[i].x, points[i - 1].x);
        }
        if (points[i].x >= 0 && points[i].x < width)
            ++perColumn[size_t(points[i].x)];
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    for (int c : perColumn)
        EXPECT_LE(c, 2);
    EXPECT_EQ(top, 200 - 150);
    EXPECT_EQ(bottom, 200 + 150);
}

TEST(PlotPointMapper, CutsRunsOutsideThePictureAtItsEdge)
{
    // y = x / 2 from x = -1000 to 2000 on a 100-pixel picture.
    std::vector<double> x, y;
    for (int i = -1000; i <= 2000; ++i) {
        x.push_back(i);
        y.push_back(i / 2.0);
    }
    const auto points = PlotPointMapper().MapTrace(1, 1, x, 1.0, 0, 0, 100, y, -1.0, 0, 0);
    ASSERT_GE(points.size(), 4u);
    // Outside points lie one column beyond the edges, on the same line.
    EXPECT_EQ(points.front().x, -1000);       // the run's first point has nothing inside before it
    EXPECT_EQ(points[1], (PlotPoint{-1, -1}));  // y -0.5 rounds away from zero
    EXPECT_EQ(points[points.size() - 2], (PlotPoint{100, 50}));
    EXPECT_EQ(points.back().x, 2000);
    EXPECT_LE(points.size(), 2u * 100 + 4);

    // A steep fall whose first outside point lies just short of the edge column (99.7 rounds to
    // column 100): the crossing stays between the two rows, never beyond them.
    const std::vector<double> steepX = {98.0, 99.3, 99.7, 130.0};
    const std::vector<double> steepY = {0.0, -200.0, -150.0, 0.0};
    const auto steep = PlotPointMapper().MapTrace(1, 1, steepX, 1.0, 0, 0, 100, steepY, -1.0, 0, 0);
    const auto edge = std::find_if(steep.begin(), steep.end(), [](const PlotPoint& p) { return p.x == 100; });
    ASSERT_NE(edge, steep.end());
    EXPECT_GE(edge->y, -200);
    EXPECT_LE(edge->y, -150);
}

TEST(PlotPointMapper, SurvivesBadValuesAndAlwaysGivesAPoint)
{
    PlotPointMapper mapper;
    const auto empty = mapper.MapTrace(1, 0, {}, 1, 0, 0, 100, {}, 1, 42, 0);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0], (PlotPoint{0, 42}));

    const double x[] = {1, 2, std::nan(""), 4, 5};
    const double y[] = {0, -INFINITY, 3, std::nan(""), INFINITY};
    const auto points = mapper.MapTrace(1, 1, x, 10, 0, 0, 0, y, 1, 0, 0);   // width 0: no reduction
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], (PlotPoint{10, 0}));
    EXPECT_EQ(points[1].y, 1000000);
    EXPECT_EQ(points[2].y, -1000000);

    const double few[] = {1, 2, 3};
    EXPECT_EQ(mapper.MapTrace(1, 1, few, 1, 0, 0, 100, std::span<const double>(few).first(2), 1, 0, 0).size(), 2u);
}

} // namespace
