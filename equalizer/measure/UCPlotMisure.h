// The IR page's measurement plot: the equalizer's plot widget with the measurement family's
// rules (MeasurePlot.h). Everything else it shares with the design page's plot.
#pragma once

#include "equalizer/measure/MeasurePlot.h"
#include "equalizer/plot/UCPlotCalcolate.h"

class UCPlotMisure : public UCPlotCalcolate {
public:
    explicit UCPlotMisure(QWidget* parent = nullptr, std::unique_ptr<RepeatTimer> dragTimer = {})
        : UCPlotCalcolate(parent, MeasurePlot::Rules(), std::move(dragTimer))
    {
        setObjectName(QStringLiteral("UCPlotMisure"));
    }
};
