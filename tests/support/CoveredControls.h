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

#include <QAbstractButton>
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
inline bool Opaque(const QWidget& w)
{
    return w.autoFillBackground() || w.testAttribute(Qt::WA_OpaquePaintEvent)
           || w.styleSheet().contains(QLatin1String("background"));
}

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

} // namespace CoveredControls
