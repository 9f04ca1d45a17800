// One channel's lamp meter on the level page: the limit (or compressor) lamp, the over lamp and
// the 13 level lamps with their scale captions, and the no-load notice over the whole meter.
#pragma once

#include "control/strip/UCLampMeter.h"

class UCMeterLabel : public UCLampMeter {
    Q_OBJECT
public:
    explicit UCMeterLabel(QWidget* parent = nullptr);

    void SetLabelScale(int code, int16_t device, int channel);
    void GestVuMeterLev(int16_t device, int channel, int level, int over, int limit);
    void NoLoadInfoMeter(bool show);

    // Lamps: 0 limit, 1 over, 2..14 level lamps 1..13. Captions: 0 limit, 1 over, 2..14 the
    // level lamps', 15 the unit.
    static constexpr int LimitLamp = 0, OverLamp = 1, FirstLevelLamp = 2, UnitCaption = 15;

private:
    int litChannel_ = -1;
};
