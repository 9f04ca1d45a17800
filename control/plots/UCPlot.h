// The channel response plot of the channel window (UCPlot1): the selected channel's total
// magnitude or phase on the response grid, with the imported transfer function and the
// loudness curve over it, the header (plot type, unit, VIEW, EXT IR, CURSOR), the value-axis
// zoom, shift and "Y to original" buttons with auto-repeat, the pointer read-out and the PEQ
// band cursors.
//
// It is the control program's plot base: UCPlotViewAll and UCPlot96 derive from it and switch
// off what they do not have. The numbers come from ResponsePlot (tested without widgets); the
// control paints on PlotSurface's layers: grid and labels cached, curves cached over them,
// header, cursors and read-out drawn live.
#pragma once

#include "control/plots/PeqCursors.h"
#include "control/plots/ResponsePlot.h"
#include "platform/widgets/PlotSurface.h"

#include "platform/PressRepeat.h"

#include <array>
#include <memory>

class UCButton;
namespace ModMainMenus { class MenuTarget; }

class UCPlot : public PlotSurface {
    Q_OBJECT
public:
    explicit UCPlot(QWidget* parent = nullptr);
    ~UCPlot() override;

    void Inizialize(int16_t device);
    // Redraws the device's selected channel (whatever channel is passed).
    void RefreshPlot(int16_t device, int16_t channel);
    void PlotMenuItemSelected(int16_t index);
    void PrintExtIR(int16_t device, int16_t channel);
    void InizializeGrigliaPlot();
    // PEQ band cursors.
    void SetLabelCursor(int16_t state);
    void SetPosCursor(int16_t device, int16_t index);
    void SetAllPosCursor(int16_t device, int16_t channel);
    PeqCursors& Cursors() { return cursors_; }

    ResponsePlot& Plot() { return plot_; }
    int16_t PlotDevice() const { return plotDevice_; }
    QRect PicRect() const;
    QString PlotTypeCaption() const { return plotTypeCaption_; }
    QString ReadoutText() const { return readout_; }
    bool ReadoutShown() const { return readoutShown_; }
    bool YAxisButtonsShown() const { return plot_.PlotType == ResponsePlot::Magnitude; }

    // Header items: their place and tool tip (tests press them where a user would).
    enum class Item { None, ToOriginal, ZoomOut, ZoomIn, ShiftDown, ShiftUp, PlotType, CursorSwitch, ExtIrSwitch, ExtIrImport };
    QRect ItemRect(Item item) const;
    QString ItemToolTip(Item item) const;

signals:
    void ClickView();
    // The CURSOR switch clicked: the lamp shows the switch's new state by itself.
    void CursorSwitchToggled();
    // A band cursor dragged: every step, and once more at the release of a cursor that moved.
    // index 0..11 input bands, 12..19 output bands; freq in whole hertz; gain code 0..60.
    void ReceivePEQFromPlot(int16_t index, int16_t freq, int16_t gainCode);

protected:
    UCPlot(ResponsePlot::Variant variant, QWidget* parent);

    // What a variant has of the channel plot's header and read-out.
    struct Features {
        bool viewButton = true;
        bool extIr = true;
        bool cursors = true;
        bool readoutLine = true;
        int16_t popupOwner = 0;
        QString shiftDownTip = QStringLiteral("Y Shift down");
    };
    void SetFeatures(const Features& features);
    const Features& Has() const { return features_; }

    // The variant's curves, in drawing order, in picture coordinates.
    virtual void DrawCurves(QPainter& p);
    // The read-out text at a picture point and the colour of its line.
    virtual QString Readout(double x, double y);
    virtual QColor ReadoutLineColour() const;
    // The import button of the external-IR items.
    virtual void ImportClicked();

    // A change of range, shift, type or size: labels rebuilt, everything drawn again.
    void RedrawPlot();
    // New curve data only.
    void RedrawCurves();
    void ShowReadout(const QString& text, bool line, double lineX);
    void HideReadout();

    void PaintBackdrop(QPainter& p) override;
    void PaintTraces(QPainter& p) override;
    void PaintOverlay(QPainter& p) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

    ResponsePlot plot_;
    PeqCursors cursors_;
    int16_t plotDevice_ = 0;
    bool extIrOn_ = false;
    QString extIrTip_ = QStringLiteral("Import External IR");

private:
    void LayoutPlot();
    void RepositionCursors();
    void PaintCursors(QPainter& p);
    void ShowPlotTypeMenu();
    Item ItemAt(QPoint at) const;
    void PaintHeader(QPainter& p);
    void RepeatStep();

    Features features_;
    QString plotTypeCaption_ = QStringLiteral("MAGNITUDE");
    QString readout_;
    bool readoutShown_ = false;
    bool lineShown_ = false;
    double lineX_ = 0;
    bool pointerDown_ = false;
    Item pressedItem_ = Item::None;
    PressRepeat repeat_{[this] { RepeatStep(); }};
    UCButton* viewButton_ = nullptr;
    std::unique_ptr<ModMainMenus::MenuTarget> menuTarget_;
};
