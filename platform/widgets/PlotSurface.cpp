#include "platform/widgets/PlotSurface.h"

#include <QPaintEvent>
#include <QPainter>
#include <cstring>
#include <vector>

PlotSurface::PlotSurface(QWidget* parent) : QWidget(parent)
{
    // Every pixel is painted from the cached image: nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotSurface::InvalidateBackdrop()
{
    backdropDirty_ = true;
    tracesDirty_ = true;
    update();
}

void PlotSurface::InvalidateTraces()
{
    tracesDirty_ = true;
    update();
}

void PlotSurface::UpdateOverlay(const QRect& area)
{
    if (area.isEmpty())
        update();
    else
        update(area);
}

const QImage& PlotSurface::Composed()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
    if (backdrop_.size() != pixels)
        backdropDirty_ = true;
    if (backdropDirty_) {
        if (backdrop_.size() != pixels)
            backdrop_ = QImage(pixels, QImage::Format_RGB32);
        backdrop_.setDevicePixelRatio(ratio);
        backdrop_.fill(Qt::black);
        QPainter p(&backdrop_);
        PaintBackdrop(p);
        ++backdropPaints_;
        backdropDirty_ = false;
        tracesDirty_ = true;
    }
    if (tracesDirty_) {
        CopyInto(composed_, backdrop_);
        QPainter p(&composed_);
        PaintTraces(p);
        ++tracePaints_;
        tracesDirty_ = false;
    }
    return composed_;
}

void PlotSurface::paintEvent(QPaintEvent* event)
{
    const QImage& image = Composed();
    QPainter p(this);
    p.setClipRegion(event->region());
    p.drawImage(0, 0, image);
    PaintOverlay(p);
}

void PlotSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    backdropDirty_ = true;
}

QImage PlotSurface::Snapshot()
{
    CopyInto(snapshot_, Composed());
    QPainter p(&snapshot_);
    PaintOverlay(p);
    p.end();
    return snapshot_;
}

// Copies an image into a buffer kept from the last time: a drag repaints many times a second,
// and a fresh image of a large plot costs more in new memory than in the copy itself.
void PlotSurface::CopyInto(QImage& target, const QImage& source)
{
    if (target.size() != source.size() || target.format() != source.format())
        target = QImage(source.size(), source.format());
    target.setDevicePixelRatio(source.devicePixelRatio());
    // bits() leaves the buffer to itself first if a caller still holds a copy of it
    std::memcpy(target.bits(), source.constBits(), size_t(source.sizeInBytes()));
}

void PlotSurface::DrawPolyline(QPainter& p, std::span<const PlotPoint> points, const QColor& colour, int width,
                               QPoint origin)
{
    if (points.empty())
        return;
    thread_local std::vector<QPoint> line;
    line.clear();
    line.reserve(points.size() + 1);
    for (const PlotPoint& point : points)
        line.emplace_back(origin.x() + point.x, origin.y() + point.y);
    if (line.size() == 1)
        line.push_back(line.front());
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // One-pixel lines take the painter's fast line path. A wider pen would go through the general
    // stroker (a round join at every point, then a filled outline): for a dense trace that is the
    // larger part of a redraw, so a wider line is the thin one drawn again one pixel up and one
    // to the left, where a centred pen of two pixels would reach.
    p.setPen(QPen(colour, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line.data(), int(line.size()));
    if (width >= 2) {
        for (const QPoint step : {QPoint(-1, 0), QPoint(0, -1)}) {
            p.translate(step);
            p.drawPolyline(line.data(), int(line.size()));
            p.translate(-step);
        }
    }
    p.restore();
}

void PlotSurface::DrawGrid(QPainter& p, const QRect& picture, std::span<const int32_t> columns,
                           std::span<const int32_t> rows, const QColor& colour)
{
    thread_local std::vector<QLine> lines;
    lines.clear();
    const int right = picture.width() - 1, bottom = picture.height() - 1;
    for (int32_t x : columns)
        lines.emplace_back(picture.left() + x, picture.top(), picture.left() + x, picture.top() + bottom);
    for (int32_t y : rows)
        lines.emplace_back(picture.left(), picture.top() + y, picture.left() + right, picture.top() + y);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(colour, 1));
    p.drawLines(lines.data(), int(lines.size()));
    p.restore();
}

void PlotSurface::DrawAxisLabels(QPainter& p, const QRectF& picture, std::span<const AxisLabel> labels,
                                 const LabelBoxes& boxes) const
{
    const bool below = boxes.side == LabelSide::Below;
    const double extent = below ? picture.width() : picture.height();
    for (const AxisLabel& label : labels) {
        if (label.position < -1 || label.position > extent + 1)
            continue;
        QRectF box;
        switch (boxes.side) {
        case LabelSide::Below: {
            const double top = picture.bottom() + boxes.gap;
            box = QRectF(picture.left() + label.position - boxes.before, top, boxes.length,
                         boxes.depth > 0 ? boxes.depth : height() - top);
            break;
        }
        case LabelSide::Left: {
            const double right = picture.left() - boxes.gap;
            const double left = boxes.depth > 0 ? right - boxes.depth : 0;
            box = QRectF(left, picture.top() + label.position - boxes.before, right - left, boxes.length);
            break;
        }
        case LabelSide::Right: {
            const double left = picture.right() + boxes.gap;
            box = QRectF(left, picture.top() + label.position - boxes.before,
                         boxes.depth > 0 ? boxes.depth : width() - left, boxes.length);
            break;
        }
        }
        p.drawText(box, int(boxes.align), label.text);
    }
}
