// What makes the verify plots a family of their own on the calculation plot base: their trace
// counts (the trace model shows them all in slot order and keeps nothing in files), the curves each trace
// draws ("Before" and "Equalized" from ListenTraceData, "After" from the verify capture), the
// ranges of "zoom all" and "to original", and the check every range goes through before the
// plot takes it. Nothing here draws.
#pragma once

#include "equalizer/listen_plot/ListenTraceData.h"
#include "equalizer/plot/CalcPlotTraces.h"
#include "equalizer/plot/PlotFamily.h"
#include "equalizer/plot/PlotTraceModel.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace VerifyPlotFamily {

constexpr PlotTraceModel::Counts Counts{2, 5, 5, 5, 5};

// The curves of every trace. A trace whose arrays hold fewer than two points has no curve.
CalcPlotTraces Curves(const ListenPlotData::ListenTraces& listen);
CalcPlotCurve Curve(const ListenPlotData::ListenTraces& listen, int type, int slot);

// The span of the verify data: the earliest start and latest end of the three time traces;
// -0.1..+0.1 s while no trace has data.
std::pair<double, double> TimeFullRange(const ListenPlotData::ListenTraces& listen);
// "Zoom all" (32-bit bounds) and "to original" of a plot type; the phase plot has none (first > second).
std::pair<double, double> AdaptRange(int type, const ListenPlotData::ListenTraces& listen);
std::pair<double, double> OriginalRange(int type, const PlotAxisRanges& row,
                                        const ListenPlotData::ListenTraces& listen);

// A range the verify plot may take: both ends finite and the maximum above the minimum.
bool ValidRange(double min, double max);

} // namespace VerifyPlotFamily

// The verify plots on the plot base: VerifyPlotRanges, the verify trace names and colours, lists
// of their own (nothing stored), the plot-type menu as owner 3 with no check mark, every
// selector row shown, the plain wrong-value message, a time axis of 200 dB whose grid starts at
// the first step inside it, a time zoom-out without upper bound, a zoom after undo appended
// behind the views undone, and the zoom ranges above (never one without width).
namespace VerifyPlot {
PlotFamilyRules Rules();
bool Adapt(CalcPlotControl& plot, int type, bool toOriginal, double& min, double& max);
} // namespace VerifyPlot
