/*
 * Joins a numeric field and two arrow areas around two separate numbers: valText, which the field
 * shows, and the counter in stepper_. An arrow steps only the counter and emits UpDownClick; the
 * field keeps its text until the host answers with Text or SetValues. Draw rebuilds the bitmap and
 * places the child widgets over it, and it also runs whenever the stepper's pressed look changes,
 * since the arrows are part of the bitmap.
 */
#include "equalizer/widgets/UCUpDownTextCtrl.h"

#include "equalizer/support/ModAEQDesign.h"
#include "equalizer/widgets/UCShapeText.h"
#include "platform/NumberText.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/DibImage.h"
#include "platform/widgets/Twips.h"

#include <QPainter>
#include <algorithm>

UCUpDownTextCtrl::UCUpDownTextCtrl(QWidget* parent, std::unique_ptr<RepeatTimer> timer)
    : PaintedControl(parent), stepper_(std::move(timer)), field_(new ShapeTextField(this))
{
    // Built from the number in valText, so the text brought back may be written differently from
    // the string last passed to Text.
    field_->remembered = [this] { return NumberText::Format(valText); };
    field_->filtering = [this] { return stepper_.UpDownEnabled; };
    connect(field_, &ShapeTextField::KeyPress, this, &UCUpDownTextCtrl::KeyPress);
    for (int i = 0; i < 2; ++i) {
        auto* area = new ClickArea(this);
        // The index doubles as the stepper's half: 0 steps down, 1 steps up.
        connect(area, &ClickArea::pressed, this, [this, i] {
            if (!stepper_.UpDownEnabled)
                return;
            stepper_.Press(i);
        });
        connect(area, &ClickArea::released, this, [this] {
            if (stepper_.UpDownEnabled)
                stepper_.Release();
        });
        arrows_[size_t(i)] = area;
    }
    stepper_.UpDownClick = [this](int16_t half, int16_t value) { emit UpDownClick(half, value); };
    stepper_.Changed = [this] { Draw(); };
    resize(Twips::ToPixels(5625), Twips::ToPixels(2280));
}

void UCUpDownTextCtrl::Inizialize(int16_t tFontSize, double tText, bool tDecimal, double tHeight, double tWidth,
                                  int16_t tUpDownMin, int16_t tUpDownMax, int16_t tUpDownVal, bool tEnabled)
{
    myFontSize_ = tFontSize;
    valText = tText;
    field_->DecimalEnabled = tDecimal;
    stepper_.SetRange(tUpDownMin, tUpDownMax, tUpDownVal);
    stepper_.UpDownEnabled = tEnabled;
    for (ClickArea* a : arrows_)
        ControlLook::SetPointer(a, tEnabled ? ControlLook::PointerOwn : ControlLook::PointerDefault);
    field_->setReadOnly(!tEnabled);
    field_->setText(NumberText::Format(tText));
    resize(Twips::ToPixels(tWidth), Twips::ToPixels(tHeight));
    Draw();
}

void UCUpDownTextCtrl::ShowValue()
{
    field_->setText(stepper_.UpDownEnabled ? NumberText::Format(valText) : QStringLiteral("--"));
}

bool UCUpDownTextCtrl::Text(const QString& tText)
{
    // While disabled, tText is neither parsed nor stored, so a true result doesn't prove that
    // valText changed.
    if (!stepper_.UpDownEnabled) {
        field_->setText(QStringLiteral("--"));
        return true;
    }
    bool ok = false;
    const double v = NumberText::Parse(tText, &ok);
    if (!ok)
        return false;
    valText = v;
    // Shows the accepted string as given instead of formatting the number anew.
    field_->setText(tText);
    field_->update();
    return true;
}

void UCUpDownTextCtrl::Enabled(bool tEnabled)
{
    stepper_.UpDownEnabled = tEnabled;
    for (ClickArea* a : arrows_)
        ControlLook::SetPointer(a, tEnabled ? ControlLook::PointerOwn : ControlLook::PointerDefault);
    field_->setReadOnly(!tEnabled);
    ShowValue();
}

bool UCUpDownTextCtrl::SetValues(int16_t tUpDownVal, const QString& tText)
{
    stepper_.UpDownVal = tUpDownVal;
    bool ok = false;
    const double v = NumberText::Parse(tText, &ok);
    if (!ok)
        return false;
    // Stored while disabled too, when ShowValue displays "--"; Enabled(true) then brings this
    // number up.
    valText = v;
    ShowValue();
    return true;
}

void UCUpDownTextCtrl::resizeEvent(QResizeEvent* event)
{
    PaintedControl::resizeEvent(event);
    Draw();
}

void UCUpDownTextCtrl::Draw()
{
    if (width() <= 0 || height() <= 0)
        return;
    // Starts from a new body on each call, so the arrows must be drawn after it. The layout
    // depends on the bitmap's size and the corrected font size, so both have to be settled first.
    MakeFieldBody(bitmap_, width(), height());
    myFontSize_ = std::max<int16_t>(myFontSize_, 8);
    field_->setFont(ControlLook::SansFont(myFontSize_));
    layout_ = LayoutUpDownText(bitmap_.LastCol, bitmap_.nRows, myFontSize_);
    field_->setGeometry(QRectF(layout_.fieldLeft, layout_.fieldTop, layout_.fieldWidth, layout_.fieldHeight).toRect());
    DrawUpDownArrows(bitmap_, layout_, stepper_.Lit() == 0, stepper_.Lit() == 1);
    const int areaHeight = layout_.y2 - layout_.y1;
    // setGeometry takes a width, not a right edge: with e1 at 40 the area starts at 1, is 39 wide
    // and covers columns 1 to 39.
    arrows_[0]->setGeometry(1, layout_.y1, layout_.e1 - 1, areaHeight);
    arrows_[1]->setGeometry(layout_.s2, layout_.y1, layout_.e2 - layout_.s2, areaHeight);
    Invalidate();
}

void UCUpDownTextCtrl::Render(QPainter& p)
{
    p.fillRect(rect(), Twips::Bgr(0x141414));
    p.drawImage(0, 0, DibImage(bitmap_, ModAEQDesign::DibInfo.palette));
}
