// A numeric field with up/down arrows: a text in a rounded frame and an arrow pair that steps an
// integer within a range. It reports arrow steps (KeyUpDown), Enter with the text (KeyPress) and
// keys outside a number's (KeyPressError, the key still reaching the box); it never changes its
// text itself: the host writes text and value with SetValues.
#pragma once

#include "control/strip/UCShapeText.h"

class UpDownArrows;

namespace ChannelStrip {

class UCTextUpDown : public ShapedField {
    Q_OBJECT
public:
    explicit UCTextUpDown(QWidget* parent = nullptr);

    void Initialize(const QString& caption, uint32_t backColour, uint32_t textColour, bool allowDecimal, bool enabled,
                    int16_t minimum, int16_t maximum, int16_t value, double heightTwips, double widthTwips);
    // Shows the text and moves the arrows to the value held in the range, without KeyUpDown.
    void SetValues(const QString& text, int16_t value);
    int16_t CurrentValue() const { return currentValue_; }
    UpDownArrows* Arrows() const { return arrows_; }

signals:
    void KeyUpDown(int16_t value);
    void KeyPress(const QString& text);
    void KeyPressError(const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QChar Filter(QChar key);

    UpDownArrows* arrows_;
    bool allowDecimal_ = false;
    bool settingValue_ = false;
    int16_t currentValue_ = 0;
};

} // namespace ChannelStrip
