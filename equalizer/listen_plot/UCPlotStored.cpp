/*
 * Passes the page's calls on to the plot logic and decides when the curve builder runs. TakeTraces
 * builds all curves of the family anew and replaces the set the logic holds.
 */
#include "equalizer/listen_plot/UCPlotStored.h"

#include "equalizer/support/ModAEQPlotCalcolate.h"

UCPlotStored::UCPlotStored(QWidget* parent, PlotFamilyRules rules, CurveBuilder curves,
                                           std::unique_ptr<RepeatTimer> dragTimer)
    : UCPlotCalcolate(parent, rules, std::move(dragTimer)), curves_(curves)
{
}

void UCPlotStored::TakeTraces()
{
    Logic().SetTraces(curves_());
}

void UCPlotStored::setUcPlotEnabled(bool enabled)
{
    if (enabled) {
        // handed over while drawing is still off: the one redraw is the switch's
        Logic().setUcPlotEnabled(false);
        TakeTraces();
    }
    Logic().setUcPlotEnabled(enabled);
}

void UCPlotStored::InitCurve(int nTime, int nMod, int nPhase, int nPhaseUnWr, int nGroupDly)
{
    UCPlotCalcolate::InitCurve({nTime, nMod, nPhase, nPhaseUnWr, nGroupDly});
}

void UCPlotStored::AddFamilyCurve(int ix, int nTypePlot)
{
    if (nTypePlot < 0 || nTypePlot >= ModAEQPlotCalcolate::PlotTypes)
        return;
    // The family's colour list for the type also bounds the trace index: with five colours, index
    // 5 is ignored.
    const std::vector<uint32_t>& colours = ModAEQPlotCalcolate::TracesOf(Logic().Rules().traces).Colors(nTypePlot);
    if (ix < 0 || size_t(ix) >= colours.size())
        return;
    // While drawing is off nothing is built here; setUcPlotEnabled fetches the arrays once when it
    // comes on.
    if (ucPlotEnabled())
        TakeTraces();
    Logic().AddCurve(ix, nTypePlot, colours[size_t(ix)]);
}

void UCPlotStored::ReInitUndo()
{
    Logic().Axes().ReInitUndo();
    Logic().ShowRangeText();
}

void UCPlotStored::UpdateTraceOrder(int, int)
{
    Logic().UpdateTraceOrder();
}
