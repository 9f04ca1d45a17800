// What makes the listen plots a family of their own on the calculation plot base: their trace
// counts, the curves each trace draws from ListenTraceData, and
// the ranges of their "zoom all" and "to original" buttons (their default order and visibility
// are the trace model's, PlotTraceModel). Nothing here draws.
#pragma once

#include "equalizer/listen_plot/ListenTraceData.h"
#include "equalizer/plot/CalcPlotTraces.h"
#include "equalizer/plot/PlotFamily.h"
#include "equalizer/plot/PlotTraceModel.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ListenPlotFamily {

// The highest trace index of each plot type.
constexpr PlotTraceModel::Counts Counts{2, 7, 4, 4, 4};
// Bytes of a trace file: one 16-bit value per trace of every plot type.
constexpr int TraceFileBytes = 2 * (3 + 8 + 5 + 5 + 5);

// The curves of every trace from the listen arrays. A trace whose arrays hold fewer than two
// points has no curve (the arrays start out as the single value 0).
CalcPlotTraces Curves(const ListenPlotData::ListenTraces& data);
CalcPlotCurve Curve(const ListenPlotData::ListenTraces& data, int type, int slot);

// "Zoom all" of a plot type: the time traces' span, or the extremes of all traces of the type
// rounded outward (32-bit bounds: a trace of tens of thousands of degrees keeps its range).
// The phase plot has none (nullopt-like: first > second).
std::pair<double, double> AdaptRange(int type, const ListenPlotData::ListenTraces& data);
// "To original": time the traces' span, magnitude -15..+15 dB, unwrapped phase and group delay
// the row's automatic range.
std::pair<double, double> OriginalRange(int type, const PlotAxisRanges& row);

// A family rule's range handed to the plot base: true (min and max written) when both ends are
// finite and the maximum lies above the minimum.
bool TakeRange(std::pair<double, double> range, double& min, double& max);

} // namespace ListenPlotFamily

// The listen plots on the plot base: the listen tables and trace lists (PlotTraceLists::Listen,
// stored in the "Listen" trace files), the listen catalogue, the plot-type menu as owner 2 with
// no check mark, every selector row shown, the plain wrong-value message, a time axis of 200 dB,
// a time zoom-out without upper bound, a zoom after undo appended behind the views undone, and the
// zoom ranges above.
namespace ListenPlot {
PlotFamilyRules Rules();
bool Adapt(CalcPlotControl& plot, int type, bool toOriginal, double& min, double& max);
} // namespace ListenPlot
