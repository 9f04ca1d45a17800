/*
 * Keeps a button's face in a bitmap and takes its clicks through a child widget laid over it.
 * Inizialize, PrintBtn and eCaption store the new state and call Redraw, which rebuilds the
 * bitmap; Render then only copies it and writes the caption on top. A click is passed on as a
 * signal and leaves myActived_ as it was.
 */
#include "equalizer/widgets/UCStateButtonCtrl.h"

#include "equalizer/support/ModAEQDesign.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/FitText.h"
#include "platform/widgets/DibImage.h"
#include "platform/widgets/Twips.h"

#include <QPainter>
#include <algorithm>

UCStateButtonCtrl::UCStateButtonCtrl(QWidget* parent) : PaintedControl(parent), overlay_(new ClickArea(this))
{
    ControlLook::SetPointer(overlay_, ControlLook::PointerOwn);
    connect(overlay_, &ClickArea::clicked, this, &UCStateButtonCtrl::Click);
    resize(Twips::ToPixels(1260), Twips::ToPixels(510));
}

void UCStateButtonCtrl::Inizialize(int16_t tFontSize, int16_t tActived, const QString& tlabel, const QString& ttoolTip,
                                   uint32_t tLabelColor, double tHeight, double tWidth)
{
    myFontSize_ = tFontSize;
    caption_ = tlabel;
    labelColor_ = tLabelColor;
    ToolTip(ttoolTip);
    myActived_ = tActived;
    resize(Twips::ToPixels(tWidth), Twips::ToPixels(tHeight));
    Redraw();
}

void UCStateButtonCtrl::ToolTip(const QString& ttoolTip)
{
    ControlLook::SetPlainToolTip(overlay_, ttoolTip);
}

void UCStateButtonCtrl::PrintBtn(int16_t tActived, const QString& tlabel)
{
    myActived_ = tActived;
    caption_ = tlabel;
    Redraw();
}

void UCStateButtonCtrl::eCaption(const QString& tlabel)
{
    caption_ = tlabel;
    Redraw();
}

void UCStateButtonCtrl::Enabled(bool tEnabled)
{
    // Only the overlay is switched off: clicks stop, but the face and caption look the same.
    overlay_->setEnabled(tEnabled);
}

void UCStateButtonCtrl::resizeEvent(QResizeEvent* event)
{
    PaintedControl::resizeEvent(event);
    Redraw();
}

void UCStateButtonCtrl::Redraw()
{
    if (width() <= 0 || height() <= 0)
        return;
    // Built for at least 15 x 15 units and cut off at the control's edge.
    const int32_t nRows = EvenRows(std::max(height(), 15));
    const int32_t lastCol = LastColumn(std::max(width(), 15));
    overlay_->setGeometry(0, 0, lastCol, nRows);
    overlay_->raise();
    // The raised size is stored, so a font size of 0 becomes 8 for both Render and FontSize().
    myFontSize_ = std::max<int16_t>(myFontSize_, 8);
    ModAEQDesign::InitDibPalette(lastCol, nRows);
    bitmap_.Make(lastCol, nRows);
    // Only 1 counts as active; other values, such as 2 or -1, give the inactive face.
    FillButton(bitmap_, myActived_ == 1);
    Invalidate();
}

void UCStateButtonCtrl::Render(QPainter& p)
{
    p.fillRect(rect(), Twips::Bgr(0x141414));
    p.drawImage(0, 0, DibImage(bitmap_, ModAEQDesign::DibInfo.palette));
    // The caption is centred on the face.
    p.setFont(ControlLook::SansFont(myFontSize_, true));
    p.setPen(Twips::Bgr(labelColor_));
    // Centred on the bitmap, not the control, so in a control narrower than 15 the caption is cut
    // off along with the face.
    FitText::PaintCaption(p, QRectF(0, 0, bitmap_.LastCol, bitmap_.nRows), caption_);
}
