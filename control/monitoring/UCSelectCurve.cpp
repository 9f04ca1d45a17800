/*
 * Draws one selector strip and turns left clicks on it into two signals. The owner pushes in the
 * title, colours, check state and read-outs; each setter stores them and calls Invalidate, and
 * Render paints from the stored fields. CheckArea serves both the painting and the mouse handling,
 * so the drawn box and the part that reacts move together.
 */
#include "control/monitoring/UCSelectCurve.h"

#include "platform/widgets/Twips.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int Height = 24;
constexpr int Box = 12;

} // namespace

UCSelectCurve::UCSelectCurve(QWidget* parent) : PaintedControl(parent)
{
    resize(Twips::ToPixels(4545), Height);
    ControlLook::SetPointer(this, ControlLook::PointerOwn);
}

// Puts the read-outs back to "--" and takes the check state without emitting CheckClick. The width
// is in twips; the height stays fixed.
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

// Emits nothing: CheckClick reports clicks only, so an owner can set the box from its own handler
// without starting a loop.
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
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's size, so
    // without the -1 the right and bottom edges would be clipped.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect box = CheckArea();
    p.fillRect(box, checked_ ? colour : Twips::Bgr(back_));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    // Name, unit and the three read-outs in columns measured on the widest texts they take, so
    // that long names, "[ Vrms ]" and values such as "9999.99" never run into each other.
    const QFont nameFont = ControlLook::SansFont(8.25, true);
    const QFont valueFont = ControlLook::SansFont(8.25);
    const int nameWidth = QFontMetrics(nameFont).horizontalAdvance(QStringLiteral("Output Level CH4")) + 8;
    const int unitWidth = QFontMetrics(valueFont).horizontalAdvance(QStringLiteral("[ Vrms ]")) + 6;
    const int nameLeft = box.right() + 6;
    const int valuesLeft = nameLeft + nameWidth + unitWidth;
    const int column = std::max(1, (width() - 4 - valuesLeft) / 3);
    p.setFont(nameFont);
    p.drawText(QRect(nameLeft, 0, nameWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, title_);
    p.setFont(valueFont);
    p.drawText(QRect(nameLeft + nameWidth, 0, unitWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, unit_);
    const QString values[3] = {low_, mid_, high_};
    for (int i = 0; i < 3; ++i)
        p.drawText(QRect(valuesLeft + i * column, 0, column, height()), Qt::AlignVCenter | Qt::AlignRight, values[i]);
}

void UCSelectCurve::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The check box and a margin around it toggle; the rest of the selector selects.
    if (event->position().x() <= CheckArea().right() + 4) {
        // The box spans x 4 to 15, so the toggling zone ends at x 19, over the full height. The
        // state changes before the signal, so a slot that asks Checked() gets the new one.
        checked_ = !checked_;
        Invalidate();
        emit CheckClick(checked_);
    } else {
        emit SelectClick();
    }
}
