#include "platform/widgets/UCCombo.h"

#include "platform/widgets/ClickArea.h"
#include "platform/widgets/Twips.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace {

constexpr double CaptionLeft = 60;        // twips
constexpr double CaptionRaise = 15;       // twips above the vertical centre (UCComboLabel)
constexpr int ArrowWidthPx = 17;
constexpr int ArrowHeightPx = 9;
constexpr double ArrowRightGap = 60;      // twips

} // namespace

ComboFieldBase::ComboFieldBase(bool arrow, QWidget* parent)
    : PaintedControl(parent), arrow_(arrow), font_(ControlLook::SansFont(8.25)), overlay_(new ClickArea(this))
{
    ControlLook::SetPointer(overlay_, ControlLook::PointerOwn);
    connect(overlay_, &ClickArea::clicked, this, [this] {
        if (myEnable)
            emit Click();
    });
    captionPos_ = {CaptionLeft / Twips::PerPixel, 30 / Twips::PerPixel};
    if (arrow_)
        arrowRect_ = QRectF(Twips::ToPixels(1500), Twips::ToPixels(60), ArrowWidthPx, ArrowHeightPx);
}

QSizeF ComboFieldBase::CaptionSize() const
{
    const QFontMetricsF m(font_);
    return {m.horizontalAdvance(caption_), m.height()};
}

void ComboFieldBase::Initialize(const QString& tCaption, int16_t tFontSize, const QString& ttoolTip,
                                uint32_t tBackColor, uint32_t tForeColor, bool tEnable, double tHeight, double tWidth)
{
    overlay_->setGeometry(rect());
    overlay_->raise();
    toolTip_ = ttoolTip;
    eEnabled(tEnable);
    myCenter_ = 0;
    const double raise = arrow_ ? CaptionRaise * myCenter_ : CaptionRaise;
    captionPos_ = {CaptionLeft / Twips::PerPixel, (height() - CaptionSize().height()) / 2 - raise / Twips::PerPixel};
    foreColor_ = tForeColor;
    font_ = ControlLook::SansFont(tFontSize);
    cCaption(tCaption);
    backColor_ = tBackColor;
    resize(Twips::ToPixels(tWidth), Twips::ToPixels(tHeight));
    overlay_->setGeometry(rect());
    ShowToolTip();
    Invalidate();
}

void ComboFieldBase::cCaption(const QString& tCaption)
{
    caption_ = tCaption;
    MyCaption = tCaption;
    ShowToolTip();
    Invalidate();
}

double ComboFieldBase::CaptionRoom() const
{
    // from the width itself: a hidden field gets its resize event only when it shows
    return std::max(0.0, width() - captionPos_.x());
}

bool ComboFieldBase::CaptionCut() const
{
    return CaptionSize().width() > CaptionRoom();
}

void ComboFieldBase::ShowToolTip()
{
    // a caption the field cuts is read whole in the tool tip, above the field's own tip
    QString tip = toolTip_;
    if (CaptionCut())
        tip = toolTip_.isEmpty() ? caption_ : caption_ + QLatin1Char('\n') + toolTip_;
    ControlLook::SetPlainToolTip(overlay_, tip);
}

void ComboFieldBase::eEnabled(bool tEnable)
{
    // The caption keeps its colour in both programs: only the clicks go (the field itself stays
    // enabled, so Render draws it as before).
    myEnable = tEnable;
    overlay_->setEnabled(tEnable);
    ControlLook::SetPointer(overlay_, tEnable ? ControlLook::PointerOwn : ControlLook::PointerDefault);
}

void ComboFieldBase::Arrange()
{
    overlay_->setGeometry(rect());
    const double raise = (arrow_ ? CaptionRaise * myCenter_ : CaptionRaise) / Twips::PerPixel;
    captionPos_ = {CaptionLeft / Twips::PerPixel, (height() - CaptionSize().height()) / 2 - raise};
    if (arrow_)
        arrowRect_ = QRectF(width() - ArrowWidthPx - Twips::ToPixels(ArrowRightGap), (height() - ArrowHeightPx) / 2.0,
                            ArrowWidthPx, ArrowHeightPx);
    ShowToolTip();
    Invalidate();
}

void ComboFieldBase::resizeEvent(QResizeEvent* event)
{
    PaintedControl::resizeEvent(event);
    Arrange();
}

void ComboFieldBase::Render(QPainter& p)
{
    // eEnabled leaves the look alone; a field in a disabled frame (a locked block) is out of
    // reach and looks it: its rim, arrow and caption sink as the buttons beside it do.
    const bool reachable = isEnabled();
    const auto shade = [reachable](uint32_t bgr) { return reachable ? bgr : ControlLook::Dimmed(bgr); };
    p.fillRect(rect(), Twips::Bgr(backColor_));
    ControlLook::PaintRoundedBody(p, QRectF(rect()), 0x000000, shade(0x848182));
    if (arrow_) {
        // A grey triangle pointing down.
        const QRectF a = arrowRect_;
        const QPointF tri[3] = {a.topLeft(), a.topRight(), QPointF(a.center().x(), a.bottom())};
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Twips::Bgr(shade(0x808080)));
        p.drawPolygon(tri, 3);
        p.restore();
    }
    p.setFont(font_);
    p.setPen(Twips::Bgr(reachable ? foreColor_ : ControlLook::DisabledText));
    // The caption stands in front of the arrow and is never shortened: a long one runs on past
    // the arrow's place to the field's edge, where the field cuts it.
    p.drawText(QRectF(captionPos_, CaptionSize()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

UCCombo::UCCombo(QWidget* parent) : ComboFieldBase(true, parent)
{
    resize(Twips::ToPixels(2265), Twips::ToPixels(255));
}

void UCCombo::MousePointer(int16_t mpointer)
{
    ControlLook::SetPointer(Overlay(), mpointer);
}

bool UCCombo::Center(int tCenter)
{
    // 15 x tCenter must fit a 16-bit twip value.
    if (tCenter < -2184 || tCenter > 2184)
        return false;
    myCenter_ = int16_t(tCenter);
    Arrange();
    return true;
}

UCComboLabel::UCComboLabel(QWidget* parent) : ComboFieldBase(false, parent)
{
    resize(Twips::ToPixels(2910), Twips::ToPixels(270));
}
