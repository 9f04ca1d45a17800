// A level bar of 13 segments drawn as a palette bitmap, filling from the bottom for a level
// between -60 and 0 dB: green below -8 dB, orange to -2 dB, red above.
#pragma once

#include "equalizer/widgets/DibDrawings.h"
#include "platform/widgets/ControlLook.h"

class UCBarMeterHCtrl : public PaintedControl {
    Q_OBJECT
public:
    explicit UCBarMeterHCtrl(QWidget* parent = nullptr);

    void printMeter(float valdB);

    const DibBitmap& Bitmap() const { return bitmap_; }
    const BarMeterLayout& Layout() const { return layout_; }

protected:
    void Render(QPainter& p) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    DibBitmap bitmap_;
    BarMeterLayout layout_;
};
