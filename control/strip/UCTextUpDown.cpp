/*
 * Joins the framed text field to an arrow pair and keeps the integer apart from the text. Arrow
 * steps go out as KeyUpDown and typed keys pass through Filter; in both cases the host decides
 * what to show and calls SetValues, which writes text and value together. The settingValue_ flag
 * tells such a write from a user's step.
 */
#include "control/strip/UCTextUpDown.h"

#include "platform/NumberText.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UpDownArrows.h"

namespace ChannelStrip {

UCTextUpDown::UCTextUpDown(QWidget* parent) : ShapedField(parent), arrows_(new UpDownArrows(this))
{
    field_->setGeometry(Twips::Rect(30, 30, 585, 225));
    arrows_->setGeometry(Twips::Rect(600, 30, 255, 225));
    field_->filter = [this](QChar key) { return Filter(key); };
    connect(arrows_, &UpDownArrows::Changed, this, [this](int value) {
        if (settingValue_)
            return;
        // Sent before currentValue_ is updated, so a handler that reads CurrentValue() first still
        // gets the value from before the step.
        emit KeyUpDown(int16_t(value));
        currentValue_ = int16_t(value);
    });
}

void UCTextUpDown::Initialize(const QString& caption, uint32_t backColour, uint32_t textColour, bool allowDecimal,
                              bool enabled, int16_t minimum, int16_t maximum, int16_t value, double heightTwips,
                              double widthTwips)
{
    allowDecimal_ = allowDecimal;
    settingValue_ = false;
    // The range has to stand before the value, which the arrows hold within it.
    arrows_->SetRange(minimum, maximum);
    SetValues(caption, value);
    Setup(backColour, textColour, enabled, heightTwips, widthTwips);
}

void UCTextUpDown::SetValues(const QString& text, int16_t value)
{
    settingValue_ = true;
    arrows_->SetValue(value);
    settingValue_ = false;
    // Read back from the arrows because they may have limited the value: 12 in a range of 0 to 10
    // is kept as 10.
    currentValue_ = int16_t(arrows_->Value());
    SetShownText(text);
}

QChar UCTextUpDown::Filter(QChar key)
{
    const char16_t c = key.unicode();
    if ((c >= '0' && c <= '9') || c == 8 || c == '-' || c == '+' || c == 3 || c == 22 || c == 24 || c == 26)
        return key;
    // Either character gives the locale's separator.
    if ((c == '.' || c == ',') && allowDecimal_)
        return NumberText::Separator();
    if (c == 13) {
        // The text goes out without a number check, unlike UCShapeText; the receiver must judge
        // it.
        emit KeyPress(field_->text().trimmed());
        return QChar(13);
    }
    // Reported, and typed all the same.
    emit KeyPressError(QString(key));
    return key;
}

void UCTextUpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int margin = Twips::ToPixels(30);
    // The arrows are placed first because the field ends where they begin. With a width of 80, a
    // margin of 2 and arrows 17 wide, they start at 61 and the field gets 59 pixels.
    arrows_->setGeometry(width() - arrows_->width() - margin, margin, arrows_->width(), std::max(1, height() - 2 * margin));
    const int h = field_->height();
    field_->setGeometry(margin, (height() - h) / 2, std::max(1, arrows_->x() - margin), h);
}

} // namespace ChannelStrip
