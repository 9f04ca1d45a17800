/*
 * Turns left-button events into signals in whole label pixels, then hands the event to QLabel so
 * that its own handling still runs.
 */
#include "platform/widgets/ClickLabel.h"

#include <QMouseEvent>

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit pressed(event->position().toPoint());
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseMoveEvent(QMouseEvent* event)
{
    // A move event's button() is NoButton, so the buttons held are tested.
    if (event->buttons() & Qt::LeftButton)
        emit moved(event->position().toPoint());
    QLabel::mouseMoveEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit released(event->position().toPoint());
        // Dragging off the label before letting go gives released without clicked.
        if (rect().contains(event->position().toPoint()))
            emit clicked();
    }
    QLabel::mouseReleaseEvent(event);
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}
