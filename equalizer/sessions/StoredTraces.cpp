/*
 * Loads a stored correction into the shared state that the listen plots draw from. Fill copies the
 * stored arrays into ListenTraceData and has the engine derive what is left. The order matters:
 * each frequency grid has to be filled before the group delays computed over it, and the time span
 * is taken from the finished time axes. Clear puts the same shared state back to its start.
 */
#include "equalizer/sessions/StoredTraces.h"

#include "equalizer/listen_plot/ListenTraceData.h"
#include "platform/aeq/AeqEngine.h"

#include <algorithm>

namespace StoredTraces {

namespace {

using Trace = std::vector<double>;
constexpr double RadToDeg = 57.2957795130823;

// The axis is sized to the trace before the call because the engine gets only that array and the
// time of its first point.
void TimeOf(AeqEngine& engine, const Trace& stored, double first, int k)
{
    ListenPlotData::ListenTraces& d = ListenTraceData;
    d.TimeLin[size_t(k)] = stored;
    engine.ComputeTimeDb(d.TimeLin[size_t(k)], d.TimeDb[size_t(k)]);
    d.TimeAxis[size_t(k)].assign(stored.size(), 0.0);
    engine.ComputeTimeAxis(d.TimeAxis[size_t(k)], first);
}

// Phase k from its stored radians: unwrapped, the group delay over grid (none: stored), degrees.
void PhaseOf(AeqEngine& engine, const Trace& radians, int k, const Trace* grid)
{
    ListenPlotData::ListenTraces& d = ListenTraceData;
    d.Phase[size_t(k)] = radians;
    engine.ComputeUnwrappedPhase(d.Phase[size_t(k)], d.PhaseUnWr[size_t(k)]);
    if (grid)
        engine.ComputeGroupDelay(*grid, d.PhaseUnWr[size_t(k)], d.GroupDly[size_t(k)]);
    // Conversion to degrees comes last, since the unwrapping and the group delay work on the
    // stored radians. A value of 3.14159 ends as about 180.
    for (Trace* t : {&d.Phase[size_t(k)], &d.PhaseUnWr[size_t(k)]})
        for (double& v : *t)
            v *= RadToDeg;
}

} // namespace

void Fill(const AeqFile::Responses& s, AeqEngine& engine)
{
    ListenPlotData::ListenTraces& d = ListenTraceData;
    TimeOf(engine, s.irCTime, s.irCTimeFirst, 0);
    d.Magn[0] = s.irCMagn;
    d.FreqALin.assign(s.irCPhase.size(), 0.0);
    engine.ComputeFrequencyAxes(d.FreqALin, d.FreqALog);
    PhaseOf(engine, s.irCPhase, 0, &d.FreqALin);
    d.Magn[1] = s.irCsMagn;
    PhaseOf(engine, s.irCsPhase, 1, &d.FreqALin);
    d.Magn[2] = s.targetMagn;
    d.FreqBLin.assign(s.targetMagn.size(), 0.0);
    engine.ComputeFrequencyAxes(d.FreqBLin, d.FreqBLog);
    d.Magn[5] = s.postEqMagn;
    // Sum of target and post-EQ on the B grid. An array that ends early counts as 0 from there on:
    // {1, 2, 3} and {4, 5} give {5, 7, 3}.
    d.Magn[6].assign(d.FreqBLin.size(), 0.0);
    for (size_t i = 0; i < d.Magn[6].size(); ++i)
        d.Magn[6][i] = (i < d.Magn[2].size() ? d.Magn[2][i] : 0.0) + (i < d.Magn[5].size() ? d.Magn[5][i] : 0.0);
    TimeOf(engine, s.aeqTime, s.aeqTimeFirst, 1);
    TimeOf(engine, s.irCEqTime, s.irCEqTimeFirst, 2);
    d.Magn[3] = s.aeqMagn;
    d.Magn[4] = s.irCEqMagn;
    d.Magn[7] = s.irCsEqMagn;
    PhaseOf(engine, s.aeqPhase, 2, &d.FreqBLin);
    PhaseOf(engine, s.irCEqPhase, 3, nullptr);
    d.GroupDly[3] = s.irCEqGroupDly;
    PhaseOf(engine, s.irCsEqPhase, 4, nullptr);
    d.GroupDly[4] = s.irCsEqGroupDly;

    // Has to run before the ranges below are written, or it would discard them.
    ListenAxisRanges::Reset();
    for (PlotRangeTable* t : {&ListenAxisRanges::RangePhaseUnWr, &ListenAxisRanges::RangeGroupDly}) {
        const bool unwrapped = t == &ListenAxisRanges::RangePhaseUnWr;
        const double top = unwrapped ? s.unwrapAutoMax : s.groupDlyAutoMax;
        const double bottom = unwrapped ? s.unwrapAutoMin : s.groupDlyAutoMin;
        for (PlotAxisRanges& r : *t) {
            r.YAutoMax = r.YMax = top;
            r.YAutoMin = r.YMin = bottom;
        }
    }
    // the span of the three time traces, whatever range was stored
    double first = d.TimeAxis[0].front(), last = d.TimeAxis[0].back();
    // Needs at least one point in each stored time array, because front() and back() require a
    // non-empty axis.
    for (const Trace& x : d.TimeAxis) {
        first = std::min(first, x.front());
        last = std::max(last, x.back());
    }
    if (!(last > first))   // one-point traces: keep a span above zero
        last = first + 0.001;
    ListenTimeSpan::Start = first;
    ListenTimeSpan::End = last;
    for (PlotAxisRanges& r : ListenAxisRanges::RangeTime) {
        r.XMin = first;
        r.XMax = last;
    }
}

void Clear()
{
    ListenTraceData.Clear();
    ListenAxisRanges::Reset();
    ListenTimeSpan::Reset();
}

} // namespace StoredTraces
