// A numeric entry field with two painted arrow buttons under it: the arrows step a
// whole-number counter with press-and-hold repeat (rules in UpDownStepper), the field shows
// the host's value and filters typed keys as the numeric fields do. While disabled the field
// shows "--".
#pragma once

#include "equalizer/widgets/DibDrawings.h"
#include "equalizer/widgets/UpDownStepper.h"
#include "platform/widgets/ControlLook.h"

class ClickArea;
class ShapeTextField;

class UCUpDownTextCtrl : public PaintedControl {
    Q_OBJECT
public:
    explicit UCUpDownTextCtrl(QWidget* parent = nullptr, std::unique_ptr<RepeatTimer> timer = {});

    double valText = 0;
    int16_t UpDownVal() const { return stepper_.UpDownVal; }

    // Sizes in twips.
    void Inizialize(int16_t tFontSize, double tText, bool tDecimal, double tHeight, double tWidth, int16_t tUpDownMin,
                    int16_t tUpDownMax, int16_t tUpDownVal, bool tEnabled);
    // A text that is no number is refused (false) and changes nothing.
    bool Text(const QString& tText);
    void Enabled(bool tEnabled);
    bool SetValues(int16_t tUpDownVal, const QString& tText);

    ShapeTextField* Field() const { return field_; }
    ClickArea* Arrow(int index) const { return arrows_[size_t(index)]; }
    const DibBitmap& Bitmap() const { return bitmap_; }
    const UpDownTextLayout& Layout() const { return layout_; }

signals:
    void KeyPress(const QString& Value);
    void UpDownClick(int16_t DecrIncr, int16_t UpDownValue);

protected:
    void Render(QPainter& p) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Draw();
    void ShowValue();

    UpDownStepper stepper_;
    ShapeTextField* field_;
    std::array<ClickArea*, 2> arrows_{};
    int16_t myFontSize_ = 8;
    DibBitmap bitmap_;
    UpDownTextLayout layout_;
};
