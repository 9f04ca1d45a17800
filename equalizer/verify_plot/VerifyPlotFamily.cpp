/*
 * Supplies the verify plot's curves, axis ranges and rules. Curves builds every slot of every plot
 * type through Curve, taking "Before" and "Equalized" data from the listen traces and "After" data
 * from the verify capture. Type 0 is time, 1 magnitude, 2 phase, 3 unwrapped phase and 4 group
 * delay. Rules hands the plot base Adapt, which picks AdaptRange or OriginalRange; both return {1,
 * 0}, a pair that fails ValidRange, where a type has no range to offer.
 */
#include "equalizer/verify_plot/VerifyPlotFamily.h"

#include "equalizer/listen_plot/ListenPlotFamily.h"
#include "equalizer/measure/PlotRangeChecks.h"
#include "equalizer/measure/VerifyTraces.h"
#include "equalizer/plot/CalcPlotControl.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace VerifyPlotFamily {

using ListenPlotData::ListenTraces;
using ListenPlotData::Trace;

namespace {

using Shared = std::shared_ptr<const std::vector<double>>;

// Copies the trace, so a curve already handed out keeps its axis when the trace is refilled later.
Shared Share(const Trace& v)
{
    return std::make_shared<const std::vector<double>>(v);
}

// The y array of the listen trace index of a frequency type (listen slots: 0 IR-C, 1 IR-CS, then
// the designed traces; the phase-like types: 3 IR-C Equalized, 4 IR-CS Equalized; magnitude:
// 4 and 7).
const Trace* ListenY(const ListenTraces& d, int type, int listenSlot)
{
    // The slot is not checked here; it must be one that YArray passes: 0, 1, 4 or 7 for magnitude,
    // 0, 1, 3 or 4 for the other types.
    switch (type) {
    case 1: return &d.Magn[size_t(listenSlot)];
    case 2: return &d.Phase[size_t(listenSlot)];
    case 3: return &d.PhaseUnWr[size_t(listenSlot)];
    case 4: return &d.GroupDly[size_t(listenSlot)];
    default: return nullptr;
    }
}

// The capture's counterpart of ListenY: smoothed picks the IR-CS arrays, otherwise IR-C.
const Trace* AfterY(int type, bool smoothed)
{
    using namespace VerifyTraces;
    switch (type) {
    case 1: return smoothed ? &VerIrCsMagn : &VerIrCMagn;
    case 2: return smoothed ? &VerIrCsPhase : &VerIrCPhase;
    case 3: return smoothed ? &VerIrCsPhaseUnWr : &VerIrCPhaseUnWr;
    case 4: return smoothed ? &VerIrCsGroupDly : &VerIrCGroupDly;
    default: return nullptr;
    }
}

// The y array of a frequency slot (1 to 4); "After" slots from the capture.
const Trace* YArray(const ListenTraces& d, int type, int slot)
{
    switch (slot) {
    case 0: return ListenY(d, type, 0);
    case 1: return AfterY(type, false);
    case 2: return ListenY(d, type, 1);
    case 3: return AfterY(type, true);
    // Magnitude keeps its equalized traces at other indexes: slot 4 is Magn[4] for type 1 but
    // PhaseUnWr[3] for type 3.
    case 4: return ListenY(d, type, type == 1 ? 4 : 3);
    case 5: return ListenY(d, type, type == 1 ? 7 : 4);
    default: return nullptr;
    }
}

} // namespace

CalcPlotCurve Curve(const ListenTraces& d, int type, int slot)
{
    if (type == 0) {
        const Trace* axis = nullptr;
        const Trace *db = nullptr, *lin = nullptr;
        if (slot == 0 || slot == 2) {
            const size_t s = slot == 0 ? 0 : 2;   // IR-C, IR-C Equalized
            axis = &d.TimeAxis[s];
            db = &d.TimeDb[s];
            lin = &d.TimeLin[s];
        } else if (slot == 1) {
            axis = &VerifyTraces::VerIrCTime;
            db = &VerifyTraces::VerIrCTimeDb;
            lin = &VerifyTraces::VerIrCTimeLin;
        }
        // Covers both an unknown slot and an axis with fewer than two points, which cannot form a
        // line; either gives an empty curve.
        if (!axis || axis->size() < 2)
            return {};
        // A time curve has one axis and two value arrays, a frequency curve two axes (log and
        // linear) and one value array.
        return CalcPlotCurve{Share(*axis), nullptr, *db, *lin};
    }
    if (type < 1 || type > 4)
        return {};
    const Trace* y = YArray(d, type, slot);
    // slots 0 and 2 lie on the measured grid, 1 and 3 on the capture's, 4 and 5 on the designed one
    const bool after = slot == 1 || slot == 3;
    const Trace& log = after ? VerifyTraces::VerFreqLog : slot < 4 ? d.FreqALog : d.FreqBLog;
    const Trace& lin = after ? VerifyTraces::VerFreqLin : slot < 4 ? d.FreqALin : d.FreqBLin;
    if (!y || log.size() < 2 || y->size() < 2)
        return {};
    return CalcPlotCurve{Share(log), Share(lin), *y, {}};
}

CalcPlotTraces Curves(const ListenTraces& d)
{
    CalcPlotTraces traces;
    // Counts holds the last slot index, not the number of slots, hence the <=.
    for (int type = 0; type < CalcPlotTraces::Types; ++type)
        for (int slot = 0; slot <= Counts[size_t(type)]; ++slot)
            traces.curves[size_t(type)][size_t(slot)] = Curve(d, type, slot);
    return traces;
}

std::pair<double, double> TimeFullRange(const ListenTraces& d)
{
    // Starts inside out, so the first usable axis replaces both ends; if there is none, the pair
    // fails ValidRange and -0.1 to 0.1 is used. Axes of -0.02 to 0.1 and -0.01 to 0.2 give -0.02
    // to 0.2. Only front and back are read, so each axis must ascend.
    double first = INFINITY, last = -INFINITY;
    for (const Trace* axis : std::initializer_list<const Trace*>{&d.TimeAxis[0], &VerifyTraces::VerIrCTime, &d.TimeAxis[2]}) {
        if (axis->size() < 2)
            continue;
        first = std::min(first, axis->front());
        last = std::max(last, axis->back());
    }
    if (!ValidRange(first, last))
        return {-0.1, 0.1};
    return {first, last};
}

std::pair<double, double> AdaptRange(int type, const ListenTraces& d)
{
    if (type == 0)
        return TimeFullRange(d);
    if (type < 1 || type > 4 || type == 2)
        return {1, 0};
    // Group delay starts inside out at 30 and -30, so values of 5 to 12 give just 5 to 12. The
    // other types start at 0 and so always include it: magnitudes of 3 to 8 give 0 to 8.
    double lo = type == 4 ? 30 : 0, hi = type == 4 ? -30 : 0;
    // every value of every slot's array, drawn or not (a cleared array holds the value 0)
    for (int slot = 0; slot <= Counts[size_t(type)]; ++slot) {
        const Trace* y = YArray(d, type, slot);
        if (!y)
            continue;
        // A single NaN or infinite value is skipped, so it cannot spoil the range.
        for (double v : *y)
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    }
    switch (type) {
    // Rounds to whole numbers with a margin of at least a half: -3.4 and 6.2 become -4 and 7.
    case 1: return {std::nearbyint(lo - 1), std::nearbyint(hi + 1)};
    case 3: return {double(PlotRangeChecks::LowUnWr(lo)), double(PlotRangeChecks::UpUnWr(hi))};
    default: return {double(PlotRangeChecks::LowGd(lo)), double(PlotRangeChecks::UpGd(hi))};
    }
}

// Only types 3 and 4 use the row's stored automatic limits; magnitude is fixed and time follows
// the data.
std::pair<double, double> OriginalRange(int type, const PlotAxisRanges& row, const ListenTraces& d)
{
    switch (type) {
    case 0: return TimeFullRange(d);
    case 1: return {-15, 15};
    case 3:
    case 4: return {row.YAutoMin, row.YAutoMax};
    default: return {1, 0};
    }
}

// Equal ends are refused too, since such a range has no width.
bool ValidRange(double min, double max)
{
    return std::isfinite(min) && std::isfinite(max) && max > min;
}

} // namespace VerifyPlotFamily

namespace VerifyPlot {

PlotFamilyRules Rules()
{
    PlotFamilyRules r;
    r.tables = VerifyPlotRanges::Tables();
    r.traces = ModAEQPlotCalcolate::Family::Verify;
    r.counts = VerifyPlotFamily::Counts;
    r.popupOwner = 3;
    // Passed as a function, so each call works from the traces held at that moment.
    r.adapt = Adapt;
    r.selectorShowsEveryRow = true;
    r.plainWrongValue = true;
    r.timeEntryInHundredths = true;
    r.timeZoomMax = INFINITY;
    r.pushAfterUndo = PushAfterUndo::Append;
    r.timeAxis = TimeAxisOptions{0.005, 200, true};
    return r;
}

bool Adapt(CalcPlotControl& plot, int type, bool toOriginal, double& min, double& max)
{
    // Required for both directions, although only OriginalRange reads the row.
    const PlotAxisRanges* row = plot.Axes().Record(type);
    if (!row)
        return false;
    return ListenPlotFamily::TakeRange(toOriginal ? VerifyPlotFamily::OriginalRange(type, *row, ListenTraceData)
                                                  : VerifyPlotFamily::AdaptRange(type, ListenTraceData),
                                       min, max);
}

} // namespace VerifyPlot
