#include "equalizer/widgets/UCBarMeterHCtrl.h"

#include "equalizer/support/ModAEQDesign.h"
#include "platform/widgets/DibImage.h"
#include "platform/widgets/Twips.h"

#include <QPainter>

UCBarMeterHCtrl::UCBarMeterHCtrl(QWidget* parent) : PaintedControl(parent)
{
    resize(Twips::ToPixels(60), Twips::ToPixels(3600));
}

void UCBarMeterHCtrl::resizeEvent(QResizeEvent* event)
{
    PaintedControl::resizeEvent(event);
    // A bar 20 pixels high or less is never laid out.
    if (height() <= 20)
        return;
    if (width() < Twips::ToPixels(30)) {
        resize(Twips::ToPixels(30), height());
        return;
    }
    layout_ = LayoutBarMeter(height());
    printMeter(-61);
}

void UCBarMeterHCtrl::printMeter(float valdB)
{
    // Before its first layout the bar has no rows and shows nothing.
    if (layout_.nRows <= 0)
        return;
    ModAEQDesign::InitDibPalette(7, layout_.nRows);
    bitmap_.Make(7, layout_.nRows);
    FillMeter(bitmap_, layout_, valdB);
    Invalidate();
}

void UCBarMeterHCtrl::Render(QPainter& p)
{
    p.fillRect(rect(), Twips::Bgr(0x805739));
    p.drawImage(0, 0, DibImage(bitmap_, ModAEQDesign::DibInfo.palette));
}
