#include "platform/widgets/UCButton.h"

#include "platform/controls/ButtonLook.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/FitText.h"
#include "platform/widgets/Twips.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr uint32_t ActiveColor = 0x1CA0FA;
// The caption of a disabled button in the control program (and of any button in a disabled frame).
constexpr uint32_t DisabledCaption = 0x404040;

} // namespace

PushButtonBase::PushButtonBase(QWidget* parent)
    : PaintedControl(parent), font_(ControlLook::SansFont(8.25, true)), overlay_(new ClickArea(this))
{
    resize(Twips::ToPixels(1005), Twips::ToPixels(360));
    overlay_->setGeometry(rect());
    ControlLook::SetPointer(overlay_, ControlLook::PointerOwn);
    // A disabled overlay takes no clicks in the first place.
    connect(overlay_, &ClickArea::clicked, this, [this] {
        if (myEnable)
            emit Click();
    });
}

QSizeF PushButtonBase::CaptionSize() const
{
    const QFontMetricsF m(font_);
    return {m.horizontalAdvance(caption_), m.height()};
}

void PushButtonBase::CentreCaption(bool horizontal, bool vertical)
{
    const QSizeF c = CaptionSize();
    if (horizontal)
        captionPos_.setX((width() - c.width()) / 2);
    if (vertical)
        captionPos_.setY((height() - c.height()) / 2);
    Invalidate();
}

void PushButtonBase::Initialize(const QString& tCaption, int16_t tFontSize, const QString& ttoolTip, int16_t tStatus,
                                uint32_t tBackColor, uint32_t tForeColor, bool tEnable, double tHeight, double tWidth)
{
    overlay_->setGeometry(rect());
    overlay_->raise();
    ControlLook::SetPlainToolTip(overlay_, ttoolTip);
    eEnabled(tEnable);
    font_ = ControlLook::SansFont(tFontSize, true);
    // Centred for the new font before the caption changes; the status then centres the
    // new text across.
    CentreCaption(true, true);
    foreColor_ = tForeColor;
    eStatus(tStatus, tCaption);
    backColor_ = tBackColor;
    resize(Twips::ToPixels(tWidth), Twips::ToPixels(tHeight));
    overlay_->setGeometry(rect());
    Invalidate();
}

void PushButtonBase::cCaption(const QString& tCaption)
{
    caption_ = tCaption;
    MyCaption = tCaption;
    Invalidate();
}

void PushButtonBase::eEnabled(bool tEnable)
{
    myEnable = tEnable;
    overlay_->setEnabled(tEnable);
    ControlLook::SetPointer(overlay_, tEnable ? ControlLook::PointerOwn : ControlLook::PointerDefault);
    if (ButtonLook::ControlProgramBuild) {
        foreColor_ = tEnable ? 0x000000 : DisabledCaption;
        setEnabled(tEnable);
    }
    Invalidate();
}

void PushButtonBase::eStatus(int16_t tStatus, const QString& tCaption)
{
    myStatus = tStatus;
    ApplyStatus(tStatus);
    caption_ = tCaption;
    MyCaption = tCaption;
    CentreCaption(true, false);
}

void PushButtonBase::TakeKeys()
{
    setFocusPolicy(Qt::TabFocus);
}

void PushButtonBase::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
        PaintedControl::keyPressEvent(event);
        return;
    }
    if (myEnable)
        emit Click();
}

void PushButtonBase::focusInEvent(QFocusEvent* event)
{
    PaintedControl::focusInEvent(event);
    Invalidate();
}

void PushButtonBase::focusOutEvent(QFocusEvent* event)
{
    PaintedControl::focusOutEvent(event);
    Invalidate();
}

void PushButtonBase::resizeEvent(QResizeEvent* event)
{
    PaintedControl::resizeEvent(event);
    overlay_->setGeometry(rect());
    CentreCaption(true, true);
}

void PushButtonBase::Render(QPainter& p)
{
    // The body always shows the status; a button out of reach (disabled by itself or by the
    // locked frame it stands in) greys only its caption.
    p.fillRect(rect(), Twips::Bgr(backColor_));
    ControlLook::PaintRoundedBody(p, QRectF(rect()), fill_, border_);
    p.setFont(font_);
    p.setPen(Twips::Bgr(isEnabled() ? foreColor_ : DisabledCaption));
    const QSizeF c = CaptionSize();
    // A caption wider than the button is shortened rather than centred past both edges.
    QRectF box(captionPos_, c);
    if (c.width() > width())
        box = QRectF(1, captionPos_.y(), std::max(0, width() - 2), c.height());
    FitText::PaintCaption(p, box, caption_);
    // The keyboard's focus: the body's edge drawn again in the active colour, clear of the caption.
    if (hasFocus()) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Twips::Bgr(ActiveColor), 1.5));
        p.setBrush(Qt::NoBrush);
        const QRectF edge = QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25);
        const double radius = std::min(5.0, std::min(edge.width(), edge.height()) / 4.0);
        p.drawRoundedRect(edge, radius, radius);
        p.restore();
    }
}

UCButton::UCButton(QWidget* parent) : PushButtonBase(parent)
{
    ApplyStatus(0);
}

void UCButton::myWait(int16_t tMousePointer)
{
    ControlLook::SetPointer(Overlay(), tMousePointer);
}

void UCButton::ApplyStatus(int16_t status)
{
    fill_ = status == 1 ? ActiveColor : 0x646464;
    border_ = status == 1 ? ActiveColor : 0x836352;
}

UCButtonPage::UCButtonPage(QWidget* parent) : PushButtonBase(parent)
{
    resize(Twips::ToPixels(2130), Twips::ToPixels(945));
    fill_ = 0x000000;
    border_ = 0xC0C0C0;
    foreColor_ = 0xC0C0C0;
    ControlLook::SetPlainToolTip(Overlay(), QStringLiteral("Polarity"));
}

void UCButtonPage::ApplyStatus(int16_t status)
{
    // The caption follows the status here, whatever colour Initialize gave it.
    border_ = status == 1 ? ActiveColor : 0x808080;
    foreColor_ = border_;
}
