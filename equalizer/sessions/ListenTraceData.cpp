/*
 * Turns the responses of a stored correction into the traces, axes and ranges shared by the listen
 * and verify plots. Fill copies the stored curves and has the engine derive dB values, time and
 * frequency axes, unwrapped phases and some of the group delays. It then resets the ranges before
 * putting the stored limits and the common time span over them. Clear puts the same shared tables
 * back to one-point traces and start ranges.
 */
#include "equalizer/sessions/ListenTraceData.h"

#include "platform/ModuleState.h"
#include "platform/aeq/AeqEngine.h"

#include <algorithm>

namespace ListenTraceData {

namespace {

constexpr double RadToDeg = 57.2957795130823;

void TimeOf(AeqEngine& engine, const Trace& stored, double first, TimeTrace& t)
{
    t.lin = stored;
    engine.ComputeTimeDb(t.lin, t.db);
    t.x.assign(t.lin.size(), 0.0);
    engine.ComputeTimeAxis(t.x, first);
}

// Phase k from its stored radians: unwrapped, the group delay over grid (empty: stored), degrees.
void PhaseOf(AeqEngine& engine, const Trace& radians, int k, const Trace* grid)
{
    // The copy lets the conversion to degrees below run in place while the stored radians stay
    // untouched.
    Phase[size_t(k)] = radians;
    engine.ComputeUnwrappedPhase(Phase[size_t(k)], PhaseUnWr[size_t(k)]);
    if (grid)
        engine.ComputeGroupDelay(*grid, PhaseUnWr[size_t(k)], GroupDly[size_t(k)]);
    // Degrees come last, because the unwrapping and the group delay above are both computed from
    // radians.
    for (Trace* t : {&Phase[size_t(k)], &PhaseUnWr[size_t(k)]})
        for (double& v : *t)
            v *= RadToDeg;
}

void StartRanges()
{
    for (int row = 0; row < 3; ++row) {
        RangeTime[size_t(row)].XMin = -0.1;
        RangeTime[size_t(row)].XMax = 0.1;
        PlotAxisRanges& m = RangeMod[size_t(row)];
        m.XMin = 10;
        m.XMax = 22000;
        m.YMin = -15;
        m.YMax = 15;
        for (PlotRangeTable* t : {&RangePhaseUnWr, &RangeGroupDly}) {
            PlotAxisRanges& r = (*t)[size_t(row)];
            r.YAutoMin = r.YMin = -180;
            r.YAutoMax = r.YMax = 180;
        }
    }
    TimeSpanMin = -0.1;
    TimeSpanMax = 0.1;
}

} // namespace

PlotRangeTables Tables()
{
    return PlotRangeTables{&RangeTime, &RangeMod, &RangePhaseUnWr, &RangeGroupDly};
}

void Fill(const AeqFile::Responses& s, AeqEngine& engine)
{
    TimeOf(engine, s.irCTime, s.irCTimeFirst, Time[0]);
    Magn[0] = s.irCMagn;
    // Grid A takes its length from the stored phase and must be computed before the two PhaseOf
    // calls that derive group delay over it.
    GridALin.assign(s.irCPhase.size(), 0.0);
    engine.ComputeFrequencyAxes(GridALin, GridALog);
    PhaseOf(engine, s.irCPhase, 0, &GridALin);
    Magn[1] = s.irCsMagn;
    PhaseOf(engine, s.irCsPhase, 1, &GridALin);
    Magn[2] = s.targetMagn;
    GridBLin.assign(s.targetMagn.size(), 0.0);
    engine.ComputeFrequencyAxes(GridBLin, GridBLog);
    Magn[5] = s.postEqMagn;
    Magn[6].assign(GridBLin.size(), 0.0);
    // Points beyond the end of either curve count as 0: 3 in the target and -1 in PostEQ give 2,
    // and a missing PostEQ point leaves 3.
    for (size_t i = 0; i < Magn[6].size(); ++i)
        Magn[6][i] = (i < Magn[2].size() ? Magn[2][i] : 0.0) + (i < Magn[5].size() ? Magn[5][i] : 0.0);
    TimeOf(engine, s.aeqTime, s.aeqTimeFirst, Time[1]);
    TimeOf(engine, s.irCEqTime, s.irCEqTimeFirst, Time[2]);
    Magn[3] = s.aeqMagn;
    Magn[4] = s.irCEqMagn;
    Magn[7] = s.irCsEqMagn;
    PhaseOf(engine, s.aeqPhase, 2, &GridBLin);
    // No grid is passed, so PhaseOf leaves the group delay alone and the stored curve is taken on
    // the next line.
    PhaseOf(engine, s.irCEqPhase, 3, nullptr);
    GroupDly[3] = s.irCEqGroupDly;
    PhaseOf(engine, s.irCsEqPhase, 4, nullptr);
    GroupDly[4] = s.irCsEqGroupDly;

    // Must run before the stored limits are set, since it writes -180 and 180 into the same
    // fields.
    StartRanges();
    RangePhaseUnWr[0].YAutoMax = s.unwrapAutoMax;
    RangePhaseUnWr[0].YAutoMin = s.unwrapAutoMin;
    RangeGroupDly[0].YAutoMax = s.groupDlyAutoMax;
    RangeGroupDly[0].YAutoMin = s.groupDlyAutoMin;
    // Row 0's automatic limits become the visible limits of all rows, row 0 included.
    for (PlotRangeTable* t : {&RangePhaseUnWr, &RangeGroupDly})
        for (PlotAxisRanges& r : *t) {
            r.YAutoMax = r.YMax = (*t)[0].YAutoMax;
            r.YAutoMin = r.YMin = (*t)[0].YAutoMin;
        }
    // the span of the three time traces, whatever range was stored
    double first = Time[0].x.front(), last = Time[0].x.back();
    for (const TimeTrace& t : Time) {
        first = std::min(first, t.x.front());
        last = std::max(last, t.x.back());
    }
    // A span from 0 to 0 becomes 0 to 0.001.
    if (!(last > first))   // one-point traces: keep a span above zero
        last = first + 0.001;
    TimeSpanMin = first;
    TimeSpanMax = last;
    for (PlotAxisRanges& r : RangeTime) {
        r.XMin = first;
        r.XMax = last;
    }
}

void Clear()
{
    // A fresh TimeTrace holds one 0 in each of its three vectors, so front and back stay valid.
    for (TimeTrace& t : Time)
        t = TimeTrace{};
    for (auto* family : {&Phase, &PhaseUnWr, &GroupDly})
        for (Trace& t : *family)
            t.assign(1, 0.0);
    for (Trace& t : Magn)
        t.assign(1, 0.0);
    for (Trace* t : {&GridALin, &GridALog, &GridBLin, &GridBLog})
        t->assign(1, 0.0);
    StartRanges();
}

void Reset()
{
    Clear();
}

} // namespace ListenTraceData

QTA_MODULE_RESET(ListenTraceData);
