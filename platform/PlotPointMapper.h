// Turns one trace of a plot (x and y values) into the pixel points of one polyline.
//
//   column = (x - xMin + xShift) x xScale
//   row    = yZero - (v + yShift) x yScale
// where v is the y value, except on the linear time axis (kind Time, linLog 1), whose amplitudes
// -1..+1 span 100 units each way (v = 100 x y); on the dB time axis y is already in dB.
// x is in the axis's own unit: seconds on the time plot, log10(Hz) on a logarithmic frequency
// axis, Hz on a linear one; xMin is the axis start in that unit (the frequency plots pass the
// start of their frequency axis here, so traces land on the grid).
//
// The result keeps the data order but never more than two points per pixel column: within a
// column the lowest and the highest point survive (in the order they come), so a trace of 8193
// points on a 600-pixel plot is drawn with about 1200 points and its peaks stay visible. Runs of
// points left or right of the picture are cut to the points that lead into it, met at the
// picture's edge. It always holds at least one point.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct PlotPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const PlotPoint&) const = default;
};

class PlotPointMapper {
public:
    enum Kind : int { Time = 0, Magnitude = 1, Phase = 2, UnwrappedPhase = 3, GroupDelay = 4 };

    std::vector<PlotPoint> MapTrace(int kind, int linLog, std::span<const double> x, double xScale, double xMin,
                                    double xShift, int width, std::span<const double> y, double yScale, double yZero,
                                    double yShift) const;
};
