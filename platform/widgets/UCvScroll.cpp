/*
 * Draws a vertical scroll bar and turns mouse presses on it into calls on thumb_, which holds the
 * values and reports back through the callbacks set in the constructor. A press picks one part
 * (Up, Down or Thumb) and held_ remembers it, so the release goes to that same part wherever the
 * pointer is by then. thumb_ works in twips while Qt paints in pixels, so positions and sizes are
 * converted here in both directions.
 */
#include "platform/widgets/UCvScroll.h"

#include "platform/widgets/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// A 7 x 5 pixel triangle with darker edge pixels, pointing up or down.
void PaintArrow(QPainter& p, QPointF topLeft, bool up, bool lit)
{
    const QColor face = lit ? QColor(255, 128, 0) : QColor(128, 128, 128);
    const QColor edge(88, 88, 88);
    for (int row = 0; row < 4; ++row) {
        const int half = row;   // 1, 3, 5, 7 pixels wide
        // Row 0 is the one-pixel tip and row 3 the base, so an up arrow fills y 1 to 4 and a down
        // arrow y 3 to 0.
        const int y = up ? row + 1 : 3 - row;
        for (int x = 3 - half; x <= 3 + half; ++x) {
            const bool isEdge = x == 3 - half || x == 3 + half || row == 3;
            p.fillRect(QRectF(topLeft.x() + x, topLeft.y() + y, 1, 1), isEdge ? edge : face);
        }
    }
}

} // namespace

UCvScroll::UCvScroll(QWidget* parent, std::unique_ptr<RepeatTimer> timer) : PaintedControl(parent), thumb_(std::move(timer))
{
    resize(Twips::ToPixels(165), Twips::ToPixels(8400));
    thumb_.Changed = [this] { Invalidate(); };
    thumb_.ValueChanged = [this](int32_t v) { emit ValueChanged(v); };
    thumb_.ValueScrollChanged = [this] { emit ValueScrollChanged(); };
    ControlLook::SetPointer(this, ControlLook::PointerOwn);
}

QRectF UCvScroll::ThumbRect() const
{
    const auto& f = thumb_.face();
    const double inset = ScrollThumb::ThumbInset / Twips::PerPixel;
    return {inset, f.thumbTop / Twips::PerPixel, width() - 2 * inset, f.thumbHeight / Twips::PerPixel};
}

void UCvScroll::resizeEvent(QResizeEvent* event)
{
    PaintedControl::resizeEvent(event);
    thumb_.Resize(Twips::FromPixels(width()), Twips::FromPixels(height()));
}

void UCvScroll::Render(QPainter& p)
{
    const auto& f = thumb_.face();
    p.fillRect(rect(), Twips::Bgr(0x202020));
    const QRectF whole(rect());
    const double button = ScrollThumb::ButtonHeight / Twips::PerPixel;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Twips::Bgr(0x808080), 1));
    const auto outline = [&p](QRectF r) {
        // Half a pixel inwards puts the 1 pixel pen on pixel centres, which keeps antialiased
        // straight edges sharp.
        r.adjust(0.5, 0.5, -0.5, -0.5);
        // Narrow bars get smaller corners: a width of 7 after the inset gives a radius of 2.33
        // instead of 3.
        const double radius = std::min(3.0, r.width() / 3);
        p.drawRoundedRect(r, radius, radius);
    };
    outline(whole);
    outline(QRectF(0, 0, width(), button));
    outline(QRectF(0, height() - button, width(), button));
    p.restore();
    if (f.thumbHeight > 0)
        p.fillRect(ThumbRect(), Twips::Bgr(f.thumbColor));
    const double arrowLeft = (width() - 7) / 2.0;
    const double arrowTop = ScrollThumb::ArrowTop / Twips::PerPixel;
    PaintArrow(p, {arrowLeft, arrowTop}, true, f.upLit);
    PaintArrow(p, {arrowLeft, height() - button + arrowTop}, false, f.downLit);
}

double UCvScroll::TwipsY(const QMouseEvent* event) const
{
    return event->position().y() * Twips::PerPixel;
}

void UCvScroll::mousePressEvent(QMouseEvent* event)
{
    const double y = TwipsY(event);
    const double lowerTop = Twips::FromPixels(height()) - ScrollThumb::ButtonHeight;
    // Both arrow areas are tested before the thumb, and a press on the bare track starts nothing.
    if (y < ScrollThumb::ClickHeight) {
        held_ = Held::Up;
        thumb_.ArrowPress(ScrollThumb::Arrow::Up);
    } else if (y >= lowerTop && y < lowerTop + ScrollThumb::ClickHeight) {
        held_ = Held::Down;
        thumb_.ArrowPress(ScrollThumb::Arrow::Down);
    } else if (ThumbRect().contains(event->position())) {
        held_ = Held::Thumb;
        thumb_.ThumbPress(y - thumb_.face().thumbTop);
    }
}

void UCvScroll::mouseMoveEvent(QMouseEvent* event)
{
    // The offset is measured from the thumb's present top at each move, not from its top at the
    // press: thumbTop 600 and pointer 760 give 160.
    if (held_ == Held::Thumb)
        thumb_.ThumbMove(TwipsY(event) - thumb_.face().thumbTop);
}

void UCvScroll::mouseReleaseEvent(QMouseEvent*)
{
    switch (held_) {
    case Held::Up:
        thumb_.ArrowRelease(ScrollThumb::Arrow::Up);
        break;
    case Held::Down:
        thumb_.ArrowRelease(ScrollThumb::Arrow::Down);
        break;
    case Held::Thumb:
        thumb_.ThumbRelease();
        break;
    case Held::None:
        break;
    }
    held_ = Held::None;
}
