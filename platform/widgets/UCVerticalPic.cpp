#include "platform/widgets/UCVerticalPic.h"

#include "platform/widgets/Twips.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <cmath>

UCVerticalPic::UCVerticalPic(QWidget* parent) : PaintedControl(parent)
{
    resize(Twips::ToPixels(195), Twips::ToPixels(1455));
}

int UCVerticalPic::CaptionPixels(double twipsPerPixelY)
{
    return std::abs(int(std::nearbyint(-200.0 / twipsPerPixelY)));
}

void UCVerticalPic::InitPic(const QString& strName, bool valStatus)
{
    stripText_ = strName;
    SelectPic(valStatus);
}

void UCVerticalPic::SelectPic(bool valStatus)
{
    selected_ = valStatus;
    foreColor_ = valStatus ? 0x000000 : 0xA0A0A0;
    // The previous caption is replaced, never drawn over.
    captionShown_ = true;
    captionSize_ = size();
    Invalidate();
}

void UCVerticalPic::resizeEvent(QResizeEvent* event)
{
    PaintedControl::resizeEvent(event);
    // The surface is redrawn with its background only; the caption returns with the next
    // SelectPic or InitPic. (A hidden strip gets its resize only when shown: that is no new
    // size.)
    if (event->size() != captionSize_)
        captionShown_ = false;
}

void UCVerticalPic::Render(QPainter& p)
{
    // The tab: its left corners rounded over ten pixels (of the 13 x 93 picture, stretched),
    // black outside the rounding, the right edge straight.
    const QRectF r(rect());
    p.fillRect(r, Qt::black);
    const double rx = 10.0 * r.width() / 13.0;
    const double ry = 10.0 * r.height() / 93.0;
    QPainterPath tab;
    tab.moveTo(r.right() + 1, r.top());
    tab.lineTo(r.left() + rx, r.top());
    tab.quadTo(r.left(), r.top(), r.left(), r.top() + ry);
    tab.lineTo(r.left(), r.bottom() + 1 - ry);
    tab.quadTo(r.left(), r.bottom() + 1, r.left() + rx, r.bottom() + 1);
    tab.lineTo(r.right() + 1, r.bottom() + 1);
    tab.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(tab, selected_ ? QColor(250, 160, 28) : QColor(70, 70, 70));
    p.restore();
    if (!captionShown_ || stripText_.isEmpty())
        return;
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(CaptionPixels(Twips::PerPixel));
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(stripText_);
    // Written upward from the point that centres it on the strip's height, its top toward
    // the left edge.
    const double y = height() - (height() * 0.5 - w * 0.5);
    p.save();
    p.setFont(font);
    p.setPen(Twips::Bgr(foreColor_));
    p.translate(0, y);
    p.rotate(-90);
    p.drawText(QPointF(0, metrics.ascent()), stripText_);
    p.restore();
}

void UCVerticalPic::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    selected_ = !selected_;
    emit SelectedPic(selected_);
}
