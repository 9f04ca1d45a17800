// The equalizer window's pair of up/down buttons (rules in UpDownStepper): the left half
// steps a whole-number value down, the right half up, with press-and-hold repeat. The host
// shows the value itself.
#pragma once

#include "equalizer/widgets/UpDownStepper.h"
#include "platform/widgets/ControlLook.h"

class UCUpDown : public PaintedControl {
    Q_OBJECT
public:
    explicit UCUpDown(QWidget* parent = nullptr, std::unique_ptr<RepeatTimer> timer = {});

    int16_t UpDownVal() const { return stepper_.UpDownVal; }
    // Sizes in twips.
    void Inizialize(int16_t tUpDownMin, int16_t tUpDownMax, int16_t tUpDownVal, bool tEnabled, double tWidth,
                    double tHeight);
    void Enabled(bool tEnabled);
    void SetValues(int16_t tUpDownVal) { stepper_.UpDownVal = tUpDownVal; }
    void SetRange(int16_t tUpDownMin, int16_t tUpDownMax, int16_t tUpDownVal)
    {
        stepper_.SetRange(tUpDownMin, tUpDownMax, tUpDownVal);
    }

    const UpDownStepper& Stepper() const { return stepper_; }
    const UpDownHalves& Halves() const { return halves_; }
    bool LayoutPending() const { return layoutPending_; }

signals:
    void UpDownClick(int16_t DecrIncr, int16_t UpDownValue);

protected:
    void Render(QPainter& p) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Arrange();
    int HalfAt(QPointF pos) const;

    UpDownStepper stepper_;
    UpDownHalves halves_;
    bool layoutPending_ = false;
};
