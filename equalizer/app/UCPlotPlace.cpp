/*
 * Paints an empty plot area labelled with its family and its number counted from 1, so index 0
 * shows as 1.
 */
#include "equalizer/app/UCPlotPlace.h"

#include "platform/widgets/Twips.h"

#include <QPainter>

PlotPlace::PlotPlace(const QString& family, int index, QWidget* parent) : QFrame(parent), family_(family), index_(index) {}

void PlotPlace::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Twips::Bgr(0x0C0C0C));
    p.setPen(Twips::Bgr(0x404040));
    // Qt draws the outline one pixel beyond the rectangle's right and bottom.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Twips::Bgr(0x606060));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1 %2").arg(family_).arg(index_ + 1));
}
