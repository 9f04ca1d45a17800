// The measurement plots of the IR page (three, rows 0..2 of MeasurePlotRanges): the plot base
// with the measurement family's rules. Each shows one trace, the measured response of the type
// shown, from AeqTraceData; no markers, no trace selector, no trace files; the plot-type menu
// answers owner 1; a zoom after undo is appended behind the views undone. Adapt: time to the whole measured response, magnitude to the level extremes,
// unwrapped phase and group delay through the range checks; back to original: the response,
// -15..+15 dB, the automatic phase and group-delay ranges.
#pragma once

#include "equalizer/plot/CalcPlotTraces.h"
#include "equalizer/plot/PlotFamily.h"

namespace MeasurePlot {

PlotFamilyRules Rules();
bool Adapt(CalcPlotControl& plot, int type, bool toOriginal, double& min, double& max);
// Slot 0 of every type from the measured response in AeqTraceData.
CalcPlotTraces Traces();
// The one slot each type draws.
constexpr int Slot = 0;

} // namespace MeasurePlot
