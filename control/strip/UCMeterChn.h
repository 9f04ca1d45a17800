// The edited channel's meter on its page: three lamp columns, one per tap point (before the
// gain, before the compressor, after the compressor or the processing), sharing one limit and
// one over lamp, and the no-load notice over the third column.
#pragma once

#include "control/strip/UCLampMeter.h"

class UCMeterChn : public UCLampMeter {
    Q_OBJECT
public:
    explicit UCMeterChn(QWidget* parent = nullptr);

    void ChangeLabelMeterType(int channel);
    void SetLabelScale(int code, int16_t device, int channel);
    void GestVuMeterLev(int16_t device, int channel, int column, int level, int over, int limit);
    void NoLoadInfoMeter(bool show);

    // Lamps: 0 limit, 1 over, then 13 per column. Captions: 0 limit, 1 over, 2..14 the level
    // lamps', 15 the unit, 16..18 the tap points.
    static constexpr int LimitLamp = 0, OverLamp = 1, FirstColumnLamp = 2, UnitCaption = 15, FirstTap = 16;
};
