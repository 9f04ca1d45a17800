/*
 * Turns trace extremes into the Y bounds held by the design, measurement and verify plot tables.
 * Each check gathers a lowest and a highest value, rounds them outward with the Up and Low helpers
 * and lets Store write them into every row of a table, with or without the automatic range. The
 * tables are shared module data, so the checks return nothing and need the trace extremes to be up
 * to date before they run.
 */
#include "equalizer/measure/PlotRangeChecks.h"

#include "equalizer/measure/AeqTraceData.h"
#include "platform/ModuleState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MeasurePlotRanges {

PlotRangeTables Tables()
{
    return {&RangeTime, &RangeMod, &RangePhaseUnWr, &RangeGroupDly};
}

// The start of a run, as the design plots' tables.
void FillStart(PlotRangeTable& time, PlotRangeTable& mod, PlotRangeTable& unwrapped, PlotRangeTable& groupDelay)
{
    // X of the time table is in seconds, so -0.02 and 0.1 stand for -20 and 100 ms.
    time.fill(PlotAxisRanges{-0.02, 0.1, 0, 0, 0, 0, 0});
    mod.fill(PlotAxisRanges{10, 22000, -15, 15, -15, 15, 0});
    unwrapped.fill(PlotAxisRanges{10, 22000, -180, 180, -180, 180, 0});
    groupDelay.fill(PlotAxisRanges{10, 22000, -10, 10, -10, 10, 0});
}

void Reset()
{
    FillStart(RangeTime, RangeMod, RangePhaseUnWr, RangeGroupDly);
}

} // namespace MeasurePlotRanges

namespace VerifyPlotRanges {

PlotRangeTables Tables()
{
    return {&RangeTime, &RangeMod, &RangePhaseUnWr, &RangeGroupDly};
}

void Reset()
{
    StoredPlotStart::Fill(Tables());
}

} // namespace VerifyPlotRanges

namespace PlotRangeChecks {

namespace {

// A bound as a whole number, held within the 32-bit range (a trace of absurd values gives the
// widest range rather than an overflow).
int32_t Bound(double v)
{
    // NaN has to be replaced before the clamp: it fails every comparison, would pass through
    // std::clamp unchanged, and its conversion to an integer is undefined.
    constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    return int32_t(std::clamp(std::isnan(v) ? 0.0 : v, lo, hi));
}

int32_t Up(double v, double step)
{
    // Adding one step after the floor moves even an exact multiple on: with a step of 180, 170
    // gives 180, 180 gives 360 and -10 gives 0.
    return Bound((std::floor(v / step) + 1) * step);
}

int32_t Low(double v, double step)
{
    // Non-negative values go one whole step below their floor, negative ones are mirrored through
    // the upward rule. With a step of 180, 200 gives 0, 0 gives -180 and -200 gives -360.
    return v >= 0 ? Bound((std::floor(v / step) - 1) * step) : Bound(-(std::floor(-v / step) + 1) * step);
}

// Row 0 shows [lo, hi]; rows 1 and 2 follow; 'withAuto' makes the automatic range follow too.
void Store(PlotRangeTable& table, double lo, double hi, bool withAuto)
{
    for (PlotAxisRanges& row : table) {
        row.YMin = lo;
        row.YMax = hi;
        if (withAuto) {
            row.YAutoMin = lo;
            row.YAutoMax = hi;
        }
    }
}

void UnWrap(bool withAuto)
{
    using namespace AeqTraceData;
    // Starting both at 0 keeps zero degrees inside the design range, which is therefore at least
    // -180..180. The measurement table below takes slot 0 without that start, so 400..500 there
    // gives 180..540.
    double hi = 0, lo = 0;
    for (size_t s = 0; s < UnWrRangeMax.size(); ++s) {
        hi = std::max(hi, UnWrRangeMax[s]);
        lo = std::min(lo, UnWrRangeMin[s]);
    }
    Store(PlotRanges::RangePhaseUnWr, LowUnWr(lo), UpUnWr(hi), withAuto);
    Store(MeasurePlotRanges::RangePhaseUnWr, LowUnWr(UnWrRangeMin[0]), UpUnWr(UnWrRangeMax[0]), withAuto);
}

// A group-delay range; before any data (the maximum still below the minimum) -10..+10 ms.
void StoreGroupDelay(PlotRangeTable& table, double lo, double hi, bool withAuto)
{
    // The test must come before the rounding, because rounding would hide that the extremes are
    // crossed.
    if (hi < lo)
        Store(table, -10, 10, withAuto);
    else
        Store(table, LowGd(lo), UpGd(hi), withAuto);
}

void Extremes(const std::vector<const std::vector<double>*>& traces, double& lo, double& hi)
{
    // Only widens the lo and hi the caller has set; null and empty traces leave them as they are.
    for (const auto* t : traces) {
        if (!t)
            continue;
        for (double v : *t) {
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
    }
}

} // namespace

int32_t UpUnWr(double v)
{
    return Up(v, 180);
}
int32_t LowUnWr(double v)
{
    return Low(v, 180);
}
int32_t UpGd(double v)
{
    return Up(v, 10);
}
int32_t LowGd(double v)
{
    return Low(v, 10);
}

void CheckMinMaxPlotUnWrap()
{
    UnWrap(false);
}

void SetUnwrapPhaseRange()
{
    UnWrap(true);
}

void CheckMinMaxPlotGroupDly()
{
    using namespace AeqTraceData;
    // Crossed start values mark "no data yet": if no slot changes them, hi stays below lo and the
    // default range is stored.
    double hi = -30, lo = 30;
    for (size_t s = 0; s < GroupDlyRangeMax.size(); ++s) {
        hi = std::max(hi, GroupDlyRangeMax[s]);
        lo = std::min(lo, GroupDlyRangeMin[s]);
    }
    StoreGroupDelay(PlotRanges::RangeGroupDly, lo, hi, false);
    StoreGroupDelay(MeasurePlotRanges::RangeGroupDly, GroupDlyRangeMin[0], GroupDlyRangeMax[0], false);
}

void SetDefaultGroupDelayRanges()
{
    Store(PlotRanges::RangeGroupDly, -10, 10, true);
    Store(MeasurePlotRanges::RangeGroupDly, -10, 10, true);
}

void CheckMinMaxPlotUnWrap_Verify(const std::vector<const std::vector<double>*>& traces)
{
    double hi = 0, lo = 0;
    Extremes(traces, lo, hi);
    Store(VerifyPlotRanges::RangePhaseUnWr, LowUnWr(lo), UpUnWr(hi), false);
}

void UpdateVerifyPhaseRange(const std::vector<const std::vector<double>*>& traces)
{
    CheckMinMaxPlotUnWrap_Verify(traces);
    const PlotAxisRanges& r = VerifyPlotRanges::RangePhaseUnWr[0];
    // Store takes the bounds by value, so reading them from row 0 of the table being written is
    // fine.
    Store(VerifyPlotRanges::RangePhaseUnWr, r.YMin, r.YMax, true);
}

void CheckMinMaxPlotGroupDly_Verify(const std::vector<const std::vector<double>*>& traces)
{
    double hi = -30, lo = 30;
    Extremes(traces, lo, hi);
    StoreGroupDelay(VerifyPlotRanges::RangeGroupDly, lo, hi, true);
}

void SetDefaultVerifyRanges()
{
    Store(VerifyPlotRanges::RangeGroupDly, -10, 10, true);
}

} // namespace PlotRangeChecks

QTA_MODULE_RESET(MeasurePlotRanges);
QTA_MODULE_RESET(VerifyPlotRanges);
