/*
 * Sets up the verify plot with its family's rules and a callback that collects the curves from
 * ListenTraceData whenever called.
 */
#include "equalizer/verify_plot/UCPlotVerify.h"

#include "equalizer/verify_plot/VerifyPlotFamily.h"

UCPlotVerify::UCPlotVerify(QWidget* parent, std::unique_ptr<RepeatTimer> dragTimer)
    : UCPlotStored(parent, VerifyPlot::Rules(), [] { return VerifyPlotFamily::Curves(ListenTraceData); },
                           std::move(dragTimer))
{
    setObjectName(QStringLiteral("UCPlotVerify"));
    ReInitUndo();
}

void UCPlotVerify::InitPlot(int plotIdx, int plotType, bool enabled)
{
    UCPlotCalcolate::InitPlot(plotIdx, plotType, enabled);
    // Follows the base call so the histories start from the new ranges.
    ReInitUndo();
}
