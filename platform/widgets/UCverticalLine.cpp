/*
 * Builds the drag reports of an overlay and paints the marker line that uses them. The mouse
 * signals of the child grab_ are converted from pixels to twips and sent on as mMouseDown,
 * mMouseMove and mMouseUp, with dragging_ letting moves through only between a press and its
 * release. The marker line places grab_ over its painted handle at each resize.
 */
#include "platform/widgets/UCverticalLine.h"

#include "platform/widgets/ClickArea.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/ControlPictures.h"
#include "platform/widgets/Twips.h"

#include <QPainter>

DragOverlay::DragOverlay(QWidget* parent) : QWidget(parent), grab_(new ClickArea(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    ControlLook::SetPointer(grab_, ControlLook::PointerOwn);
    const auto twips = [](QPointF pos) { return QPointF(pos.x() * Twips::PerPixel, pos.y() * Twips::PerPixel); };
    // The grab element keeps the mouse from the press to the release, so moves beyond it
    // are reported too.
    connect(grab_, &ClickArea::pressed, this, [this, twips](Qt::MouseButton b, Qt::KeyboardModifiers m, QPointF pos) {
        // Set before Pressed() and the signal, so that both already see Dragging() as true; the
        // release likewise clears it before mMouseUp.
        dragging_ = true;
        Pressed();
        const QPointF t = twips(pos);
        emit mMouseDown(ControlLook::MouseButtonCode(b), ControlLook::ShiftCode(m), float(t.x()), float(t.y()));
    });
    connect(grab_, &ClickArea::moved, this, [this, twips](Qt::MouseButtons b, Qt::KeyboardModifiers m, QPointF pos) {
        if (!dragging_)
            return;
        const QPointF t = twips(pos);
        emit mMouseMove(ControlLook::MouseButtonCode(b), ControlLook::ShiftCode(m), float(t.x()), float(t.y()));
    });
    connect(grab_, &ClickArea::released, this, [this, twips](Qt::MouseButton b, Qt::KeyboardModifiers m, QPointF pos) {
        dragging_ = false;
        const QPointF t = twips(pos);
        emit mMouseUp(ControlLook::MouseButtonCode(b), ControlLook::ShiftCode(m), float(t.x()), float(t.y()));
    });
}

UCverticalLine::UCverticalLine(QWidget* parent) : DragOverlay(parent)
{
    resize(Twips::ToPixels(240), Twips::ToPixels(4800));
}

QRectF UCverticalLine::HandleRect() const
{
    // The handle starts a tenth of the way down: at a height of 320 its top is at 32.
    return {0, height() * 0.1, 240 / Twips::PerPixel, 120 / Twips::PerPixel};
}

void UCverticalLine::resizeEvent(QResizeEvent*)
{
    grab_->setGeometry(HandleRect().toRect());
}

void UCverticalLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // 120 twips is half the handle's width, so the line runs through its middle.
    const int x = Twips::ToPixels(120);
    p.fillRect(QRect(x, 0, 1, height()), QColor(255, 255, 0));
    p.drawPixmap(HandleRect(), ControlPictures::MarkerHandle(), QRectF(0, 0, 16, 8));
}
