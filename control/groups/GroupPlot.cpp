#include "control/groups/GroupPlot.h"

#include "control/app/OptionLists.h"
#include "control/groups/ModEditGroup.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"
#include "control/response/ResponseGrid.h"
#include "platform/plot/PlotTrace.h"

#include <algorithm>
#include <span>

namespace GroupPlot {

namespace {

// The verticals: every 10, 100 and 1000 Hz step, the last just inside the right edge.
constexpr std::array<double, 28> GridFrequencies = {20,   30,   40,   50,   60,   70,   80,   90,   100,  200,
                                                    300,  400,  500,  600,  700,  800,  900,  1000, 2000, 3000,
                                                    4000, 5000, 6000, 7000, 8000, 9000, 10000, 19880};
constexpr std::array<double, 5> LabelFrequencies = {20, 100, 1000, 10000, 20000};
const std::array<QString, 7> PhaseTexts = {QStringLiteral("+180"), QStringLiteral("+120"), QStringLiteral("+60"),
                                           QStringLiteral(" 0"),   QStringLiteral("-60"),  QStringLiteral("-120"),
                                           QStringLiteral("-180")};

// dB above and below 0 at shift 0, and dB per shift step, by zoom ("x4" .. "x1").
double Range(const View& v) { return 15.0 * (std::clamp<int>(v.zoom, 0, 3) + 1); }
double Step(const View& v) { return 5.0 * (std::clamp<int>(v.zoom, 0, 3) + 1); }
int Shift(const View& v) { return std::clamp<int>(v.shift, 0, 5); }

} // namespace

View ViewOf(int16_t group)
{
    if (group < 0 || group >= int16_t(ModEditGroup::Editors.size()))
        return {};
    const ModEditGroup::EditorState& e = ModEditGroup::Editors[size_t(group)];
    return {e.view, e.zoom, e.shift};
}

Scales ScalesOf(const View& v, int width, int height)
{
    Scales s;
    if (v.view == 0) {
        const double top = Range(v) - Step(v) * Shift(v);
        s.y = PlotScale::LinearScale(top, top - 2 * Range(v), height);
    } else {
        s.y = PlotScale::LinearScale(180, -180, height);
    }
    s.x = PlotScale::LogScale(LowestHz, HighestHz, width);
    return s;
}

Grid GridOf(const View& v, int width, int height)
{
    const Scales s = ScalesOf(v, width, height);
    const double w = width, h = height;
    Grid grid;
    // The bottom line lies just inside the picture; then 12 equal divisions up to the top edge.
    const double bottom = v.view == 0 ? h * 299 / 300 : h * 179 / 180;
    grid.lines.push_back({w, bottom, 0, bottom});
    for (int k = 1; k <= 12; ++k) {
        const double y = h * (1 - k / 12.0);
        grid.lines.push_back({w, y, 0, y});
    }
    for (double f : GridFrequencies) {
        const double x = s.x.ToPixel(f);
        grid.lines.push_back({x, h, x, 0});
    }
    for (size_t k = 0; k < 7; ++k) {
        grid.levelTexts[k] = v.view == 0 ? OptionLists::PlotLevelLabels[size_t(Range(v) / 15 - 1) * 42 + size_t(Shift(v)) * 7 + k]
                                         : PhaseTexts[k];
        grid.levelRows[k] = h * double(k) / 6;
    }
    for (size_t j = 0; j < LabelFrequencies.size(); ++j)
        grid.frequencyColumns[j] = s.x.ToPixel(LabelFrequencies[j]);
    return grid;
}

std::vector<PlotPoint> CurveOf(int16_t group, const View& v, int width, int height)
{
    if (group < 0 || group >= ResponseCurves::Groups || !ResponseGrid::Ready())
        return {};
    const int n = std::min<int>(ResponseGrid::GridLastIndex + 1, int(ResponseGrid::GridLogFrequency.size()));
    if (n < 2)
        return {};
    const Scales s = ScalesOf(v, width, height);
    const float* values = v.view == 0 ? ResponseCurves::GroupMagnitude[size_t(group)].Data()
                                      : ResponseCurves::GroupPhase[size_t(group)].Data();
    std::vector<float> y(values, values + n);
    if (v.view != 0) {
        // Folded point by point from point 0 on, so that the fold matches wherever the plot starts.
        for (int i = 0; i < n; ++i)
            y[size_t(i)] = float(ModGraph::WrapPhaseForPlot(y[size_t(i)], int16_t(i)));
    }
    TraceFrame frame;
    frame.xScale = s.x.PixelsPerDecade();
    frame.xMin = 0;                       // the grid's x is already log10(f / 20)
    frame.width = width;
    frame.yScale = -s.y.PixelsPerUnit();
    frame.yZero = s.y.ToPixel(0);
    // Point 0 (0 Hz) has no place on a log axis; the points below 20 Hz lead in from the left.
    return PlotTrace::Polyline(std::span<const float>(ResponseGrid::GridLogFrequency.data() + 1, size_t(n - 1)),
                               std::span<const float>(y.data() + 1, size_t(n - 1)), frame);
}

} // namespace GroupPlot
