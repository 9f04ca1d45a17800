/*
 * Paints two stacked arrow buttons and steps value_ while one is held. A press, each repeat and
 * Step all pass through SetValue, which clamps to the range and reports real changes only. held_
 * is both the direction of the repeat and the button painted as pressed.
 */
#include "platform/widgets/UpDownArrows.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent) {}

void UpDownArrows::SetRange(int minimum, int maximum)
{
    min_ = minimum;
    // A maximum below the minimum is raised to it, so SetRange(5, 2) leaves 5 to 5. A value moved
    // by the new range is not reported.
    max_ = std::max(minimum, maximum);
    value_ = std::clamp(value_, min_, max_);
}

void UpDownArrows::SetValue(int value)
{
    const int v = std::clamp(value, min_, max_);
    if (v == value_)
        return;
    value_ = v;
    emit Changed(value_);
}

void UpDownArrows::Step(int direction)
{
    SetValue(value_ + direction);
}

void UpDownArrows::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int h = height() / 2;
    for (int half = 0; half < 2; ++half) {
        const QRectF r(0.5, half * h + 0.5, width() - 1.0, h - 1.0);
        const bool pressed = isEnabled() && held_ == (half == 0 ? 1 : -1);
        p.setPen(QColor(110, 110, 110));
        p.setBrush(pressed ? QColor(90, 90, 90) : QColor(50, 50, 50));
        p.drawRect(r);
        const QPointF c = r.center();
        const double s = std::min(r.width(), r.height()) * 0.28;
        const double dir = half == 0 ? -1 : 1;
        const QPointF tri[3] = {{c.x() - s, c.y() - dir * s * 0.5}, {c.x() + s, c.y() - dir * s * 0.5}, {c.x(), c.y() + dir * s * 0.6}};
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? QColor(220, 220, 220) : QColor(120, 120, 120));
        p.drawPolygon(tri, 3);
    }
}

void UpDownArrows::mousePressEvent(QMouseEvent* event)
{
    // Must be set before the repeat starts, because the repeat steps by held_.
    held_ = event->position().y() < height() / 2.0 ? 1 : -1;
    Step(held_);
    repeat_.Start(400, 60);
    update();
}

void UpDownArrows::mouseReleaseEvent(QMouseEvent*)
{
    repeat_.Stop();
    held_ = 0;
    update();
}
