// The FIR windows' graph without widgets: for the view a window shows (magnitude, phase in its
// four forms, group delay), the value-to-pixel scales, the grid lines and axis labels, the
// curve's points and the read-out under the cursor. The mapping is the plot foundation's
// (platform/plot); the fixed ranges, grid values and label places are this graph's own.
//
// Pixels are counted in the surface the curve is drawn on (width x height); label places are in
// the twips of the frame that holds the surface, laid out for a 12600 x 5760 twip surface and
// scaled with its width.
#pragma once

#include "control/fir/FirWindow.h"
#include "platform/PlotPointMapper.h"
#include "platform/plot/PlotScale.h"

#include <QString>
#include <array>
#include <vector>

namespace FirGraph {

constexpr double LaidOutWidth = 12600;    // twips
constexpr double LaidOutHeight = 5760;
constexpr double LowestHz = 20;
constexpr double HighestHz = 20000;

// The scales of the view: values from the top edge (row 0) to the bottom edge (row height),
// frequencies from 20 Hz (column 0) to 20 kHz (column width), logarithmic or linear.
struct Scales {
    PlotScale::LinearScale y;
    bool logX = true;
    PlotScale::LogScale logX_;
    PlotScale::LinearScale linX;
    double Column(double hz) const { return logX ? logX_.ToPixel(hz) : linX.ToPixel(hz); }
    double Hz(double column) const { return logX ? logX_.ToValue(column) : linX.ToValue(column); }
};
Scales ScalesOf(const FirWindow::FirWindowState& s, int width, int height);

struct Line {
    double x1, y1, x2, y2;
};

struct Grid {
    std::vector<Line> lines;                 // in drawing order
    std::array<QString, 7> levelTexts;       // top to bottom; the right column repeats them
    std::array<double, 7> levelTops{};       // twips
    std::array<double, 5> frequencyLefts{};  // twips: "20Hz", "100Hz", "1 kHz", "10 kHz", "20 kHz"
};
inline const std::array<const char*, 5> FrequencyTexts = {"20Hz", "100Hz", "1 kHz", "10 kHz", "20 kHz"};

Grid GridOf(const FirWindow::FirWindowState& s, int width, int height);

// The curve of the view: the grid points from the first above 0 Hz on (points below 20 Hz lie
// left of the surface), at most two a pixel column.
std::vector<PlotPoint> CurveOf(const FirWindow::FirWindowState& s, int width, int height);

// "level & unit; frequency & Hz" under a point of the surface (clamped into it first).
QString CursorReadout(const FirWindow::FirWindowState& s, double x, double y, int width, int height);

} // namespace FirGraph
