// The plot base's trace lines (one and two pixels wide, drawn on the painter's fast path) and
// its snapshots, which reuse one buffer without changing a picture a caller still holds.
#include "platform/widgets/PlotSurface.h"

#include <QPainter>
#include <cstdlib>
#include <vector>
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

// A plot that writes one axis's labels in white around a 40 x 40 picture at (30, 20).
class LabelPlot : public PlotSurface {
public:
    std::vector<AxisLabel> labels;
    LabelBoxes boxes;
    static constexpr QRect Picture{30, 20, 40, 40};

protected:
    void PaintBackdrop(QPainter& p) override
    {
        p.setPen(Qt::white);
        DrawAxisLabels(p, Picture, labels, boxes);
    }
};

// The smallest rectangle holding every bright pixel.
QRect Lit(const QImage& image)
{
    QRect lit;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 128)
                lit |= QRect(x, y, 1, 1);
    return lit;
}

TEST(PlotSurface, AxisLabelsSitInTheirBoxesOnEachSideAndLabelsOffThePictureAreLeftOut)
{
    using Side = PlotSurface::LabelSide;
    struct Case {
        const char* name;
        PlotSurface::LabelBoxes boxes;
        double position;
        QRect box;   // where the text must lie; empty: nothing written
    };
    const Case cases[] = {
        {"below, centred on its column", {.side = Side::Below, .gap = 2, .depth = 16, .length = 30, .before = 15}, 10,
         QRect(25, 62, 30, 16)},
        {"left, reaching to the widget's edge", {.side = Side::Left, .gap = 3, .length = 16, .before = 8,
                                                 .align = Qt::AlignRight | Qt::AlignVCenter}, 20, QRect(0, 32, 27, 16)},
        {"right, a box of its own depth", {.side = Side::Right, .gap = 4, .depth = 20, .length = 16, .before = 8,
                                           .align = Qt::AlignLeft | Qt::AlignVCenter}, 0, QRect(74, 12, 20, 16)},
        {"a line a pixel past the edge still has its label", {.side = Side::Below, .gap = 2, .depth = 16, .length = 30,
                                                              .before = 15}, 41, QRect(56, 62, 30, 16)},
        {"a line further out has none", {.side = Side::Below, .gap = 2, .depth = 16, .length = 30, .before = 15}, 42, {}},
        {"nor one above the picture", {.side = Side::Left, .gap = 3, .length = 16, .before = 8}, -2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelPlot plot;
        plot.resize(100, 90);
        plot.labels = {{0, QStringLiteral("88"), c.position}};
        plot.boxes = c.boxes;
        const QRect lit = Lit(plot.Snapshot());
        if (c.box.isEmpty()) {
            EXPECT_TRUE(lit.isEmpty());
            continue;
        }
        ASSERT_FALSE(lit.isEmpty());
        EXPECT_TRUE(c.box.contains(lit)) << lit.x() << "," << lit.y() << " " << lit.width() << "x" << lit.height();
        // aligned as asked: centred along a bottom axis, against the picture beside it
        if (c.boxes.side == Side::Below)
            EXPECT_LE(std::abs((lit.left() + lit.right()) / 2 - (c.box.left() + c.box.right()) / 2), 1);
        else if (c.boxes.side == Side::Left)
            EXPECT_GE(lit.right(), c.box.right() - 2);
        else
            EXPECT_LE(lit.left(), c.box.left() + 2);
    }
}

} // namespace
