// One trace of a plot to the points of one polyline, through PlotPointMapper: the trace's x in
// the axis's own unit (decades log10(f/fRef) on a frequency axis, seconds, Hz), its y values,
// and the frame that places them. The result keeps at most two points per pixel column, and
// the points that lead out of the picture meet its edge.
#pragma once

#include "platform/PlotPointMapper.h"

#include <span>
#include <vector>

struct TraceFrame {
    double xScale = 1;     // pixels per x unit
    double xMin = 0;       // x at column 0
    int width = 0;         // picture width in pixels (0: no reduction, no cut at the edges)
    double yScale = 1;     // pixels per y unit, rows growing downwards
    double yZero = 0;      // row of y = 0 before the shift
    double yShift = 0;     // added to every y before mapping (a value-axis shift)
};

namespace PlotTrace {

std::vector<PlotPoint> Polyline(std::span<const double> x, std::span<const double> y, const TraceFrame& frame);
// Single-precision curves (the response curves) are widened once into scratch buffers.
std::vector<PlotPoint> Polyline(std::span<const float> x, std::span<const float> y, const TraceFrame& frame);

} // namespace PlotTrace
