/*
 * Supplies the rules, the range adaption and the curves that make a general plot control show the
 * measured response. Rules hands out Adapt as a callback, and Adapt returns true only when it has
 * set both limits. Traces builds a fresh curve set from AeqTraceData on each call, so a caller has
 * to fetch it again after new data has come in.
 */
#include "equalizer/measure/MeasurePlot.h"

#include "equalizer/measure/AeqTraceData.h"
#include "equalizer/measure/PlotRangeChecks.h"
#include "equalizer/plot/CalcPlotControl.h"

#include <memory>

namespace MeasurePlot {

PlotFamilyRules Rules()
{
    PlotFamilyRules r;
    r.tables = MeasurePlotRanges::Tables();
    // the measured response takes the design lists' slot-0 colours
    r.traces = ModAEQPlotCalcolate::Family::Design;
    r.counts = {0, 0, 0, 0, 0};
    r.singleTrace = true;
    r.designItems = false;
    r.popupOwner = 1;
    r.menuChecksShown = false;
    r.frontTraceWidth = 1;
    r.toolbarOffset = 4;
    r.pushAfterUndo = PushAfterUndo::Append;
    r.adapt = Adapt;
    return r;
}

bool Adapt(CalcPlotControl& plot, int type, bool toOriginal, double& min, double& max)
{
    switch (type) {
    // With first and last time equal, or in the wrong order, there is no span to show, and min and
    // max are left untouched.
    case 0:
        // adapt and back to original alike: the whole measured response
        if (!(AeqTraceData::MisTimeLast > AeqTraceData::MisTimeFirst))
            return false;   // nothing measured yet: the range stays
        min = AeqTraceData::MisTimeFirst;
        max = AeqTraceData::MisTimeLast;
        return true;
    case 1:
        DesignPlot::MagnitudeAdapt(toOriginal, min, max);
        return true;
    case 3:
    case 4: {
        // The check runs before the record is read, so that a change it makes to YMin or YMax is
        // already in the limits returned.
        if (!toOriginal)
            type == 3 ? PlotRangeChecks::CheckMinMaxPlotUnWrap() : PlotRangeChecks::CheckMinMaxPlotGroupDly();
        const PlotAxisRanges* r = plot.Axes().Record(type);
        if (!r)
            return false;
        min = toOriginal ? r->YAutoMin : r->YMin;
        max = toOriginal ? r->YAutoMax : r->YMax;
        return true;
    }
    default:
        return false;
    }
}

CalcPlotTraces Traces()
{
    namespace T = AeqTraceData;
    CalcPlotTraces t;
    // the response's family as the trace data keeps it, shared, not copied
    if (!T::IrTime.empty() && !T::IrTimeDb.empty())
        t.curves[0][Slot] = CalcPlotCurve{T::IrTime.Shared(), nullptr, T::IrTimeDb, T::IrTimeLin};
    // Without a frequency axis only the time curve set above, if there was one, is returned.
    if (T::IrFreqLog.empty())
        return t;
    const auto log = T::IrFreqLog.Shared(), lin = T::IrFreqLin.Shared();
    const CurveValues* ys[] = {&T::IrMagn, &T::IrPhase, &T::IrPhaseUnWr, &T::IrGroupDly};
    // Type 0 is the time curve, so the list is shifted by one: type 3 reads ys[2], the unwrapped
    // phase. A type without values stays absent.
    for (int type = 1; type < CalcPlotTraces::Types; ++type)
        if (!ys[type - 1]->empty())
            t.curves[size_t(type)][Slot] = CalcPlotCurve{log, lin, *ys[type - 1], {}};
    return t;
}

} // namespace MeasurePlot
