// The log plot of the log file viewer: the loaded monitoring log over time, twelve traces with
// their selectors, the standby and protection bands, the time and value axes, the file and
// time-zoom buttons, the zoom, shift and undo tools and the cursor and interval read-outs.
// Everything it decides is MonitoringPlot::Model's; it lays out, paints and routes the mouse.
// It paints on the plot base's layers: frames, grid, bands and labels in the backdrop (again
// after a change of range, size, selected trace or band), the traces over it (again after a
// trace is switched on or off), the cursor line and the rubber band over both on every paint.
#pragma once

#include "control/monitoring/MonitoringPlotModel.h"
#include "platform/widgets/PlotSurface.h"

#include <QImage>

#include <QRect>
#include <QTimer>
#include <array>
#include <vector>

class QLabel;
class QMenu;
class UCSelectCurve;
class PlotToolImage;

class UCPlotMonitoring : public PlotSurface {
    Q_OBJECT
public:
    explicit UCPlotMonitoring(QWidget* parent = nullptr);
    ~UCPlotMonitoring() override;

    void Initialize();
    void ShowUCSelectTraces();
    void setInitTraces();
    void PrintInfoPlot();
    void MenuZoomTimeItem_click(int index);
    void RedrawPlot();

    // The tool bar's buttons, by their place: 0..2 load, reload, delete; 3 time presets; then
    // the tools (for tests and the gallery).
    enum Button {
        BtnLoad, BtnReload, BtnDelete, BtnTime, BtnZoomArea, BtnZoomAreaX, BtnZoomAreaY, BtnZoomXOut, BtnZoomXIn,
        BtnZoomYOut, BtnZoomYIn, BtnShiftX, BtnShiftY, BtnUndo, BtnRedo, BtnAdapt, BtnOriginal, BtnAutoscaleY, Buttons
    };
    void Press(Button button);
    MonitoringPlot::Model& PlotModel() { return model_; }
    QRect PicRect() const { return pic_; }
    QWidget* ToolImage(Button button) const;
    QString ShowAxisText() const;
    UCSelectCurve* Selector(int k) const { return selectors_[size_t(k)]; }
    // Mouse in the plot picture, in its pixels (buttons 1 left, 2 right).
    void PicMouseDown(int button, float x, float y);
    void PicMouseMove(int buttons, float x, float y);
    void PicMouseUp(int button, float x, float y);

protected:
    void PaintBackdrop(QPainter& p) override;
    void PaintTraces(QPainter& p) override;
    void PaintOverlay(QPainter& p) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Traces switched on or off: only their layer is painted again.
    void RedrawTraces();
    void UpdatePicOverlay() { UpdateOverlay(pic_.adjusted(-1, -1, 1, 1)); }
    void LayoutPlot();
    void PlaceShowAxisLabel();
    void PlaceToolButtons();
    void ArrangeTraceSelectors();
    void RefreshSelectors();
    void RefreshToolImages();
    void ClearTraceValues();
    void ShowReadouts(const std::array<MonitoringPlot::Readout, MonitoringPlot::Traces>& values,
                      const std::array<bool, MonitoringPlot::Traces>& has);
    void SetShowAxis(bool visible, const QString& text = QString());
    void CursorTick();
    void ViewChanged(bool push);
    void OpenZoomMenu();
    void AfterLoad();

    MonitoringPlot::Model model_;
    std::vector<MonitoringPlot::TraceDrawing> traces_;
    std::vector<MonitoringPlot::BandDrawing> bands_;
    std::vector<QPoint> polygon_;       // a band's points as the painter takes them
    QRect pic_;
    QRect yTitle_;
    std::vector<int> axes_;   // the traces whose value axis is laid out (Model::AxisTraces)
    QRect infoFrame_, plotFrame_, toolFrame_;
    std::array<QLabel*, 3> header_{};
    std::array<PlotToolImage*, Buttons> buttons_{};
    std::array<UCSelectCurve*, MonitoringPlot::Traces> selectors_{};
    UCSelectCurve* standby_ = nullptr;
    std::array<UCSelectCurve*, MonitoringPlot::Channels> protection_{};
    QLabel* showAxis_ = nullptr;
    QMenu* zoomMenu_ = nullptr;
    QTimer cursorTimer_;
    bool ready_ = false;
    bool lineVisible_ = false;
    int lineX_ = 0;
    bool dragVisible_ = false;
    QRect dragRect_;
    bool readoutCleared_ = false;
    int dragButton_ = 0;
};
