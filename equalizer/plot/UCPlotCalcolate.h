// The calculation plot: one plot type at a time (impulse response, magnitude, phase, unwrapped
// phase, group delay) of the design page, drawn from the shared range tables with the traces
// the engine delivered, in the order and with the visibility its trace model keeps. The base of
// the equalizer's plot family: the axis state (PlotAxisState), the axes (CalcPlotAxes) and the
// trace model (PlotTraceModel) are logic; this control only lays out, paints and forwards.
//
// Painting goes through the shared plot surface: the grid and labels are cached until the
// ranges or the size change, the traces until new data or a new order arrives.
#pragma once

#include "equalizer/plot/CalcPlotAxes.h"
#include "equalizer/plot/CalcPlotTraces.h"
#include "equalizer/plot/PlotAxisState.h"
#include "equalizer/plot/PlotTraceModel.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "platform/widgets/PlotSurface.h"

#include <QString>

class UCPlotCalcolate : public PlotSurface, public ModAEQPlotCalcolate::ColorListener {
public:
    explicit UCPlotCalcolate(QWidget* parent = nullptr, PlotRangeTables tables = PlotRanges::Design());
    ~UCPlotCalcolate() override;

    // Plot index (0..2: its record of the range tables and its trace files), plot type, enabled.
    void InitPlot(int plotIdx, int plotType, bool enabled);
    // The highest trace index of each plot type; builds the trace list.
    void InitCurve(const PlotTraceModel::Counts& counts);

    int ucPlotType() const { return state_.ucPlotType; }
    void setUcPlotType(int type);
    int ucPlotIdx() const { return state_.ucPlotIdx; }
    bool ucPlotEnabled() const { return enabled_; }
    void setUcPlotEnabled(bool enabled);

    PlotAxisState& Axes() { return state_; }
    PlotTraceModel& TraceModel();
    const CalcPlotAxes& AxesLayout() const { return axes_; }

    // New curves (the engine's hand-over); drawn at once.
    void SetTraces(CalcPlotTraces traces);
    // Everything again from the range tables, shifts and lin/log choice.
    void RedrawPlot();
    void RefreshColorCurve() override;
    void ReInitUndo() { state_.ReInitUndo(); }
    void UndoStep();
    void RedoStep();

    void SavePlotTraces(int index) { TraceModel().SavePlotTraces(index); }
    void SavePlotPosTraces(int index) { TraceModel().SavePlotPosTraces(index); }
    bool LoaPlotTraces(int index);

    // The picture (where the grid and traces go) inside the control, in pixels.
    QRect PictureRect() const;

protected:
    void PaintBackdrop(QPainter& p) override;
    void PaintTraces(QPainter& p) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutAxes();

    PlotAxisState state_;
    CalcPlotAxes axes_;
    CalcPlotTraces traces_;
    PlotTraceModel ownModel_;     // a plot not in the design window keeps its own
    bool enabled_ = false;
};
