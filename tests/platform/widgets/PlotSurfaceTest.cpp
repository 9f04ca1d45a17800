// The plot base's trace lines (one and two pixels wide, drawn on the painter's fast path) and
// its snapshots, which reuse one buffer without changing a picture a caller still holds.
#include "platform/widgets/PlotSurface.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

class LinePlot : public PlotSurface {
public:
    std::vector<PlotPoint> points;
    int width = 1;
    QColor colour = Qt::white;
    void Changed() { InvalidateTraces(); }

protected:
    void PaintBackdrop(QPainter&) override {}
    void PaintTraces(QPainter& p) override { DrawPolyline(p, points, colour, width); }
};

// The painted rows (or columns) where a line crosses the column (or row) `at`.
std::vector<int> Painted(const QImage& image, bool acrossRows, int at)
{
    std::vector<int> hit;
    const int n = acrossRows ? image.height() : image.width();
    for (int i = 0; i < n; ++i) {
        const QRgb pixel = acrossRows ? image.pixel(at, i) : image.pixel(i, at);
        if (qGray(pixel) > 128)
            hit.push_back(i);
    }
    return hit;
}

TEST(PlotSurface, TraceLinesCoverTheirWidthAcrossEveryDirection)
{
    struct Case {
        const char* name;
        PlotPoint from, to;
        int width;
        bool acrossRows;   // measured down a column (a flat line) or along a row (a steep one)
        int at;
        std::vector<int> painted;
    };
    const Case cases[] = {
        {"flat, one pixel", {2, 10}, {30, 10}, 1, true, 15, {10}},
        {"flat, two pixels", {2, 10}, {30, 10}, 2, true, 15, {9, 10}},
        {"steep, one pixel", {12, 2}, {12, 30}, 1, false, 15, {12}},
        {"steep, two pixels", {12, 2}, {12, 30}, 2, false, 15, {11, 12}},
        {"diagonal, two pixels", {2, 2}, {30, 30}, 2, false, 15, {14, 15, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinePlot plot;
        plot.resize(32, 32);
        plot.points = {c.from, c.to};
        plot.width = c.width;
        EXPECT_EQ(Painted(plot.Snapshot(), c.acrossRows, c.at), c.painted);
    }
}

TEST(PlotSurface, AHeldSnapshotKeepsItsPictureWhenThePlotChanges)
{
    LinePlot plot;
    plot.resize(32, 32);
    plot.points = {{2, 10}, {30, 10}};
    const QImage first = plot.Snapshot();
    plot.colour = Qt::black;
    plot.Changed();
    const QImage second = plot.Snapshot();
    EXPECT_EQ(Painted(first, true, 15), std::vector<int>{10});
    EXPECT_TRUE(Painted(second, true, 15).empty());
    plot.colour = Qt::white;
    plot.Changed();
    EXPECT_EQ(Painted(plot.Snapshot(), true, 15), std::vector<int>{10});
    EXPECT_TRUE(Painted(second, true, 15).empty());
}

} // namespace
