// The verify plot of the LISTEN page (three of them, shown in place of the listen plots after a
// verification): the calculation plot base with the verify family's rules (VerifyPlot::Rules:
// its own range tables, traces "Before", "After" and "Equalized", lists kept in memory only, the
// time grid from the first step at or above the axis start, ranges without width refused),
// drawing from ListenTraceData and the verify capture (VerifyTraces).
#pragma once

#include "equalizer/listen_plot/UCPlotStored.h"

class UCPlotVerify : public UCPlotStored {
public:
    // The zoom histories start from the ranges shown at creation, so an undo never finds an
    // empty history.
    explicit UCPlotVerify(QWidget* parent = nullptr, std::unique_ptr<RepeatTimer> dragTimer = {});

    void InitPlot(int plotIdx, int plotType, bool enabled);
    // Trace ix of plot type nTypePlot (time 0..2, the others 0..5) has data.
    void AddCurve_Verify(int ix, int nTypePlot) { AddFamilyCurve(ix, nTypePlot); }
    void FlagPlotCurve(int16_t&) {}
};
