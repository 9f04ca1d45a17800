/*
 * Keeps lists of lamps and captions and paints them on black, with an optional notice on top. A
 * derived meter adds its items first and uses the returned indexes to change them later. The
 * setters for colour, text and place compare with what is stored and request a repaint of just the
 * rectangles concerned; paintEvent then redraws what meets the exposed area.
 */
#include "control/strip/UCLampMeter.h"

#include "control/strip/MeterLamps.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"

#include <QPainter>
#include <QPaintEvent>

namespace {

constexpr double LampWidth = 255;
constexpr double LampHeight = 165;
constexpr uint32_t CaptionGrey = 0x808080;
constexpr uint32_t NoticeBack = 0x141414;
constexpr uint32_t NoticeText = 0xC0C0C0;

} // namespace

UCLampMeter::UCLampMeter(double widthTwips, double heightTwips, QWidget* parent) : QWidget(parent)
{
    setFixedSize(Twips::ToPixels(widthTwips), Twips::ToPixels(heightTwips));
    // Qt does not clear the background with this attribute, so paintEvent must cover the whole
    // exposed area, which its black fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int UCLampMeter::AddLamp(double left, double top)
{
    lamps_.push_back({Twips::Rect(left, top, LampWidth, LampHeight), MeterLamps::Off});
    return int(lamps_.size()) - 1;
}

int UCLampMeter::AddCaption(double left, double top, double width, double height, Qt::Alignment align)
{
    captions_.push_back({Twips::Rect(left, top, width, height), QString(), align});
    return int(captions_.size()) - 1;
}

// The index is not checked and must be one that AddLamp returned.
void UCLampMeter::SetLamp(int lamp, uint32_t colour)
{
    Lamp& l = lamps_[size_t(lamp)];
    if (l.colour == colour)
        return;
    l.colour = colour;
    ++lampRepaints_;
    update(l.rect);
}

void UCLampMeter::SetCaption(int caption, const QString& text)
{
    Caption& c = captions_[size_t(caption)];
    if (c.text == text)
        return;
    c.text = text;
    update(c.rect);
}

void UCLampMeter::PlaceCaption(int caption, double left, double width, Qt::Alignment align)
{
    Caption& c = captions_[size_t(caption)];
    const QRect moved(Twips::ToPixels(left), c.rect.top(), Twips::ToPixels(width), c.rect.height());
    if (moved == c.rect && align == c.align)
        return;
    // Both the old and the new place are repainted; without the first, the text would stay behind
    // where it was.
    update(c.rect);
    c.rect = moved;
    c.align = align;
    update(c.rect);
}

void UCLampMeter::SetNotice(double left, double top, double width, double height, int textPixels)
{
    notice_ = Twips::Rect(left, top, width, height);
    noticePixels_ = textPixels;
}

void UCLampMeter::ShowNotice(bool show)
{
    if (noticeShown_ == show)
        return;
    noticeShown_ = show;
    update(notice_);
}

void UCLampMeter::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::black);
    for (const Lamp& l : lamps_)
        if (l.rect.intersects(event->rect()))
            p.fillRect(l.rect.adjusted(0, 0, 0, -2), Twips::Bgr(l.colour));   // a dark gap between lamps
    QFont font = ControlLook::SansFont(6.75);
    p.setFont(font);
    p.setPen(Twips::Bgr(CaptionGrey));
    for (const Caption& c : captions_)
        if (!c.text.isEmpty() && c.rect.intersects(event->rect()))
            p.drawText(c.rect.adjusted(-2, -2, 2, 2), int(c.align | Qt::AlignVCenter), c.text);
    // Drawn last so that the frame covers the lamps and captions beneath it.
    if (noticeShown_ && notice_.intersects(event->rect())) {
        p.fillRect(notice_, Twips::Bgr(NoticeBack));
        QFont bold = ControlLook::SansFont(8, true);
        bold.setPixelSize(noticePixels_);
        p.setFont(bold);
        p.setPen(Twips::Bgr(NoticeText));
        // Upwards, centred in the frame.
        p.save();
        p.translate(notice_.center().x() + 0.5, notice_.center().y() + 0.5);
        p.rotate(-90);
        // After the turn x runs up the meter, so width and height change places: a frame 20 wide
        // and 100 high gives a box from (-50, -10), 100 by 20.
        const QRect text(-notice_.height() / 2, -notice_.width() / 2, notice_.height(), notice_.width());
        p.drawText(text, Qt::AlignCenter, MeterLamps::NoLoadText);
        p.restore();
    }
}
