// What the listen and verify plots add to the calculation plot base: both draw the responses of
// the stored correction chosen on the LISTEN page from module arrays that the page fills with
// drawing switched off, registers trace by trace, and then switches drawing on. The plot takes
// the arrays (through its family's curve builder) when drawing comes on, and when a trace is
// registered while drawing is on, so a new correction costs one hand-over and one redraw.
#pragma once

#include "equalizer/plot/CalcPlotTraces.h"
#include "equalizer/plot/UCPlotCalcolate.h"

#include <cstdint>

class UCPlotStored : public UCPlotCalcolate {
public:
    using CurveBuilder = CalcPlotTraces (*)();

    UCPlotStored(QWidget* parent, PlotFamilyRules rules, CurveBuilder curves,
                         std::unique_ptr<RepeatTimer> dragTimer);

    int ucPlotType() const { return Logic().ucPlotType(); }
    void setUcPlotType(int type) { Logic().setUcPlotType(type); }
    int ucPlotIdx() const { return Logic().ucPlotIdx(); }
    void setUcPlotIdx(int idx) { Logic().setUcPlotIdx(idx); }
    bool ucPlotEnabled() const { return Logic().ucPlotEnabled(); }
    void setUcPlotEnabled(bool enabled);

    // The highest trace index of time, magnitude, phase, unwrapped phase and group delay.
    void InitCurve(int nTime, int nMod, int nPhase, int nPhaseUnWr, int nGroupDly);
    // The zoom histories start again from the ranges shown.
    void ReInitUndo();
    // The selector's flags and order are in the lists already (the base's selector handler):
    // stored where the family keeps them, redrawn.
    void UpdateTraceOrder(int tplotType, int nTraceSel);
    // Kept for the page's calls; nothing drawn changes.
    void RefreshPlotTracke() {}

protected:
    // Trace ix of plot type nTypePlot has data: its family colour, drawn from now on. Outside
    // the family's catalogue nothing changes.
    void AddFamilyCurve(int ix, int nTypePlot);

private:
    void TakeTraces();
    CurveBuilder curves_;
};
