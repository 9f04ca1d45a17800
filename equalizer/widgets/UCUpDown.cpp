/*
 * Turns mouse presses on two painted faces into steps of a counter. A press goes through HalfAt to
 * stepper_, which answers through two callbacks: one becomes the UpDownClick signal, the other
 * asks for a repaint that shows the lit half. The geometry in halves_ is in twips, so HalfAt
 * converts the mouse position to twips and Render converts the faces back to pixels.
 */
#include "equalizer/widgets/UCUpDown.h"

#include "platform/widgets/ControlPictures.h"
#include "platform/widgets/Twips.h"

#include <QMouseEvent>
#include <QPainter>

UCUpDown::UCUpDown(QWidget* parent, std::unique_ptr<RepeatTimer> timer) : PaintedControl(parent), stepper_(std::move(timer))
{
    stepper_.UpDownClick = [this](int16_t half, int16_t value) { emit UpDownClick(half, value); };
    stepper_.Changed = [this] { Invalidate(); };
    resize(Twips::ToPixels(285), Twips::ToPixels(255));
}

void UCUpDown::Inizialize(int16_t tUpDownMin, int16_t tUpDownMax, int16_t tUpDownVal, bool tEnabled, double tWidth,
                          double tHeight)
{
    stepper_.SetRange(tUpDownMin, tUpDownMax, tUpDownVal);
    stepper_.UpDownEnabled = tEnabled;
    ControlLook::SetPointer(this, tEnabled ? ControlLook::PointerOwn : ControlLook::PointerDefault);
    resize(Twips::ToPixels(tWidth), Twips::ToPixels(tHeight));
    layoutPending_ = true;
    // Called directly because resize sends no event when the size is unchanged.
    Arrange();
}

void UCUpDown::Enabled(bool tEnabled)
{
    stepper_.UpDownEnabled = tEnabled;
    ControlLook::SetPointer(this, tEnabled ? ControlLook::PointerOwn : ControlLook::PointerDefault);
    setEnabled(tEnabled);
}

void UCUpDown::Arrange()
{
    // A control of 200 twips or less keeps its layout pending until it is widened.
    const UpDownHalves h = ArrangeUpDown(Twips::FromPixels(width()), Twips::FromPixels(height()));
    // halves_ is left alone here, so a control that was laid out once keeps painting and
    // hit-testing its last layout.
    if (!h.arranged)
        return;
    halves_ = h;
    layoutPending_ = false;
    Invalidate();
}

void UCUpDown::resizeEvent(QResizeEvent* event)
{
    PaintedControl::resizeEvent(event);
    layoutPending_ = true;
    Arrange();
}

int UCUpDown::HalfAt(QPointF pos) const
{
    // For a layout 285 twips wide each face is 127.5 wide: 0 up to 127.5 gives 0, 142.5 up to 270
    // gives 1, and the gap between them gives -1. Height isn't tested.
    if (!halves_.arranged)
        return -1;
    const double x = pos.x() * Twips::PerPixel;
    if (x >= halves_.face0Left && x < halves_.face0Left + halves_.faceWidth)
        return 0;
    if (x >= halves_.face1Left && x < halves_.face1Left + halves_.faceWidth)
        return 1;
    return -1;
}

void UCUpDown::mousePressEvent(QMouseEvent* event)
{
    const int half = HalfAt(event->position());
    if (half >= 0)
        stepper_.Press(half);
}

void UCUpDown::mouseReleaseEvent(QMouseEvent*)
{
    // A press in the gap never reached the stepper, yet its release still arrives here.
    if (stepper_.Held())
        stepper_.Release();
}

void UCUpDown::Render(QPainter& p)
{
    p.fillRect(rect(), Twips::Bgr(0x141414));
    if (!halves_.arranged)
        return;
    const double px = Twips::PerPixel;
    for (int k = 0; k < 2; ++k) {
        const bool lit = stepper_.Lit() == k;
        const QRectF face((k == 0 ? halves_.face0Left : halves_.face1Left) / px, 0, halves_.faceWidth / px,
                          halves_.faceHeight / px);
        p.fillRect(face, Twips::Bgr(lit ? 0x1CA0FA : 0x646464));
        p.setPen(Twips::Bgr(lit ? 0x1CA0FA : 0x836352));
        // The half-pixel inset puts the one-pixel outline inside the face instead of across its
        // edge.
        p.drawRect(face.adjusted(0.5, 0.5, -0.5, -0.5));
        const QRectF arrow((k == 0 ? halves_.arrow0Left : halves_.arrow1Left) / px, halves_.arrowTop / px, 3, 5);
        p.drawPixmap(arrow, ControlPictures::SideArrow(k == 1), QRectF(0, 0, 3, 5));
    }
}
