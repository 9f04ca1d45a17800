/*
 * Provides the equalizer's numeric entry fields: a line edit that filters its keys, inside a
 * control that paints the body around it. The base class keeps the remembered text in valText,
 * passes the edit's KeyPress on and calls Layout after each size change or Inizialize; the two
 * controls differ in how they lay out and paint. UCShapeText reckons in twips and paints its body
 * directly, while UCShapeTextCtrl reckons in pixels and shows a bitmap built in Layout.
 */
#include "equalizer/widgets/UCShapeText.h"

#include "equalizer/support/ModAEQDesign.h"
#include "equalizer/widgets/NumericKeys.h"
#include "platform/widgets/DibImage.h"
#include "platform/widgets/Twips.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

ShapeTextField::ShapeTextField(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setContextMenuPolicy(Qt::NoContextMenu);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Twips::Bgr(0xC0C0C0));
    setPalette(pal);
}

void ShapeTextField::keyPressEvent(QKeyEvent* event)
{
    const QChar key = ControlLook::TypedKey(event);
    // Keys without a character go straight to the line edit, as do all keys while the filtering
    // callback says no. Without a callback the filter is on.
    if (key.isNull() || (filtering && !filtering())) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const NumericKeys::Outcome outcome = NumericKeys::ShapeTextKey(key, DecimalEnabled);
    switch (outcome.action) {
    case NumericKeys::Action::Pass:
        QLineEdit::keyPressEvent(event);
        return;
    case NumericKeys::Action::Replace:
        insert(QString(outcome.key));
        return;
    case NumericKeys::Action::Enter:
        // Listeners get the text before the line edit handles Enter itself, which it still does,
        // so its own Enter signals keep working.
        emit KeyPress(text().trimmed());
        QLineEdit::keyPressEvent(event);
        return;
    case NumericKeys::Action::Restore:
    case NumericKeys::Action::Warn: {
        // Sent before the remembered text is fetched, so a directly connected slot that sets a new
        // text decides what is brought back.
        emit KeyPress(QString(key));
        // The wrong key brings back the remembered text, the caret after its first
        // character. With nothing remembered the key is dropped.
        const QString back = remembered ? remembered() : QString();
        if (back.size() >= 2) {
            setText(back);
            setCursorPosition(1);
        } else if (back.size() == 1) {
            insert(back);
        }
        return;
    }
    }
}

ShapeTextBase::ShapeTextBase(QWidget* parent, double designWidth, double designHeight)
    : PaintedControl(parent), field_(new ShapeTextField(this))
{
    // Reads valText at the time of the call, so later changes are seen. Typing doesn't alter it; a
    // host that accepts an entry has to store it through Text.
    field_->remembered = [this] { return valText; };
    connect(field_, &ShapeTextField::KeyPress, this, &ShapeTextBase::KeyPress);
    // The widget is still hidden here, so Qt holds the resize event back until it is shown, when
    // the derived class's Layout exists.
    resize(Twips::ToPixels(designWidth), Twips::ToPixels(designHeight));
}

void ShapeTextBase::Inizialize(int16_t tFontSize, const QString& tText, bool tDecimal, double tHeight, double tWidth)
{
    myFontSize_ = tFontSize;
    field_->setText(tText);
    valText = tText;
    field_->DecimalEnabled = tDecimal;
    resize(Twips::ToPixels(tWidth), Twips::ToPixels(tHeight));
    // Needed besides the resize, which brings no event when the size stays the same and a late one
    // while hidden; the new font size would not be applied.
    Layout();
}

void ShapeTextBase::Text(const QString& tText)
{
    valText = tText;
    field_->setText(tText);
    field_->update();
}

void ShapeTextBase::resizeEvent(QResizeEvent* event)
{
    PaintedControl::resizeEvent(event);
    Layout();
}

UCShapeText::UCShapeText(QWidget* parent) : ShapeTextBase(parent, 1155, 315)
{
}

// All three colour groups get the same colours, so the look follows tEnable alone and not focus or
// Qt's own greying.
void UCShapeText::Enabled(bool tEnable)
{
    QPalette pal = field_->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Text, Twips::Bgr(tEnable ? 0xC0C0C0 : 0x808080));
        pal.setColor(group, QPalette::Base, Qt::black);
    }
    field_->setPalette(pal);
    setEnabled(tEnable);
}

void UCShapeText::Layout()
{
    if (sizing_)
        return;
    // At least 150 x 150 twips.
    const int minimum = Twips::ToPixels(150);
    if (height() < minimum || width() < minimum) {
        // The resize can call Layout again through resizeEvent; the flag makes that inner call
        // return, and this one goes on with the corrected size.
        sizing_ = true;
        resize(std::max(width(), minimum), std::max(height(), minimum));
        sizing_ = false;
    }
    myFontSize_ = std::max<int16_t>(myFontSize_, 8);
    field_->setFont(ControlLook::SansFont(myFontSize_));
    // The twip form of FieldHeight: at 15 twips a pixel, size 8 gives 195 / 15 = 13 pixels and
    // size 9 gives 210 / 15 = 14.
    const double fieldHeight = myFontSize_ == 8 ? 195 : 30.0 * (myFontSize_ - 8) + 180;
    const double w = Twips::FromPixels(width());
    const double h = Twips::FromPixels(height());
    field_->setGeometry(Twips::Rect(30, h / 2 - fieldHeight / 2, w - 60, fieldHeight));
    Invalidate();
}

void UCShapeText::Render(QPainter& p)
{
    p.fillRect(rect(), Twips::Bgr(0x141414));
    ControlLook::PaintRoundedBody(p, QRectF(rect()), 0x000000, 0x808080);
}

UCShapeTextCtrl::UCShapeTextCtrl(QWidget* parent) : ShapeTextBase(parent, 5895, 1905)
{
}

// Disables only the line edit and gives its disabled state the normal colours, so the field looks
// the same but takes no input.
void UCShapeTextCtrl::Enabled(bool tEnable)
{
    field_->setEnabled(tEnable);
    QPalette pal = field_->palette();
    pal.setColor(QPalette::Disabled, QPalette::Text, Twips::Bgr(0xC0C0C0));
    pal.setColor(QPalette::Disabled, QPalette::Base, Qt::black);
    field_->setPalette(pal);
}

void UCShapeTextCtrl::Layout()
{
    if (width() <= 0 || height() <= 0)
        return;
    MakeFieldBody(bitmap_, width(), height());
    myFontSize_ = std::max<int16_t>(myFontSize_, 8);
    field_->setFont(ControlLook::SansFont(myFontSize_));
    const double fieldHeight = FieldHeight(myFontSize_);
    // Centred on the bitmap and not on the widget, as the two differ for odd or very small sizes.
    field_->setGeometry(
        QRectF(2, bitmap_.nRows / 2.0 - fieldHeight / 2, bitmap_.LastCol - 4, fieldHeight).toRect());
    Invalidate();
}

void UCShapeTextCtrl::Render(QPainter& p)
{
    // The bitmap can be up to three columns and one row smaller than the widget, so the rest needs
    // a background: a width of 43 gives only 40 columns.
    p.fillRect(rect(), Twips::Bgr(0x141414));
    p.drawImage(0, 0, DibImage(bitmap_, ModAEQDesign::DibInfo.palette));
}
