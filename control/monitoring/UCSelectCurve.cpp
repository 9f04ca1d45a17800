#include "control/monitoring/UCSelectCurve.h"

#include "platform/widgets/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int Height = 24;
constexpr int Box = 12;

} // namespace

UCSelectCurve::UCSelectCurve(QWidget* parent) : PaintedControl(parent)
{
    resize(Twips::ToPixels(4545), Height);
    ControlLook::SetPointer(this, ControlLook::PointerOwn);
}

void UCSelectCurve::Inizialize(const QString& title, const QString& unit, uint32_t colour, uint32_t backColour,
                               bool checked, int width)
{
    title_ = title;
    unit_ = unit;
    colour_ = colour;
    back_ = backColour;
    checked_ = checked;
    low_ = mid_ = high_ = QStringLiteral("--");
    resize(Twips::ToPixels(width), Height);
    Invalidate();
}

void UCSelectCurve::setCheckBox(bool checked)
{
    if (checked_ == checked)
        return;
    checked_ = checked;
    Invalidate();
}

void UCSelectCurve::ShowValue(const QString& low, const QString& mid, const QString& high)
{
    if (low == low_ && mid == mid_ && high == high_)
        return;
    low_ = low;
    mid_ = mid;
    high_ = high;
    Invalidate();
}

QRect UCSelectCurve::CheckArea() const
{
    return QRect(4, (height() - Box) / 2, Box, Box);
}

void UCSelectCurve::Render(QPainter& p)
{
    const QColor colour = Twips::Bgr(colour_);
    p.fillRect(rect(), Twips::Bgr(back_));
    p.setPen(colour);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect box = CheckArea();
    p.fillRect(box, checked_ ? colour : Twips::Bgr(back_));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setFont(ControlLook::SansFont(8.25, true));
    const int w = width();
    // Name and unit on the left, the three read-outs in fixed columns on the right.
    p.drawText(QRect(box.right() + 6, 0, int(w * 0.42), height()), Qt::AlignVCenter | Qt::AlignLeft, title_);
    p.setFont(ControlLook::SansFont(8.25));
    p.drawText(QRect(int(w * 0.47), 0, int(w * 0.14), height()), Qt::AlignVCenter | Qt::AlignLeft, unit_);
    const int column = int(w * 0.13);
    const int first = w - 3 * column - 4;
    const QString values[3] = {low_, mid_, high_};
    for (int i = 0; i < 3; ++i)
        p.drawText(QRect(first + i * column, 0, column, height()), Qt::AlignVCenter | Qt::AlignRight, values[i]);
}

void UCSelectCurve::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The check box and a margin around it toggle; the rest of the selector selects.
    if (event->position().x() <= CheckArea().right() + 4) {
        checked_ = !checked_;
        Invalidate();
        emit CheckClick(checked_);
    } else {
        emit SelectClick();
    }
}
