// A group editor's response plot without widgets: from the editor's view (magnitude or phase),
// its own zoom and shift and the picture's size, the value-to-pixel scales, the grid lines, the
// level and frequency labels and the points of the group's summed curve. The mapping is the
// plot foundation's (platform/plot); the ranges, grid values and label places are this plot's.
//
// Pixels are counted on the picture: row 0 at the top, 20 Hz at column 0, 20 kHz at the right
// edge; the labels beside the picture are placed at the rows and columns of their values.
#pragma once

#include "platform/PlotPointMapper.h"
#include "platform/plot/PlotScale.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace GroupPlot {

constexpr double LowestHz = 20;
constexpr double HighestHz = 20000;
constexpr uint32_t GridColour = 0x505050;    // RGB(80, 80, 80)
constexpr uint32_t TraceColour = 0x0000FF;   // red, the first channel colour

// What one plot shows: 0 magnitude, 1 phase; zoom 0..3 ("x4" .. "x1"); shift 0..5 steps down.
struct View {
    int16_t view = 0;
    int16_t zoom = 1;
    int16_t shift = 0;
};
View ViewOf(int16_t group);

struct Scales {
    PlotScale::LinearScale y;   // dB (or degrees) from the top row to the bottom row
    PlotScale::LogScale x;      // 20 Hz .. 20 kHz
};
Scales ScalesOf(const View& v, int width, int height);

struct Line {
    double x1, y1, x2, y2;
};

struct Grid {
    std::vector<Line> lines;                 // 13 across, then 28 up
    std::array<QString, 7> levelTexts;       // top to bottom; shown on both sides
    std::array<double, 7> levelRows{};       // pixel row of each level text's line
    std::array<double, 5> frequencyColumns{};  // pixel column of each frequency text
};
inline const std::array<const char*, 5> FrequencyTexts = {"20Hz", "100Hz", "1 kHz", "10 kHz", "20 kHz"};

Grid GridOf(const View& v, int width, int height);

// The group's summed curve for the view (the phase folded into -180..180), at most two points
// a pixel column; empty before the response grid is made.
std::vector<PlotPoint> CurveOf(int16_t group, const View& v, int width, int height);

} // namespace GroupPlot
