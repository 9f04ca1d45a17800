/*
 * Paints a clickable caption over a rounded body from a single flag: SetOn stores the state and
 * requests a repaint, and paintEvent derives every colour from it.
 */
#include "control/settings/UCOptionItem.h"

#include "platform/widgets/ControlLook.h"

#include <QPainter>

UCOptionItem::UCOptionItem(const QString& caption, QWidget* parent) : ClickLabel(caption, parent)
{
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(72, 22);
}

void UCOptionItem::SetOn(bool on)
{
    // An unchanged state costs no repaint, so callers may set it as often as they like.
    if (on_ == on)
        return;
    on_ = on;
    update();
}

void UCOptionItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The body shrinks by half a pixel per side to keep its outline inside the widget: at 72
    // pixels wide it runs from 0.5 to 71.5.
    ControlLook::PaintRoundedBody(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), on_ ? OptionOn : OptionOffFill,
                                  on_ ? OptionOn : OptionOffBorder);
    // A read-only item keeps its state colours; only its caption dims, and stays legible on both.
    if (on_)
        p.setPen(isEnabled() ? QColor(0, 0, 0) : QColor(90, 60, 20));
    else
        p.setPen(isEnabled() ? QColor(230, 230, 230) : QColor(150, 150, 150));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}
