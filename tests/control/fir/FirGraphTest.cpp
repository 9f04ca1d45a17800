// The FIR graph without widgets: grid lines and labels of each view, the curve's mapping and the
// read-out texts.
#include "control/fir/FirGraph.h"
#include "control/response/ResponseGrid.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace FirWindow;

constexpr int W = 12600, H = 5760;   // the laid-out surface: k = 1

FirWindowState View(int16_t view, int16_t unwrapped = 0, int16_t scaleX = 1, int16_t zoom = 2)
{
    FirWindowState s;
    s.GraphView = view;
    s.PhaseUnwrapped = unwrapped;
    s.ScaleXMode = scaleX;
    s.ZoomYIndex = zoom;
    return s;
}

TEST(FirGraph, GridLinesAndLabelsOfEachView)
{
    // Magnitude: 13 horizontal lines, the lowest at -99.8 dB, the top one on the top edge;
    // 28 verticals, the last at 19900 Hz just inside the right edge.
    FirGraph::Grid g = FirGraph::GridOf(View(Magnitude), W, H);
    ASSERT_EQ(g.lines.size(), 13u + 28u);
    EXPECT_DOUBLE_EQ(g.lines[0].y1, H / 120.0 * (20 + 99.8));
    EXPECT_DOUBLE_EQ(g.lines[12].y1, 0);
    EXPECT_DOUBLE_EQ(g.lines[13].x1, 0);                                  // 20 Hz on the left edge
    EXPECT_NEAR(g.lines.back().x1, std::log10(19900 / 20.0) * W / 3, 1e-9);
    EXPECT_LT(g.lines.back().x1, W);
    EXPECT_EQ(g.levelTexts[6], "-100");
    EXPECT_EQ(g.levelTops, (std::array<double, 7>{160, 1110, 2060, 3010, 3960, 4910, 5860}));
    EXPECT_EQ(g.frequencyLefts, (std::array<double, 5>{240, 3160, 7300, 11500, 12700}));

    // Wrapped phase on the linear axis (20 Hz to 20 kHz): 30 verticals, the last (19980 Hz) less
    // than a pixel inside the right edge; "100Hz" out of sight.
    g = FirGraph::GridOf(View(Phase, 0, 0), W, H);
    ASSERT_EQ(g.lines.size(), 13u + 30u);
    EXPECT_NEAR(g.lines.back().x1, (19980 - 20) * W / 19980.0, 1e-9);
    EXPECT_EQ(g.frequencyLefts, (std::array<double, 5>{240, 20000, 800, 6400, 12700}));
    EXPECT_EQ(g.levelTexts[3], " 0");

    // Unwrapped, zoom 1: verticals first, then lines every 500 degrees, the lowest 10 above the bottom.
    g = FirGraph::GridOf(View(Phase, 1, 1, 1), W, H);
    ASSERT_EQ(g.lines.size(), 28u + 13u);
    EXPECT_DOUBLE_EQ(g.lines[28].y1, H - 10.0 * H / 6000);
    EXPECT_DOUBLE_EQ(g.lines[29].y1, H - 500.0 * H / 6000);
    EXPECT_EQ(g.levelTexts[0], "+1K");
    EXPECT_EQ(g.levelTexts[6], "-5K");

    // Group delay: the lowest line at -1.98 ms. Half the width halves every scaled place.
    g = FirGraph::GridOf(View(GroupDelay), W / 2, H);
    EXPECT_DOUBLE_EQ(g.lines[0].y1, H / 12.0 * (10 + 1.98));
    EXPECT_EQ(g.frequencyLefts[0], 240);
    EXPECT_EQ(g.frequencyLefts[1], 3160 / 2.0);
    EXPECT_EQ(g.levelTops[1], 1110 / 2.0);
}

TEST(FirGraph, ReadoutTexts)
{
    NumberText::DecimalCommaFlag = 0;
    struct Case {
        FirWindowState state;
        double x, y;
        const char* text;
    };
    const Case cases[] = {
        {View(Magnitude), 0, 0, "20dB; 20Hz"},
        {View(Magnitude), W, H, "-100dB; 20000Hz"},
        {View(Magnitude), -50, 1e9, "-100dB; 20Hz"},                 // clamped into the surface
        {View(Magnitude), W / 3.0, H * 23.5 / 120, "-3.5dB; 200Hz"},
        {View(GroupDelay), 0, 0, "10ms; 20Hz"},
        {View(GroupDelay), 0, H, "-2ms; 20Hz"},
        {View(Phase, 0, 0), W / 2.0, 0, "180Deg; 10010Hz"},           // linear: not rounded
        {View(Phase, 0, 1), W / 2.0, H / 2.0, "0Deg; 632.5Hz"},
        {View(Phase, 1, 1, 0), 0, 0, "100Deg; 20Hz"},
        {View(Phase, 1, 1, 0), 0, H, "-500Deg; 20Hz"},
        {View(Phase, 1, 1, 2), 0, H, "-50000Deg; 20Hz"},
        {View(7), 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirGraph::CursorReadout(c.state, c.x, c.y, W, H), c.text) << c.text;
}

TEST(FirGraph, CurveFollowsTheViewsMapping)
{
    std::vector<double> f(ResponseGrid::PointCount);
    for (int k = 0; k < ResponseGrid::PointCount; ++k)
        f[size_t(k)] = k * 48000.0 / 16384;
    if (!ResponseGrid::Ready())
        ASSERT_TRUE(ResponseGrid::Init(f));
    FirWindowState s = View(Magnitude);
    s.MagnitudeDb.assign(ResponseGrid::PointCount, -40.0);   // the middle line
    const int w = 840, h = 384;
    const std::vector<PlotPoint> curve = FirGraph::CurveOf(s, w, h);
    ASSERT_FALSE(curve.empty());
    for (const PlotPoint& p : curve)
        ASSERT_EQ(p.y, h / 2);
    EXPECT_LE(curve.front().x, 0);      // comes in from the left
    EXPECT_GE(curve.back().x, w - 1);   // leaves at the right

    s.GraphView = 9;
    EXPECT_TRUE(FirGraph::CurveOf(s, w, h).empty());
}

} // namespace
