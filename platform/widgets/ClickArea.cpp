/*
 * Passes the mouse events on as signals. A double click sets afterDouble_, which the next release
 * reads and clears, so that release emits released without clicked.
 */
#include "platform/widgets/ClickArea.h"

#include <QMouseEvent>

ClickArea::ClickArea(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(false);
}

void ClickArea::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->button(), event->modifiers(), event->position());
}

void ClickArea::mouseMoveEvent(QMouseEvent* event)
{
    emit moved(event->buttons(), event->modifiers(), event->position());
}

void ClickArea::mouseReleaseEvent(QMouseEvent* event)
{
    emit released(event->button(), event->modifiers(), event->position());
    const bool inside = rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton && inside && !afterDouble_)
        emit clicked();
    afterDouble_ = false;
}

// Qt delivers the second press of a double click here and not to mousePressEvent, so pressed is
// not emitted for it.
void ClickArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        afterDouble_ = true;
        emit doubleClicked();
    }
}
