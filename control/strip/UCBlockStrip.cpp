/*
 * Keeps a list of boxes and both paints and hit-tests from it, so what is drawn and what can be
 * clicked share the same rectangles. Subclasses add their boxes once, then change captions and
 * flags through BoxOf and ask for a repaint. A left release finds its box through BoxAt and passes
 * it to the virtual Clicked, which emits the signal.
 */
#include "control/strip/UCBlockStrip.h"

#include "platform/widgets/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Colours are 0x00BBGGRR, so 0x0000FF is red.
constexpr uint32_t Back = 0x141414;
constexpr uint32_t Face = 0x646464;
constexpr uint32_t FaceBorder = 0x848182;
constexpr uint32_t MutedFace = 0x0000FF;
constexpr double BoxHeight = 300;
constexpr double LineTop = 150;
constexpr double StripHeight = 345;

} // namespace

UCBlockStrip::UCBlockStrip(double widthTwips, QWidget* parent) : PaintedControl(parent)
{
    resize(Twips::ToPixels(widthTwips), Twips::ToPixels(StripHeight));
    setMouseTracking(true);
}

// Returns the new box's index. Adding a box can move the list in memory, so a reference from BoxOf
// must not be kept across this call.
int UCBlockStrip::AddBox(Kind kind, int block, double left, double width, const QString& caption)
{
    boxes_.push_back({kind, block, Twips::Rect(left, 0, width, BoxHeight), caption});
    return int(boxes_.size()) - 1;
}

void UCBlockStrip::Initialize(uint32_t colour)
{
    colour_ = colour;
    Invalidate();
}

// Only 1 means muted; any other value clears it. An unchanged state causes no repaint.
void UCBlockStrip::UploadMute(int state)
{
    if (muted_ == (state == 1))
        return;
    muted_ = state == 1;
    Invalidate();
}

QString UCBlockStrip::ShownCaption(int box) const
{
    const Box& b = boxes_[size_t(box)];
    return b.shown && b.captionShown ? b.caption : QString();
}

// Hidden and non-clickable boxes are passed over, which gives the arrow cursor and no click there.
int UCBlockStrip::BoxAt(QPointF point) const
{
    for (size_t k = 0; k < boxes_.size(); ++k) {
        const Box& b = boxes_[k];
        if (b.shown && b.clickable && QRectF(b.rect).contains(point))
            return int(k);
    }
    return -1;
}

// Speaker and speaker-drive boxes raise nothing here; a strip that has them overrides this.
void UCBlockStrip::Clicked(const Box& box)
{
    if (box.kind == Kind::Mute)
        emit MuteClick();
    else if (box.kind == Kind::Block)
        emit LabelClick(box.block);
}

void UCBlockStrip::Render(QPainter& p)
{
    p.fillRect(rect(), Twips::Bgr(Back));
    p.setRenderHint(QPainter::Antialiasing);
    const int lineY = Twips::ToPixels(LineTop);
    p.setPen(QPen(Twips::Bgr(colour_), 1));
    // The line is drawn before the boxes so that they cover it. The half pixel centres the
    // one-pixel pen on a pixel row, which keeps it sharp under antialiasing.
    p.drawLine(QPointF(0, lineY + 0.5), QPointF(lineEnd_ < 0 ? width() : lineEnd_, lineY + 0.5));
    QFont font = ControlLook::SansFont(7.5, true);
    p.setFont(font);
    for (const Box& b : boxes_) {
        if (!b.shown)
            continue;
        const bool red = b.kind == Kind::Mute && muted_;
        ControlLook::PaintRoundedBody(p, QRectF(b.rect).adjusted(0.5, 0.5, -0.5, -0.5), red ? MutedFace : Face,
                                      red ? MutedFace : FaceBorder);
        if (!b.captionShown || b.caption.isEmpty())
            continue;
        p.setPen(Qt::black);
        QRect text = b.rect.adjusted(3, 0, -3, 0);
        Qt::Alignment align = Qt::AlignCenter;
        if (b.kind == Kind::SpeakerDrive) {
            // Left-aligned, with the drop-down arrow at the right.
            align = Qt::AlignVCenter | Qt::AlignLeft;
            // Replaces the 3 pixel left margin with 90 twips.
            text.setLeft(b.rect.left() + Twips::ToPixels(90));
            // The arrow points down: its tip is 3 pixels below the middle and its base 3 above, 10
            // pixels wide.
            const QPointF tip(b.rect.right() - 9, b.rect.center().y() + 3);
            const QPolygonF arrow({tip + QPointF(-5, -6), tip + QPointF(5, -6), tip});
            p.setBrush(QColor(40, 40, 40));
            p.setPen(Qt::NoPen);
            p.drawPolygon(arrow);
            // The arrow was filled without a pen; text drawn with no pen would not appear.
            p.setPen(Qt::black);
        }
        // A caption is never shortened: the speaker's sizes itself to its text, centred on its
        // box, and may run past the box (the strip's edge cuts it); the others stand in their
        // box, which cuts them.
        if (b.kind == Kind::Speaker)
            p.drawText(text, int(align | Qt::TextDontClip), b.caption);
        else
            p.drawText(text, int(align), b.caption);
    }
}

// The release position alone decides; where the button was pressed is not checked.
void UCBlockStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int box = BoxAt(event->position());
    if (box >= 0)
        Clicked(boxes_[size_t(box)]);
}

// Mouse tracking, set in the constructor, brings these events without a button held.
void UCBlockStrip::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(BoxAt(event->position()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
