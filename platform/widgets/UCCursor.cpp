/*
 * Paints a small diamond whose fill follows shown_: a press fills it, and it stays filled until
 * FillColor passes another value, since losing the focus only emits LostFocus.
 */
#include "platform/widgets/UCCursor.h"

#include "platform/widgets/ClickArea.h"
#include "platform/widgets/ControlPictures.h"
#include "platform/widgets/Twips.h"

#include <QPainter>

namespace {

constexpr double SideTwips = 135;

} // namespace

UCCursor::UCCursor(QWidget* parent) : DragOverlay(parent)
{
    const int side = Twips::ToPixels(SideTwips);
    resize(side, side);
    grab_->setGeometry(0, 0, side, side);
    setFocusPolicy(Qt::ClickFocus);
    // A click lands on the grab area, so its focus is handed to the cursor, whose focusOutEvent
    // can then report the loss.
    grab_->setFocusProxy(this);
    grab_->setFocusPolicy(Qt::ClickFocus);
}

void UCCursor::Pressed()
{
    if (shown_ != 1) {
        shown_ = 1;
        update();
    }
}

void UCCursor::FillColor(int16_t indexColor)
{
    if (shown_ != indexColor) {
        shown_ = indexColor;
        update();
    }
    const int side = Twips::ToPixels(SideTwips);
    if (width() != side || height() != side)
        resize(side, side);
}

void UCCursor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, ControlPictures::Diamond(shown_ == 1));
}

void UCCursor::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    emit LostFocus();
}
