#include "platform/plot/PlotTrace.h"

#include <algorithm>

namespace PlotTrace {

std::vector<PlotPoint> Polyline(std::span<const double> x, std::span<const double> y, const TraceFrame& frame)
{
    if (x.empty() || y.empty())
        return {};
    // Magnitude kind: plain y values (the time kind alone scales them).
    return PlotPointMapper().MapTrace(PlotPointMapper::Magnitude, 0, x, frame.xScale, frame.xMin, 0.0, frame.width, y,
                                      frame.yScale, frame.yZero, frame.yShift);
}

std::vector<PlotPoint> Polyline(std::span<const float> x, std::span<const float> y, const TraceFrame& frame)
{
    const size_t n = std::min(x.size(), y.size());
    // The user-interface thread draws every plot; the buffers only save allocations.
    thread_local std::vector<double> wideX, wideY;
    wideX.assign(x.begin(), x.begin() + ptrdiff_t(n));
    wideY.assign(y.begin(), y.begin() + ptrdiff_t(n));
    return Polyline(std::span<const double>(wideX), std::span<const double>(wideY), frame);
}

} // namespace PlotTrace
