/*
 * Ties the stored-plot base to the listen rules and to a builder that reads ListenTraceData at
 * each hand-over.
 */
#include "equalizer/listen_plot/UCPlotListen.h"

#include "equalizer/listen_plot/ListenPlotFamily.h"

UCPlotListen::UCPlotListen(QWidget* parent, std::unique_ptr<RepeatTimer> dragTimer)
    : UCPlotStored(parent, ListenPlot::Rules(), [] { return ListenPlotFamily::Curves(ListenTraceData); },
                           std::move(dragTimer))
{
    setObjectName(QStringLiteral("UCPlotListen"));
}

bool UCPlotListen::LoaPlotTraces(int idx)
{
    const bool read = TraceModel().LoaPlotTraces(idx);
    // Runs whether or not the file could be read, so the selector matches what the model now
    // holds; the result goes to the caller.
    FillTraceSelector();
    return read;
}

void UCPlotListen::ReInitPosTrace(int nTime, int nMod, int nPhase, int nPhaseUnWr, int nGroupDly)
{
    TraceModel().ReInitPosTrace({nTime, nMod, nPhase, nPhaseUnWr, nGroupDly});
    Logic().ShowLinLogState();
}

void UCPlotListen::FlagPlotCurve(int16_t& enable)
{
    if (ucPlotIdx() == 0)
        redrawFlag_ = enable;
}
