// The painting base of the plots: a widget drawn in three layers so that a change redraws only
// its own layer.
//   backdrop - background, grid and axis labels: painted once into a cached image, again only
//              after InvalidateBackdrop (new ranges, a resize);
//   traces   - the curves, painted over a copy of the backdrop and cached with it, again only
//              after InvalidateTraces (new data);
//   overlay  - cursors, handles, read-out lines: painted on every paint event over the cached
//              image; UpdateOverlay repaints just the area that changed.
// A plot derives from it and implements the three painters; the mapping from values to pixels
// comes from platform/plot (PlotScale, PlotTicks, PlotTrace) and is tested without widgets, as
// is the zoom and shift history (ZoomHistory). Every plot writes its axis labels with
// DrawAxisLabels.
// Header buttons and switches may be child widgets over the surface.
#pragma once

#include "platform/PlotPointMapper.h"
#include "platform/plot/PlotTicks.h"

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <cstdint>
#include <span>

class PlotSurface : public QWidget {
public:
    explicit PlotSurface(QWidget* parent = nullptr);

    // The control as the screen shows it, its children left out (tests, the gallery).
    QImage Snapshot();
    // How often each cached layer was painted: tests check that a change repaints only its own.
    int BackdropPaints() const { return backdropPaints_; }
    int TracePaints() const { return tracePaints_; }

    // A polyline through every point (at least two; a single point draws a dot), shifted by origin.
    static void DrawPolyline(QPainter& p, std::span<const PlotPoint> points, const QColor& colour, int width,
                             QPoint origin = {});
    // Grid lines over a picture: a vertical line at each column and a horizontal line at each row
    // (pixels from the picture's top-left corner), each across the whole picture, one pixel wide.
    static void DrawGrid(QPainter& p, const QRect& picture, std::span<const int32_t> columns,
                         std::span<const int32_t> rows, const QColor& colour);

    // Where the labels of one axis are written: beside the picture (Left, Right) with positions
    // counted down from its top edge, or under it (Below) with positions counted from its left
    // edge. Each label has a box of its own; its text is aligned in the box.
    enum class LabelSide { Left, Right, Below };
    struct LabelBoxes {
        LabelSide side = LabelSide::Below;
        double gap = 0;      // pixels between the picture's edge and the boxes
        double depth = 0;    // box size away from the picture; 0 reaches to the widget's edge
        double length = 0;   // box size along the axis
        double before = 0;   // how far a box starts before its label's position
        Qt::Alignment align = Qt::AlignCenter;
    };
    // Writes the labels of one axis in the painter's font and pen. A label whose grid line lies
    // more than a pixel outside the picture is left out.
    void DrawAxisLabels(QPainter& p, const QRectF& picture, std::span<const AxisLabel> labels,
                        const LabelBoxes& boxes) const;

protected:
    virtual void PaintBackdrop(QPainter& p) = 0;
    virtual void PaintTraces(QPainter& p) { Q_UNUSED(p); }
    virtual void PaintOverlay(QPainter& p) { Q_UNUSED(p); }

    void InvalidateBackdrop();
    void InvalidateTraces();
    // An empty area repaints the whole widget's overlay.
    void UpdateOverlay(const QRect& area = {});

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QImage& Composed();
    static void CopyInto(QImage& target, const QImage& source);

    QImage backdrop_;
    QImage composed_;
    QImage snapshot_;
    bool backdropDirty_ = true;
    bool tracesDirty_ = true;
    int backdropPaints_ = 0;
    int tracePaints_ = 0;
};
