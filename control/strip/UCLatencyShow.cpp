/*
 * Draws a row of latency cells, each a lamp, a text box and a name, and signals a click on a text
 * box. cells_ supplies the layout and visibility, while texts and lamp states are kept here by
 * cell index. The changing methods store their values and then call Invalidate, and Render draws
 * from the stored state.
 */
#include "control/strip/UCLatencyShow.h"

#include "platform/widgets/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double Height = 840;
constexpr double LampTop = 30, LampHeight = 150;
constexpr double TextTop = 240, TextHeight = 255;
constexpr double NameTop = 540, NameHeight = 255;
constexpr uint32_t LitColour = 0x1CA0FA, UnlitFill = 0x646464, UnlitBorder = 0x836352;

} // namespace

UCLatencyShow::UCLatencyShow(QWidget* parent) : PaintedControl(parent)
{
    setCursor(Qt::PointingHandCursor);
    Inizialize(8, 0);
}

void UCLatencyShow::Inizialize(int n, int side)
{
    cells_.Inizialize(n, side);
    resize(Twips::ToPixels(cells_.width), Twips::ToPixels(Height));
    Invalidate();
}

// An index outside the cells is ignored. State 1 lights the lamp and any other value leaves it
// unlit; a hidden cell still stores its text and state for when it is shown.
void UCLatencyShow::SetLatency(int index, const QString& text, int state)
{
    if (index < 0 || index >= LatencyCells::Cells)
        return;
    texts_[size_t(index)] = text;
    lit_[size_t(index)] = state == 1;
    Invalidate();
}

void UCLatencyShow::showSingleLatency(int index, bool visible)
{
    cells_.showSingleLatency(index, visible);
    Invalidate();
}

// Render and the click test share this rectangle, so the clickable area is the drawn text box, not
// the lamp or the name.
QRect UCLatencyShow::TextRect(int index) const
{
    return Twips::Rect(cells_.left[size_t(index)], TextTop, cells_.cellWidth, TextHeight);
}

void UCLatencyShow::Render(QPainter& p)
{
    p.fillRect(rect(), Twips::Bgr(0x1E1E1E));
    p.setRenderHint(QPainter::Antialiasing);
    QFont text = ControlLook::SansFont(cells_.textPoints);
    QFont name = ControlLook::SansFont(7.5, true);
    for (int i = 0; i < LatencyCells::Cells; ++i) {
        if (!cells_.shown[size_t(i)])
            continue;
        const double left = cells_.left[size_t(i)];
        ControlLook::PaintRoundedBody(p, QRectF(Twips::Rect(left, LampTop, cells_.cellWidth, LampHeight)).adjusted(0.5, 0.5, -0.5, -0.5),
                                      lit_[size_t(i)] ? LitColour : UnlitFill, lit_[size_t(i)] ? LitColour : UnlitBorder);
        const QRect textBox = TextRect(i);
        p.setPen(Qt::NoPen);
        p.setBrush(Twips::Bgr(0x141414));
        p.drawRect(textBox);
        p.setPen(Qt::white);
        p.setFont(text);
        p.drawText(textBox, Qt::AlignCenter, texts_[size_t(i)]);
        p.setPen(Twips::Bgr(0xC0C0C0));
        p.setFont(name);
        p.drawText(Twips::Rect(left, NameTop, cells_.cellWidth, NameHeight), Qt::AlignCenter, cells_.names[size_t(i)]);
    }
}

void UCLatencyShow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Hidden cells are skipped, since their rectangles can still be computed and would otherwise
    // take clicks.
    for (int i = 0; i < LatencyCells::Cells; ++i)
        if (cells_.shown[size_t(i)] && TextRect(i).contains(event->position().toPoint()))
            emit LatencyClick(i);
}
