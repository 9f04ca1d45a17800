// The listen plot of the LISTEN page (three of them): the calculation plot base with the listen
// family's rules (ListenPlot::Rules: its own range tables, trace catalogue, trace files and zoom
// ranges; no markers, no events), drawing the stored correction's responses from
// ListenTraceData. The page's calls, in the names it uses.
#pragma once

#include "equalizer/listen_plot/UCPlotStored.h"

class UCPlotListen : public UCPlotStored {
public:
    explicit UCPlotListen(QWidget* parent = nullptr, std::unique_ptr<RepeatTimer> dragTimer = {});

    void AddCurve_Listen(int ix, int nTypePlot) { AddFamilyCurve(ix, nTypePlot); }

    // The trace files of plot index idx (shown flags, draw positions).
    bool SavePlotTraces(int idx) const { return Logic().TraceModel().SavePlotTraces(idx); }
    bool SavePlotPosTraces(int idx) const { return Logic().TraceModel().SavePlotPosTraces(idx); }
    // The shown flags from the file, or the defaults; the selector shows them. No redraw.
    bool LoaPlotTraces(int idx);
    bool LoaPlotPosTracesListen(int idx) { return TraceModel().LoaPlotPosTraces(idx); }
    // Default order, names, colours and shown flags, shown at once; the caller saves the files.
    void ReInitPosTrace(int nTime, int nMod, int nPhase, int nPhaseUnWr, int nGroupDly);

    // Plot index 0 keeps the flag; nothing reads it.
    void FlagPlotCurve(int16_t& enable);
    int16_t RedrawFlag() const { return redrawFlag_; }

private:
    int16_t redrawFlag_ = 0;
};
