/*
 * Turns a FIR window's state into drawable geometry and text: scales, grid, curve points and
 * cursor read-out. ViewOf picks the value range and LogAxis the kind of frequency axis; ScalesOf
 * joins them, and GridOf, CurveOf and CursorReadout each start from its result, which keeps lines,
 * curve and read-out in step. Nothing is kept between calls, so a changed state or surface size
 * needs only a new call.
 */
#include "control/fir/FirGraph.h"

#include "control/response/ResponseGrid.h"
#include "platform/NumberText.h"
#include "platform/plot/PlotTrace.h"

#include <algorithm>
#include <cmath>

namespace FirGraph {

namespace {

using FirWindow::FirWindowState;

// Range of a view: its top and bottom values, the offset of its lowest grid line above the
// bottom edge, and its level texts.
struct View {
    double top;
    double bottom;
    double lowestLine;
    std::array<const char*, 7> levels;
};

constexpr View MagnitudeView{20, -100, 0.2, {"+20", "  0", "-20", "-40", "-60", "-80", "-100"}};
constexpr View WrappedView{180, -180, 1, {"+180", "+120", "+60", " 0", "-60", "-120", "-180"}};
constexpr View GroupDelayView{10, -2, 0.02, {"+10", "+8", "+6", "+4", "+2", " 0", "-2"}};
// Indexed by ZoomYIndex, each range ten times the one before; ViewOf clamps the index to 0..2, so
// adding a range means changing that clamp as well.
constexpr std::array<View, 3> UnwrappedViews = {
    View{100, -500, 1, {"+100", "0", "-100", "-200", "-300", "-400", "-500"}},
    View{1000, -5000, 10, {"+1K", "0", "-1K", "-2K", "-3K", "-4K", "-5K"}},
    View{10000, -50000, 100, {"+10K", "0", "-10K", "-20K", "-30K", "-40K", "-50K"}},
};

// Ends at 19900 because 20000 maps to column width, the very edge of the surface; LinearLines ends
// at 19980 likewise.
constexpr std::array<double, 28> LogLines = {20,   30,   40,   50,   60,   70,   80,   90,   100,  200,
                                             300,  400,  500,  600,  700,  800,  900,  1000, 2000, 3000,
                                             4000, 5000, 6000, 7000, 8000, 9000, 10000, 19900};
constexpr std::array<double, 30> LinearLines = {20,    100,   200,   300,   400,   500,   600,   700,   800,   900,
                                                1000,  2000,  3000,  4000,  5000,  6000,  7000,  8000,  9000,  10000,
                                                11000, 12000, 13000, 14000, 15000, 16000, 17000, 18000, 19000, 19980};
constexpr std::array<double, 7> LevelTops = {160, 1110, 2060, 3010, 3960, 4910, 5860};
constexpr std::array<double, 4> LogLabelLefts = {3160, 7300, 11500, 12700};
// On the linear axis "100Hz" is put beyond the frame, out of sight.
constexpr std::array<double, 4> LinearLabelLefts = {20000, 800, 6400, 12700};

// A GraphView value that is none of the three views gets the magnitude range, so there is always a
// scale and a grid even when Values has no curve to give.
const View& ViewOf(const FirWindowState& s)
{
    switch (s.GraphView) {
    case FirWindow::Phase:
        return s.PhaseUnwrapped == 0 ? WrappedView : UnwrappedViews[size_t(std::clamp<int>(s.ZoomYIndex, 0, 2))];
    case FirWindow::GroupDelay:
        return GroupDelayView;
    default:
        return MagnitudeView;
    }
}

// Only the phase view can have a linear axis, and only with ScaleXMode 0; magnitude and group
// delay ignore that setting.
bool LogAxis(const FirWindowState& s) { return s.GraphView != FirWindow::Phase || s.ScaleXMode != 0; }

// Points to data held elsewhere, not a copy, so use it only while the state is alive and
// unchanged. Null means the view has no curve.
const std::vector<double>* Values(const FirWindowState& s)
{
    switch (s.GraphView) {
    case FirWindow::Magnitude: return &s.MagnitudeDb;
    case FirWindow::Phase: return &FirWindow::ShownPhase(s);
    case FirWindow::GroupDelay: return &s.GroupDelayMs;
    default: return nullptr;
    }
}

// Single-precision value in its shortest form (at most seven digits), the user's separator.
QString Short(double v)
{
    // Going through float and seven digits hides binary remainders, so 0.1 reads "0.1".
    QString text = QString::number(double(float(v)), 'g', 7);
    if (NumberText::DecimalCommaFlag == 1)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

double OneDecimal(double v) { return PlotScale::RoundDecimals(double(float(v)), 1); }

} // namespace

Scales ScalesOf(const FirWindowState& s, int width, int height)
{
    const View& view = ViewOf(s);
    Scales scales;
    scales.y = PlotScale::LinearScale(view.top, view.bottom, height);
    scales.logX = LogAxis(s);
    scales.logX_ = PlotScale::LogScale(LowestHz, HighestHz, width);
    scales.linX = PlotScale::LinearScale(LowestHz, HighestHz, width);
    return scales;
}

Grid GridOf(const FirWindowState& s, int width, int height)
{
    const View& view = ViewOf(s);
    const Scales scales = ScalesOf(s, width, height);
    // Twelve steps fill the span: 10 dB each for magnitude (120 / 12), 30 degrees for wrapped
    // phase and 1 ms for group delay. A level text belongs to every second line.
    const double w = width, span = view.top - view.bottom;
    Grid grid;

    std::vector<Line> horizontal;
    auto across = [&](double value) {
        const double y = scales.y.ToPixel(value);
        horizontal.push_back({w, y, 0, y});
    };
    across(view.bottom + view.lowestLine);   // never on the bottom edge itself
    // Runs to 12 so that the last line lies on the top edge, at the view's highest value.
    for (int i = 1; i <= 12; ++i)
        across(view.bottom + i * span / 12);

    std::vector<Line> vertical;
    auto up = [&](double hz) {
        const double x = scales.Column(hz);
        vertical.push_back({x, double(height), x, 0});
    };
    if (scales.logX)
        std::for_each(LogLines.begin(), LogLines.end(), up);
    else
        std::for_each(LinearLines.begin(), LinearLines.end(), up);

    // The unwrapped phase view draws its verticals first, the others last.
    const bool verticalFirst = s.GraphView == FirWindow::Phase && s.PhaseUnwrapped != 0;
    const std::vector<Line>& first = verticalFirst ? vertical : horizontal;
    const std::vector<Line>& second = verticalFirst ? horizontal : vertical;
    grid.lines.insert(grid.lines.end(), first.begin(), first.end());
    grid.lines.insert(grid.lines.end(), second.begin(), second.end());

    // Label places follow the width alone, whatever the height: on a surface 6300 wide k is 0.5,
    // and the first level text moves from 160 to 80.
    const double k = width / LaidOutWidth;
    for (size_t j = 0; j < 7; ++j) {
        grid.levelTexts[j] = QString::fromLatin1(view.levels[j]);
        grid.levelTops[j] = k * LevelTops[j];
    }
    const auto& lefts = scales.logX ? LogLabelLefts : LinearLabelLefts;
    grid.frequencyLefts[0] = 240;   // not scaled
    for (size_t j = 0; j < 4; ++j)
        grid.frequencyLefts[j + 1] = k * lefts[j];
    return grid;
}

std::vector<PlotPoint> CurveOf(const FirWindowState& s, int width, int height)
{
    const std::vector<double>* values = Values(s);
    // A missing curve counts as zero points, and a curve longer than the frequency grid is cut to
    // it, so the loop below stays inside both arrays.
    const int n = std::min<int>(values ? int(values->size()) : 0, int(ResponseGrid::GridFrequency.size()));
    // Point 0 is dropped below, so a single point would leave nothing to draw.
    if (n < 2)
        return {};
    const Scales scales = ScalesOf(s, width, height);
    std::vector<double> x(size_t(n - 1)), y(size_t(n - 1));
    // Point 0 (0 Hz) has no place on the axis; the first points below 20 Hz lead in from the left.
    for (int i = 1; i < n; ++i) {
        const double f = ResponseGrid::GridFrequency[size_t(i)];
        x[size_t(i - 1)] = scales.Column(f);
        y[size_t(i - 1)] = (*values)[size_t(i)];
    }
    TraceFrame frame;
    // The x values are already pixel columns, hence scale 1 and origin 0; the y values are still
    // dB, degrees or ms, and the frame turns them into rows.
    frame.xScale = 1;
    frame.xMin = 0;
    frame.width = width;
    frame.yScale = -scales.y.PixelsPerUnit();
    // The row of value 0, not of the top edge: for magnitude on a surface 600 high it is 20 / 120
    // x 600 = 100.
    frame.yZero = scales.y.ToPixel(0);
    return PlotTrace::Polyline(std::span<const double>(x), std::span<const double>(y), frame);
}

// Example for magnitude on a 600 x 600 surface: row 150 is 20 - 150 x 120 / 600 = -10 dB, and
// column 200, a third of the way along three decades, is 200 Hz, giving "-10dB; 200Hz".
QString CursorReadout(const FirWindowState& s, double x, double y, int width, int height)
{
    // Clamping comes before the scales are used, so the read-out stays within the view's range
    // even when the pointer leaves the surface.
    x = std::clamp(x, 0.0, double(width));
    y = std::clamp(y, 0.0, double(height));
    const Scales scales = ScalesOf(s, width, height);
    const double value = OneDecimal(scales.y.ToValue(y));
    // The linear frequency axis reads unrounded, as it always did.
    const double hz = scales.logX ? OneDecimal(scales.Hz(x)) : scales.Hz(x);
    switch (s.GraphView) {
    case FirWindow::Magnitude:
        return Short(value) + QStringLiteral("dB; ") + Short(hz) + QStringLiteral("Hz");
    case FirWindow::Phase:
        return Short(value) + QStringLiteral("Deg; ") + Short(hz) + QStringLiteral("Hz");
    case FirWindow::GroupDelay:
        return Short(value) + QStringLiteral("ms; ") + Short(hz) + QStringLiteral("Hz");
    default:
        return {};
    }
}

} // namespace FirGraph
