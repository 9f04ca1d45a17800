/*
 * Draws one side's link buttons from a few numbers and two state arrays, with no child widgets.
 * Initialize fixes the channel count and the pitch, from which MonoRect and StereoRect derive the
 * button geometry; Render and mouseReleaseEvent both use these rectangles, so what is drawn is
 * also what can be clicked. SetMono and SetStereo write the states and ask for a repaint. A click
 * changes no state here: it only raises a signal, and the button looks different once the owner
 * writes a new state back.
 */
#include "control/strip/UCLink.h"

#include "platform/widgets/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int ButtonHeight = 16;
constexpr int RowGap = 4;
constexpr int LabelWidth = 50;   // the row captions "MONO" and "STEREO"
constexpr uint32_t Lit = 0x1CA0FA;
constexpr uint32_t Unlit = 0x646464;

} // namespace

UCLink::UCLink(int side, QWidget* parent) : PaintedControl(parent), side_(side)
{
    setCursor(Qt::PointingHandCursor);
    Initialize(8);
}

void UCLink::Initialize(int count)
{
    // A count other than 2, 4 or 8 falls back to 8. The stored button states are kept, so the
    // owner must rewrite them when the channels take on another meaning.
    count_ = count == 2 || count == 4 || count == 8 ? count : 8;
    // Eight channels' buttons narrower, so that both sides' strips stand side by side; still wide
    // enough for a letter with its margin inside the button's border.
    pitch_ = count_ == 8 ? 19 : 22;
    // Eight channels give 50 + 8 * 19 = 202 pixels by 2 * 16 + 4 = 36; four give 50 + 4 * 22 =
    // 138.
    resize(LabelWidth + count_ * pitch_, 2 * ButtonHeight + RowGap);
    Invalidate();
}

void UCLink::SetMono(int channel, bool pressed, bool enabled)
{
    // The limit is the array's size, not count_: a state for a channel not shown now is kept and
    // appears after a later Initialize.
    if (channel >= 0 && channel < 8) {
        mono_[size_t(channel)] = {pressed, enabled};
        Invalidate();
    }
}

void UCLink::SetStereo(int pair, bool pressed, bool enabled)
{
    if (pair >= 0 && pair < 4) {
        stereo_[size_t(pair)] = {pressed, enabled};
        Invalidate();
    }
}

QRect UCLink::MonoRect(int channel) const { return QRect(LabelWidth + channel * pitch_, 0, pitch_ - 3, ButtonHeight); }

QRect UCLink::StereoRect(int pair) const
{
    // A pair spans its two mono buttons exactly. With pitch 19, pair 1 starts at 50 + 38 = 88 and
    // is 35 wide, ending at 123, where the button of channel 3 (107 + 16) ends too.
    return QRect(LabelWidth + 2 * pair * pitch_, ButtonHeight + RowGap, 2 * pitch_ - 3, ButtonHeight);
}

void UCLink::Render(QPainter& p)
{
    p.fillRect(rect(), Twips::Bgr(0x1E1E1E));   // the frame's own fill
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(ControlLook::SansFont(7, true));
    p.setPen(Twips::Bgr(0xC0C0C0));
    // The side is the caption of the frame the strip stands in.
    if (MonoShown())
        p.drawText(QRect(0, 0, LabelWidth, ButtonHeight), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("MONO"));
    p.drawText(QRect(0, ButtonHeight + RowGap, LabelWidth, ButtonHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("STEREO"));
    auto button = [&](QRect r, const State& s, const QString& caption) {
        // The half-pixel inset runs the outline through pixel centres, which keeps it sharp under
        // antialiasing.
        ControlLook::PaintRoundedBody(p, QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), s.pressed ? Lit : 0x000000,
                                      s.enabled ? (s.pressed ? Lit : Unlit) : 0x404040);
        p.setPen(Twips::Bgr(s.pressed ? 0x000000 : s.enabled ? 0xC0C0C0 : 0x404040));
        p.drawText(r, Qt::AlignCenter, caption);
    };
    for (int k = 0; MonoShown() && k < count_; ++k)
        button(MonoRect(k), mono_[size_t(k)], side_ == 0 ? QString(QChar('A' + k)) : QString::number(k + 1));
    // Pair 1 reads "CD" on side 0 and "34" on the other side.
    for (int pair = 0; pair < count_ / 2; ++pair)
        button(StereoRect(pair), stereo_[size_t(pair)],
               side_ == 0 ? QStringLiteral("%1%2").arg(QChar('A' + 2 * pair)).arg(QChar('B' + 2 * pair))
                          : QStringLiteral("%1%2").arg(2 * pair + 1).arg(2 * pair + 2));
}

void UCLink::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // The rectangles leave three pixels between neighbours, so a point lies in one button at most
    // and a release in a gap does nothing. Disabled buttons swallow the click.
    for (int k = 0; MonoShown() && k < count_; ++k)
        if (MonoRect(k).contains(at) && mono_[size_t(k)].enabled)
            emit ClickMn(k);
    for (int pair = 0; pair < count_ / 2; ++pair)
        if (StereoRect(pair).contains(at) && stereo_[size_t(pair)].enabled)
            emit ClickSt(pair);
}
