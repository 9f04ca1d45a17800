/*
 * Builds the curves of the listen plots and the rule set that fits them to the plot base. Curves
 * asks Curve for every type and slot, and Curve picks the values and the grid they lie on. Rules
 * hands the base the axis tables, trace lists and counts together with Adapt as callback. Adapt
 * takes a pair from AdaptRange or OriginalRange and passes it through TakeRange, so a type without
 * a usable range leaves the view as it is.
 */
#include "equalizer/listen_plot/ListenPlotFamily.h"

#include "equalizer/measure/PlotRangeChecks.h"
#include "equalizer/plot/CalcPlotControl.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace ListenPlotFamily {

using ListenPlotData::ListenTraces;
using ListenPlotData::Trace;

namespace {

std::shared_ptr<const std::vector<double>> Share(const Trace& v)
{
    // Copies the values, so a curve keeps its points when ListenTraceData is refilled or cleared
    // later.
    return std::make_shared<const std::vector<double>>(v);
}

const std::array<Trace, ListenPlotData::PhaseTraces>* PhaseLike(const ListenTraces& d, int type)
{
    switch (type) {
    case 2: return &d.Phase;
    case 3: return &d.PhaseUnWr;
    case 4: return &d.GroupDly;
    default: return nullptr;
    }
}

} // namespace

CalcPlotCurve Curve(const ListenTraces& d, int type, int slot)
{
    if (type == 0) {
        if (slot < 0 || slot >= ListenPlotData::TimeTraces)
            return {};
        const Trace& axis = d.TimeAxis[size_t(slot)];
        // Each time trace brings its own axis, and the single 0 of an unfilled array counts as no
        // data.
        if (axis.size() < 2)
            return {};
        return CalcPlotCurve{Share(axis), nullptr, d.TimeDb[size_t(slot)], d.TimeLin[size_t(slot)]};
    }
    const Trace* y = nullptr;
    if (type == 1 && slot >= 0 && slot < ListenPlotData::MagnitudeTraces)
        y = &d.Magn[size_t(slot)];
    else if (const auto* group = PhaseLike(d, type); group && slot >= 0 && slot < ListenPlotData::PhaseTraces)
        y = &(*group)[size_t(slot)];
    if (!y)
        return {};
    // Slots 0 and 1 are drawn over grid A and slot 2 upward over grid B, for magnitudes and phases
    // alike.
    const bool gridA = slot < ListenPlotData::FirstOnGridB;
    const Trace& log = gridA ? d.FreqALog : d.FreqBLog;
    const Trace& lin = gridA ? d.FreqALin : d.FreqBLin;
    if (log.size() < 2 || y->size() < 2)
        return {};
    return CalcPlotCurve{Share(log), Share(lin), *y, {}};
}

CalcPlotTraces Curves(const ListenTraces& d)
{
    CalcPlotTraces traces;
    // the grids are shared by the curves that lie on them
    const auto gridALog = Share(d.FreqALog), gridALin = Share(d.FreqALin);
    const auto gridBLog = Share(d.FreqBLog), gridBLin = Share(d.FreqBLin);
    for (int slot = 0; slot < ListenPlotData::TimeTraces; ++slot)
        traces.curves[0][size_t(slot)] = Curve(d, 0, slot);
    for (int type = 1; type < CalcPlotTraces::Types; ++type) {
        // Counts holds highest indices, not numbers of traces, hence <=: the 7 of the magnitude
        // plot visits slots 0 to 7.
        for (int slot = 0; slot <= Counts[size_t(type)]; ++slot) {
            CalcPlotCurve c = Curve(d, type, slot);
            // Curve made axis copies of its own; present curves swap them for the shared grids,
            // chosen by the same slot rule. Absent curves stay without axes.
            if (c.Present()) {
                const bool gridA = slot < ListenPlotData::FirstOnGridB;
                c.x = gridA ? gridALog : gridBLog;
                c.xLinear = gridA ? gridALin : gridBLin;
            }
            traces.curves[size_t(type)][size_t(slot)] = std::move(c);
        }
    }
    return traces;
}

namespace {

// Extremes over every value of every array of a group, starting from lo and hi.
template <typename Group>
void Extremes(const Group& group, double& lo, double& hi)
{
    for (const Trace& t : group)
        for (double v : t)
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
}

} // namespace

std::pair<double, double> AdaptRange(int type, const ListenTraces& d)
{
    double lo = 0, hi = 0;
    switch (type) {
    case 0:
        return {ListenTimeSpan::Start, ListenTimeSpan::End};
    case 1:
        // The search starts from 0, so 0 dB lies within the result: traces between 3 and 9.5 dB
        // give -1 and, from 10.5, 10.
        Extremes(d.Magn, lo, hi);
        return {std::nearbyint(lo - 1), std::nearbyint(hi + 1)};   // halves to even
    case 3:
        Extremes(d.PhaseUnWr, lo, hi);
        return {double(PlotRangeChecks::LowUnWr(lo)), double(PlotRangeChecks::UpUnWr(hi))};
    case 4:
        // Crossed start values let the data set both ends, here within limits: delays of 50 to 60
        // ms still leave lo at 30. An unfilled trace takes part with its single 0.
        lo = 30;
        hi = -30;
        Extremes(d.GroupDly, lo, hi);
        return {double(PlotRangeChecks::LowGd(lo)), double(PlotRangeChecks::UpGd(hi))};
    default:
        // A maximum below the minimum makes TakeRange refuse the pair; the wrapped phase, type 2,
        // ends here.
        return {1, 0};
    }
}

std::pair<double, double> OriginalRange(int type, const PlotAxisRanges& row)
{
    switch (type) {
    case 0: return {ListenTimeSpan::Start, ListenTimeSpan::End};
    case 1: return {-15, 15};
    case 3:
    case 4: return {row.YAutoMin, row.YAutoMax};
    default: return {1, 0};
    }
}

bool TakeRange(std::pair<double, double> range, double& min, double& max)
{
    // Equal ends are refused too, since they span nothing. On refusal min and max keep the
    // caller's values.
    if (!std::isfinite(range.first) || !std::isfinite(range.second) || !(range.second > range.first))
        return false;
    min = range.first;
    max = range.second;
    return true;
}

} // namespace ListenPlotFamily

namespace ListenPlot {

namespace {

PlotTraceModel* ListenLists(int plotIdx)
{
    // Any other plot index gets a null pointer instead of a read outside the three lists.
    return plotIdx >= 0 && plotIdx < 3 ? &PlotTraceLists::Listen[size_t(plotIdx)] : nullptr;
}

} // namespace

PlotFamilyRules Rules()
{
    PlotFamilyRules r;
    r.tables = ListenAxisRanges::Tables();
    r.traces = ModAEQPlotCalcolate::Family::Listen;
    r.counts = ListenPlotFamily::Counts;
    r.sharedTraceLists = ListenLists;
    r.popupOwner = 2;
    r.menuChecksShown = false;
    r.adapt = Adapt;
    r.selectorShowsEveryRow = true;
    r.plainWrongValue = true;
    r.timeEntryInHundredths = true;
    r.timeZoomMax = INFINITY;
    r.pushAfterUndo = PushAfterUndo::Append;
    r.timeAxis = TimeAxisOptions{0.005, 200, false};
    return r;
}

bool Adapt(CalcPlotControl& plot, int type, bool toOriginal, double& min, double& max)
{
    const PlotAxisRanges* row = plot.Axes().Record(type);
    // A type without a range record is turned down before either range is worked out.
    if (!row)
        return false;
    return ListenPlotFamily::TakeRange(toOriginal ? ListenPlotFamily::OriginalRange(type, *row)
                                                  : ListenPlotFamily::AdaptRange(type, ListenTraceData),
                                       min, max);
}

} // namespace ListenPlot
