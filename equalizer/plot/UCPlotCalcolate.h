// The calculation plot: one plot type at a time (impulse response, magnitude, phase, unwrapped
// phase, group delay) of the design page, drawn from the shared range tables with the traces
// the engine delivered. The base of the equalizer's plot family. Everything it decides lives
// in CalcPlotControl (no widgets); this control lays the parts out, paints them and hands the
// mouse and the keys of its range boxes to the logic.
//
// Painting goes through the shared plot surface: the grid and labels are cached until the
// ranges or the size change, the traces over them until new data or a new order arrives; the
// markers, lines, cursors and the read-out are drawn over the cached picture on every paint,
// so a drag repaints nothing cached.
#pragma once

#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "platform/widgets/PlotSurface.h"

#include <array>

#include "platform/controls/TraceSelection.h"

class QLabel;
class QLineEdit;
class UCSelTrace;

class UCPlotCalcolate : public PlotSurface, public CalcPlotView, public ModAEQPlotCalcolate::ColorListener {
public:
    // A plot of the family the rules describe (PlotFamily.h); the design page's by default.
    explicit UCPlotCalcolate(QWidget* parent = nullptr, PlotFamilyRules rules = DesignPlot::Rules(),
                             std::unique_ptr<RepeatTimer> dragTimer = {});
    ~UCPlotCalcolate() override;

    // The plot's logic: the design page calls its marker and cursor methods.
    CalcPlotControl& Logic() { return logic_; }
    const CalcPlotControl& Logic() const { return logic_; }

    PlotTraceModel& TraceModel() { return logic_.TraceModel(); }
    void InitPlot(int plotIdx, int plotType, bool enabled) { logic_.InitPlot(plotIdx, plotType, enabled); }
    void InitCurve(const PlotTraceModel::Counts& counts) { logic_.InitCurve(counts); }
    void SetTraces(CalcPlotTraces traces) { logic_.SetTraces(std::move(traces)); }
    void AddCurve(int slot, int plotType, uint32_t colour) { logic_.AddCurve(slot, plotType, colour); }
    void AddHandedCurves() { logic_.AddHandedCurves(); }
    // Shows the picture again as drawn (nothing is redrawn).
    void plotRefresh() { update(); }
    void RedrawPlot() { logic_.RedrawPlot(); }
    void RefreshColorCurve() override { logic_.RefreshColorCurve(); }
    void TraceFlagsRead() override;
    void MenuPlotType(int plotType) { logic_.MenuPlotType(plotType); }
    void hideLabelShowAxis() { logic_.hideLabelShowAxis(); }

    // Where the parts lie now (pixels of the control).
    const CalcPlotLayout& Layout() const { return layout_; }
    QLineEdit* RangeBox(int index) const { return boxes_[size_t(index)]; }
    // The greyed frame in a range box's place while the axis is fixed (the phase plot).
    QLabel* RangeFrame(int index) const { return boxFrames_[size_t(index)]; }
    QWidget* ToolButton(PlotTool tool) const;
    UCSelTrace* TraceSelector() const { return selector_; }

    // CalcPlotView
    void PlotRedrawn() override;
    void OverlayChanged() override;
    void ToolbarChanged() override;
    void FillTraceSelector() override;

protected:
    void PaintBackdrop(QPainter& p) override;
    void PaintTraces(QPainter& p) override;
    void PaintOverlay(QPainter& p) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the mouse went down on.
    enum class Grab { None, Picture, Window, Smooth, SmoothPhase, Seg, Target, TargetPost, CorrMagn, CorrPhase, CorrCur, CorrCurPhase };
    struct Hit {
        Grab what = Grab::None;
        int index = 0;
    };
    Hit HitTest(QPointF pic) const;
    const PlotMark* MarkOf(const Hit& hit) const;
    // One step of a mouse stroke on an item, handed to the logic's handler for that item and step.
    enum class Stroke { Press, Move, Release };
    void Mouse(Stroke step, const Hit& hit, int button, int shift, QPointF local);
    void OpenPlotTypeMenu();
    void PlaceChildren();
    // Shown while drawing is enabled, in every family with a trace list and build that has one.
    void ShowTraceSelector();

    CalcPlotControl logic_;
    CalcPlotLayout layout_;
    // Nested so that its name cannot meet another control's tool button in the link.
    class ToolImage;
    std::array<ToolImage*, size_t(PlotTool::Count)> tools_{};
    std::array<QLineEdit*, 2> boxes_{};
    std::array<QLabel*, 2> boxFrames_{};
    UCSelTrace* selector_ = nullptr;
    TraceSelExchange exchange_;
    Hit grabbed_;
    int pointer_ = 0;
    // What the cached grid and labels were painted from: a redraw that leaves them as they were
    // repaints only the traces.
    struct BackdropKey {
        CalcPlotAxes axes;
        int type = -1;
        bool enabled = false;
        QSize size;
        bool operator==(const BackdropKey&) const = default;
    } painted_;

};
