/*
 * Supplies the rules that make a plot a design plot and works out the range its adapt command
 * shows. Rules passes on pointers to the shared tables and the functions DesignLists and Adapt for
 * the plot to call. Adapt returns the range in min and max, and for unwrapped phase and group
 * delay computed from the traces it also writes it to the table rows.
 */
#include "equalizer/plot/PlotFamily.h"

#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/plot/CalcPlotShared.h"
#include "equalizer/support/ModAEQImportTarget.h"

#include <cmath>

namespace DesignPlot {

namespace {

PlotTraceModel* DesignLists(int plotIdx)
{
    return plotIdx >= 0 && plotIdx < 3 ? &PlotTraceLists::Design[size_t(plotIdx)] : nullptr;
}

} // namespace

PlotFamilyRules Rules()
{
    PlotFamilyRules r;
    r.tables = PlotRanges::Design();
    r.traces = ModAEQPlotCalcolate::Family::Design;
    r.counts = PlotTraceModel::DesignCounts;
    r.sharedTraceLists = DesignLists;
    r.designItems = true;
    r.popupOwner = 0;
    r.adapt = Adapt;
    r.timeEntryInHundredths = true;
    return r;
}

// Levels from -12.3 to 4.2 give -13..5. In the default rounding mode a highest level of 3.5 gives
// 4.5 and so 4.
void MagnitudeAdapt(bool toOriginal, double& min, double& max)
{
    if (toOriginal) {
        min = -15;
        max = 15;
        return;
    }
    const auto levels = ModAEQImportTarget::TargetLevelRange();
    min = std::nearbyint(levels.lowest - 1);    // halves to even
    max = std::nearbyint(levels.highest + 1);
}

bool Adapt(CalcPlotControl& plot, int type, bool toOriginal, double& min, double& max)
{
    switch (type) {
    case 0:
        min = CalcPlotShared::IrTimeStart;
        max = CalcPlotShared::IrTimeEnd;
        return true;
    case 1:
        MagnitudeAdapt(toOriginal, min, max);
        return true;
    case 3:
    case 4: {
        PlotAxisRanges* r = plot.Axes().Record(type);
        if (!r)
            return false;
        // The way back reads only this plot's own row and writes nothing to the table.
        if (toOriginal) {
            min = r->YAutoMin;
            max = r->YAutoMax;
            return true;
        }
        // the extremes of the shown traces within 10 Hz .. 22 kHz, for the three plots alike
        double low = INFINITY, high = -INFINITY;
        for (int slot : plot.DrawnSlots(type)) {
            if (!plot.CurveReady(type, slot))
                continue;
            const CalcPlotCurve& c = plot.Traces().curves[size_t(type)][size_t(slot)];
            if (!c.xLinear)
                continue;
            for (size_t i = 0; i < c.y.size() && i < c.xLinear->size(); ++i) {
                const double f = (*c.xLinear)[i];
                if (f >= 10 && f <= 22000 && std::isfinite(c.y[i])) {
                    low = std::min(low, c.y[i]);
                    high = std::max(high, c.y[i]);
                }
            }
        }
        // The extremes start crossed at plus and minus infinity, so this fails when no trace gave
        // a usable point.
        if (!(low <= high))
            return false;
        min = std::floor(low);
        max = std::ceil(high);
        // A flat trace at exactly 5 would give 5..5; it becomes 5..6 so that the axis has a span.
        if (max == min)
            max = min + 1;
        const PlotRangeTables tables = plot.Axes().Tables();
        PlotRangeTable* table = type == 3 ? tables.unwrapped : tables.groupDelay;
        for (PlotAxisRanges& row : *table) {
            row.YMin = min;
            row.YMax = max;
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace DesignPlot
