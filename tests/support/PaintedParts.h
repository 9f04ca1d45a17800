// What a window paints, as a user reads it: every text with its font and the box it takes, and
// every box drawn round something (a frame's outline, a painted button's body), in the window's
// coordinates and each with the widget that painted it. A window's pixels cannot tell a caption
// from its button or a value from the caption beside it; its painting can. Each widget is played
// on its own (its paint event into a recording device, or its cached picture drawn again), so a
// text painted by a window that draws its own buttons is found as well as a label's.
#pragma once

#include "platform/widgets/ControlLook.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace PaintedParts {

struct Text {
    QString text;
    QFont font;
    QRectF box;                     // the advance from the pen's start, ascent to descent
    const QWidget* by = nullptr;    // the widget whose paint event drew it
};

struct Box {
    QRectF rect;
    bool filled = false;   // a body (a button, a field), not only an outline round a frame
    const QWidget* by = nullptr;
};

struct Painted {
    std::vector<Text> texts;
    std::vector<Box> boxes;
    // Widgets not wholly in view: cut by an ancestor's edge or partly under a widget painted
    // after them that fills its background.
    std::vector<const QWidget*> partlyHidden;
    bool Whole(const QWidget* w) const { return std::find(partlyHidden.begin(), partlyHidden.end(), w) == partlyHidden.end(); }
};

namespace Detail {

class Recorder : public QPaintEngine {
public:
    Recorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    Painted* into = nullptr;
    const QWidget* by = nullptr;
    QTransform at;      // the widget's place in the window
    QRectF shown;       // what its parents leave in view, in the window's coordinates

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
        if (state.state() & QPaintEngine::DirtyBrush)
            brush_ = state.brush();
        if (state.state() & QPaintEngine::DirtyPen)
            pen_ = state.pen();
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QString text = item.text();
        // A text turned on its side (a notice across a meter) runs across the lines of the rest.
        if (text.trimmed().isEmpty() || transform_.isRotating())
            return;
        const QRectF box = Map(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        if (box.intersects(shown))
            into->texts.push_back({text, item.font(), box, by});
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            Keep(rects[i]);
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            Keep(QRectF(rects[i]));
    }
    void drawPath(const QPainterPath& path) override
    {
        // A closed figure (a rounded body) counts as a box; open lines and curves do not.
        if (path.elementCount() > 4 && QPointF(path.elementAt(0)) == QPointF(path.elementAt(path.elementCount() - 1)))
            Keep(path.boundingRect());
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}

private:
    QRectF Map(const QRectF& r) const { return at.mapRect(transform_.mapRect(r)); }
    void Keep(const QRectF& r)
    {
        const bool filled = brush_.style() != Qt::NoBrush;
        const bool outlined = pen_.style() != Qt::NoPen;
        // A fill without an outline is a background, not a box round anything.
        if (!outlined || r.width() < 4 || r.height() < 4)
            return;
        const QRectF box = Map(r);
        if (box.intersects(shown))
            into->boxes.push_back({box, filled, by});
    }

    QTransform transform_;
    QBrush brush_;
    QPen pen_;
};

class Device : public QPaintDevice {
public:
    explicit Device(QSize size) : size_(size) {}
    Recorder recorder;
    QPaintEngine* paintEngine() const override { return const_cast<Recorder*>(&recorder); }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmNumColors: return 1 << 24;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize size_;
};

// The part of w its ancestors up to root leave in view, in root's coordinates.
inline QRectF ShownIn(const QWidget& w, const QWidget& root)
{
    if (&w == &root)
        return QRectF(root.rect());
    QRect shown(w.mapTo(&root, QPoint(0, 0)), w.size());
    for (const QWidget* a = w.parentWidget(); a && a != &root; a = a->parentWidget())
        shown &= QRect(a->mapTo(&root, QPoint(0, 0)), a->size());
    return QRectF(shown & root.rect());
}

} // namespace Detail

// Whether the widget fills its background, hiding what lies under it.
inline bool Opaque(const QWidget& w)
{
    return w.autoFillBackground() || w.testAttribute(Qt::WA_OpaquePaintEvent)
           || w.styleSheet().contains(QLatin1String("background"));
}

namespace Detail {

// Root and the widgets it shows inside itself, in the order they are painted (a widget before
// its children, children in their stacking order).
inline void InPaintOrder(QWidget& w, std::vector<QWidget*>& order)
{
    order.push_back(&w);
    for (QObject* child : w.children())
        if (auto* c = qobject_cast<QWidget*>(child); c && !c->isWindow() && !c->isHidden())
            InPaintOrder(*c, order);
}

} // namespace Detail

// The widgets root shows inside itself (not those of windows of their own it holds).
inline std::vector<QWidget*> ShownInside(const QWidget& root)
{
    std::vector<QWidget*> widgets;
    for (QWidget* w : root.findChildren<QWidget*>())
        if (root.isAncestorOf(w) && w->isVisibleTo(&root))
            widgets.push_back(w);
    return widgets;
}

// Everything the shown widgets of root (root included) paint, in root's coordinates.
inline Painted Of(QWidget& root)
{
    Painted painted;
    std::vector<QWidget*> widgets;
    Detail::InPaintOrder(root, widgets);
    std::vector<QRectF> shownParts;
    for (QWidget* w : widgets)
        shownParts.push_back(Detail::ShownIn(*w, root));
    std::vector<size_t> textsBy, boxesBy;
    for (size_t i = 0; i < widgets.size(); ++i) {
        QWidget* w = widgets[i];
        const QRectF shown = shownParts[i];
        if (shown.isEmpty())
            continue;
        auto device = std::make_unique<Detail::Device>(w->size());
        device->recorder.into = &painted;
        device->recorder.by = w;
        device->recorder.at = QTransform::fromTranslate(w->mapTo(&root, QPoint(0, 0)).x(), w->mapTo(&root, QPoint(0, 0)).y());
        device->recorder.shown = shown;
        // A widget that copies a picture drawn earlier draws its content again for the record.
        if (auto* cached = dynamic_cast<CachedPicture*>(w)) {
            QPainter p(device.get());
            p.setFont(w->font());
            cached->PaintPicture(p);
        } else {
            w->render(device.get(), QPoint(), QRegion(w->rect()), QWidget::RenderFlags());
        }
        textsBy.resize(painted.texts.size(), i);
        boxesBy.resize(painted.boxes.size(), i);
    }
    // What a widget painted after it hides (one that fills its background) is not shown.
    const auto hidden = [&](size_t by, const QRectF& r) {
        for (size_t j = by + 1; j < widgets.size(); ++j)
            if (shownParts[j].contains(r.center()) && Opaque(*widgets[j]))
                return true;
        return false;
    };
    Painted shown;
    for (size_t i = 0; i < widgets.size(); ++i) {
        bool whole = shownParts[i] == QRectF(QRect(widgets[i]->mapTo(&root, QPoint(0, 0)), widgets[i]->size()));
        for (size_t j = i + 1; j < widgets.size() && whole; ++j)
            whole = !(Opaque(*widgets[j]) && !widgets[i]->isAncestorOf(widgets[j]) && shownParts[j].intersects(shownParts[i]));
        if (!whole)
            shown.partlyHidden.push_back(widgets[i]);
    }
    for (size_t k = 0; k < painted.texts.size(); ++k)
        if (!hidden(textsBy[k], painted.texts[k].box))
            shown.texts.push_back(painted.texts[k]);
    for (size_t k = 0; k < painted.boxes.size(); ++k)
        if (!hidden(boxesBy[k], painted.boxes[k].rect))
            shown.boxes.push_back(painted.boxes[k]);
    return shown;
}

} // namespace PaintedParts
