// Where a user's click on a control lands: on the control, unless a widget made after it (a
// frame, a caption, a panel) lies over it and takes the click. QTest's clicks go to the widget
// they name, past anything over it, so a window whose buttons are covered passes them; these
// helpers find the widget a real click would reach.
#pragma once

#include "platform/widgets/ClickArea.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UpDownArrows.h"
#include "tests/support/PaintedParts.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QPushButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace CoveredControls {

// The part of the widget its parents leave in view, in the widget's own coordinates.
inline QRect ShownPart(const QWidget& widget)
{
    QRect shown = widget.rect();
    for (const QWidget* w = &widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent)
            break;
        shown &= QRect(widget.mapFrom(parent, QPoint(0, 0)), parent->size());
    }
    return shown;
}

inline QWidget* SubWindowOf(const QWidget* widget)
{
    for (QWidget* w = const_cast<QWidget*>(widget); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

inline QString Describe(const QWidget& widget)
{
    QString text = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty())
        text += QLatin1Char(' ') + widget.objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget); button && !button->text().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(button->text());
    if (const auto* button = dynamic_cast<const PushButtonBase*>(&widget); button && !button->CaptionText().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(button->CaptionText());
    if (const auto* label = qobject_cast<const QLabel*>(&widget); label && !label->text().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(label->text());
    return text;
}

// Controls a user clicks or types into.
inline bool TakesClicks(const QWidget& w)
{
    return qobject_cast<const QAbstractButton*>(&w) || dynamic_cast<const PaintedControl*>(&w)
           || qobject_cast<const ClickLabel*>(&w) || qobject_cast<const ClickArea*>(&w)
           || qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QComboBox*>(&w)
           || qobject_cast<const QAbstractSlider*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w)
           || qobject_cast<const UpDownArrows*>(&w);
}

// Whether the widget fills its background, hiding what lies under it.
inline bool Opaque(const QWidget& w) { return PaintedParts::Opaque(w); }

// The widget a click at the middle of the control's shown part reaches, when the control shows
// there (nothing that fills its background lies over it) and the click reaches a widget that
// takes no clicks of its own: a frame, a caption or a panel laid over the control after it.
// Null when the click reaches the control, or an overlay that takes the click for it.
inline QWidget* CoveredBy(const QWidget& control)
{
    const QRect shown = ShownPart(control);
    if (shown.isEmpty())
        return nullptr;
    QWidget* window = control.window();
    QWidget* hit = window->childAt(control.mapTo(window, shown.center()));
    if (!hit)
        return window == &control ? nullptr : window;
    if (hit == &control || control.isAncestorOf(hit))
        return nullptr;
    // A window of the client area over another one is the user's arrangement, not a fault.
    if (SubWindowOf(hit) != SubWindowOf(&control))
        return nullptr;
    for (const QWidget* w = hit; w && !w->isAncestorOf(&control); w = w->parentWidget()) {
        if (TakesClicks(*w) || Opaque(*w))
            return nullptr;
    }
    return hit;
}

// Every enabled control shown in the window that a click does not reach, each with what takes
// the click instead.
inline QStringList Find(const QWidget& window)
{
    QStringList covered;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!TakesClicks(*w) || !w->isVisibleTo(&window) || !w->isEnabled()
            || w->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        if (const QWidget* by = CoveredBy(*w))
            covered << Describe(*w) + QStringLiteral(" under ") + Describe(*by);
    }
    return covered;
}

// Whether the widget lies in a scrolled area below root: its cut parts come into view by
// scrolling, so they are not cut.
inline bool Scrolled(const QWidget& widget, const QWidget& root)
{
    for (const QWidget* w = widget.parentWidget(); w && w != &root; w = w->parentWidget())
        if (w->parentWidget() && qobject_cast<const QAbstractScrollArea*>(w->parentWidget())
            && static_cast<const QAbstractScrollArea*>(w->parentWidget())->viewport() == w)
            return true;
    return false;
}

// Controls cut by the edge of what they stand in: by the edge of a parent widget, or by the
// outline of a frame their parent draws round them (lying over the frame's line or touching it
// from inside). A button the window paints itself is held to the frames it paints the same way.
inline QStringList CutByTheirFrames(const PaintedParts::Painted& painted, const QWidget& root)
{
    QStringList cut;
    const auto where = [](const QRectF& r) {
        return QStringLiteral("(%1, %2, %3 x %4)").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
    };
    // Over the frame's line or touching it from inside: neither wholly inside the line nor
    // wholly outside the frame, nor round the whole frame, nor the frame's own cell (a grid's
    // editor fills the cell inside its outline, from side to side).
    const auto crosses = [](const QRectF& part, const QRectF& frame) {
        const QRectF inside = frame.adjusted(1, 1, -1, -1);
        const auto near = [](double a, double b) { return std::abs(a - b) <= 2; };
        const bool cell = (near(part.left(), frame.left()) && near(part.right(), frame.right()))
                          || (near(part.top(), frame.top()) && near(part.bottom(), frame.bottom()));
        return part.intersects(frame) && !inside.adjusted(0.5, 0.5, -0.5, -0.5).contains(part.adjusted(-0.5, -0.5, 0.5, 0.5))
               && !part.contains(frame) && !cell;
    };
    std::vector<const QWidget*> controls;
    for (const QWidget* w : PaintedParts::ShownInside(root))
        if (TakesClicks(*w) && !Scrolled(*w, root))
            controls.push_back(w);
    for (const QWidget* w : controls) {
        const QRect shown = ShownPart(*w) & QRect(w->mapFrom(&root, QPoint(0, 0)), root.size());
        if (shown != w->rect() && !shown.isEmpty())
            cut << Describe(*w) + QStringLiteral(" is cut by the edge of ") + Describe(*w->parentWidget());
        const QRectF rect(w->mapTo(&root, QPoint(0, 0)), w->size());
        // A click area draws nothing: no edge of it shows against the frame.
        for (const PaintedParts::Box& frame : painted.boxes)
            if (!frame.filled && frame.by == w->parentWidget() && !qobject_cast<const ClickArea*>(w) && crosses(rect, frame.rect))
                cut << Describe(*w) + QStringLiteral(" at ") + where(rect) + QStringLiteral(" crosses the frame drawn at ") + where(frame.rect);
    }
    for (const PaintedParts::Box& frame : painted.boxes) {
        if (frame.filled || TakesClicks(*frame.by) || Scrolled(*frame.by, root))
            continue;
        for (const PaintedParts::Box& body : painted.boxes)
            if (body.filled && body.by == frame.by && crosses(body.rect, frame.rect))
                cut << QStringLiteral("a button painted at %1 crosses the frame drawn at %2").arg(where(body.rect), where(frame.rect));
    }
    return cut;
}

// Room between a window's foot row (its OK / Cancel buttons at the bottom) and the controls
// above it, in pixels: closer, those controls read as part of the foot row.
constexpr int FootRowGap = 6;

// Controls that crowd the window's foot row: less than FootRowGap above its buttons.
inline QStringList CrowdingTheFootRow(const QWidget& root)
{
    std::vector<const QWidget*> controls;
    std::vector<QRect> foot;
    int footTop = -1;
    for (const QWidget* w : PaintedParts::ShownInside(root)) {
        if (!TakesClicks(*w) || Scrolled(*w, root) || SubWindowOf(w) != SubWindowOf(&root))
            continue;
        controls.push_back(w);
        const QRect r(w->mapTo(&root, QPoint(0, 0)), w->size());
        if (qobject_cast<const QPushButton*>(w) && r.bottom() > footTop)
            footTop = r.bottom();
    }
    // The foot row: the push buttons that end where the lowest one ends, with nothing under them.
    for (const QWidget* w : controls) {
        const QRect r(w->mapTo(&root, QPoint(0, 0)), w->size());
        if (qobject_cast<const QPushButton*>(w) && std::abs(r.bottom() - footTop) <= 2)
            foot.push_back(r);
        else if (r.top() > footTop)
            return {};
    }
    QStringList crowded;
    for (const QWidget* w : controls) {
        const QRect r(w->mapTo(&root, QPoint(0, 0)), w->size());
        for (const QRect& button : foot) {
            if (r == button || r.bottom() >= button.top() || r.bottom() < button.top() - FootRowGap)
                continue;
            crowded << QStringLiteral("%1 is %2 px above the window's foot row").arg(Describe(*w)).arg(button.top() - r.bottom() - 1);
            break;
        }
    }
    return crowded;
}

} // namespace CoveredControls
