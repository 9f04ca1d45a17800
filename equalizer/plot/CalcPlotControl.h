// The calculation plot without its widget: everything a design plot decides, as a logic class
// the widget paints and feeds mouse events into. It owns the axis state (PlotAxisState), the
// mapping of the last drawing (CalcPlotAxes) and the place, visibility and colour of every
// drawn item over the picture: the impulse-response window lines, the smoothing band lines,
// the target segment cursor, the EQ-target and post-EQ markers, the correction range lines,
// the correction-band cursors, the area-selection lines, the read-out and the scale frames.
//
// Items are drawn elements, not child widgets: each has a Left and Top in picture pixels, and
// the widget hands every press, move and release on an item to its handler here with the
// mouse position relative to the item (as a control reports it about itself). Moves during a
// drag only store the position and arm the 10 ms one-shot drag timer; the timer runs the drag
// step once with the last stored move, so a burst of moves costs one step. Each step reports
// to the host page through its plot events (PlotEvents.h).
//
// Positions are pixels of the picture: the design's twips become pixels one to one here, so the
// layout's drag scales are 1.
#pragma once

#include "equalizer/plot/CalcPlotAxes.h"
#include "equalizer/plot/CalcPlotTraces.h"
#include "equalizer/plot/PlotAxisState.h"
#include "equalizer/plot/PlotEvents.h"
#include "equalizer/plot/PlotFamily.h"
#include "equalizer/plot/PlotTraceModel.h"
#include "platform/PressRepeat.h"
#include "platform/plot/PlotTrace.h"

#include <QRect>
#include <QString>
#include <array>
#include <memory>

namespace ModAEQTabGrid {
struct GridRowTable;
}

// A drawn item: its top-left corner in picture pixels and whether it is shown.
struct PlotMark {
    double Left = 0, Top = 0;
    bool Visible = false;
    bool operator==(const PlotMark&) const = default;
};

enum class PendingDragKind : int16_t {
    IrWindow = 0,
    PeqTarget = 1,
    Area = 2,
    PostTarget = 3,
    SmoothMagn = 4,
    SmoothPhase = 5,
    CorrMagn = 6,
    CorrPhase = 7,
    AeqCorrCur = 8,
    AeqCorrCurPhase = 9,
    Seg = 10,
};

struct PendingDrag {
    int16_t DragIndex = 0, DragButton = 0, DragShift = 0;
    float DragX = 0, DragY = 0;
    PendingDragKind DragKind = PendingDragKind::IrWindow;
};

// The tool bar above the picture: which picture each button shows, whether it takes clicks,
// its tooltip, and the texts of the two range boxes.
enum class PlotTool : int {
    Log, Lin, ToOriginal, Zoom, Shift, ZoomOut, ZoomIn, Adapt, Undo, Redo, Count
};
struct PlotToolState {
    int picture = 0;      // element of the tool's picture array (0 normal, 1 pressed, 2 disabled...)
    bool enabled = true;
    QString tip;
};
struct PlotToolbar {
    std::array<PlotToolState, int(PlotTool::Count)> tools;
    std::array<QString, 2> boxText;     // Text1(0), Text1(1)
    std::array<QString, 2> boxTip;
    bool boxesVisible = true;
    std::array<int, 2> boxPicture{0, 0};   // ImageText element behind each box (3 / 4 disabled)
    PlotToolState& operator[](PlotTool t) { return tools[size_t(t)]; }
    const PlotToolState& operator[](PlotTool t) const { return tools[size_t(t)]; }
};

// Where the parts of the control go at a control size (pixels); the same for every plot type.
struct CalcPlotLayout {
    QRect pic;              // the drawing picture
    QRect title;            // LabelPlotTypeFix
    QRect typePicker;       // LabelPlotType and ImagePlotType
    QRect selector;         // UCSelTrace1, in picture coordinates
    QRect frameInternal;    // FrameScaleInternal, in picture coordinates (its left is 2)
    int frameHeight = 0;
};
CalcPlotLayout LayoutCalcPlot(int controlWidth, int controlHeight);

// The host side of a plot's picture: redraws and overlay changes to show.
class CalcPlotView {
public:
    virtual ~CalcPlotView() = default;
    virtual void PlotRedrawn() {}        // grid, labels and traces changed
    virtual void OverlayChanged() {}     // items, read-out or frames changed
    virtual void ToolbarChanged() {}
    virtual void FillTraceSelector() {}   // the trace list of the plot type shown changed
};

class CalcPlotControl {
public:
    // Sizes of the drawn items (pixels): 8 x 8 markers and handles, 16-pixel line controls
    // centred on their frequency, correction cursors whose point lies 4 pixels in.
    static constexpr double MarkerHalfSize = 4;
    static constexpr double LineHalfWidth = 8;
    static constexpr double CorrCurOffset = 4;
    static constexpr int DragDelayMs = 10;

    // A plot of the family the rules describe (PlotFamily.h); the design page's by default.
    explicit CalcPlotControl(PlotFamilyRules rules = DesignPlot::Rules(), std::unique_ptr<RepeatTimer> timer = {});
    ~CalcPlotControl();
    CalcPlotControl(const CalcPlotControl&) = delete;
    CalcPlotControl& operator=(const CalcPlotControl&) = delete;

    void SetView(CalcPlotView* view) { view_ = view; }
    // The build's differences from the family (PlotFamilyRules::variant).
    const CalcPlotVariant& Variant() const { return *rules_.variant; }
    void SetSink(PlotEventSink* sink) { sink_ = sink; }

    // ---- properties and set-up ------------------------------------------------------------
    int ucPlotType() const { return state_.ucPlotType; }
    void setUcPlotType(int type);
    int ucPlotIdx() const { return state_.ucPlotIdx; }
    void setUcPlotIdx(int idx) { state_.ucPlotIdx = idx; }
    bool ucPlotEnabled() const { return enabled_; }
    void setUcPlotEnabled(bool enabled);
    bool ucShowCursor() const { return showCursor_; }
    void setUcShowCursor(bool value);
    bool ucShowCursorPost() const { return showCursorPost_; }
    void setUcShowCursorPost(bool value);
    bool ucShowCursorSmooth() const { return showCursorSmooth_; }
    void setUcShowCursorSmooth(bool value);
    std::array<int16_t, 5> SmoothKindByType{255, 0, 1, 1, 1};

    void InitPlot(int plotIdx, int plotType, bool enabled);
    void InitCurve(const PlotTraceModel::Counts& counts);
    // The picture size of the layout (pixels); redraws.
    void SetPictureSize(int width, int height);
    double PicWidth() const { return W_; }
    double PicHeight() const { return H_; }

    PlotAxisState& Axes() { return state_; }
    const PlotAxisState& Axes() const { return state_; }
    const CalcPlotAxes& Mapping() const { return axes_; }
    const PlotFamilyRules& Rules() const { return rules_; }
    PlotTraceModel& TraceModel();
    const PlotTraceModel& TraceModel() const;
    // The slots of a type drawn, in drawing order (the front one last).
    std::vector<int> DrawnSlots(int type) const;
    const CalcPlotTraces& Traces() const { return traces_; }
    // The engine's curves handed over (all of them at once); redraws. A slot is drawn once it
    // has also been announced with AddCurve.
    void SetTraces(CalcPlotTraces traces);
    // The window [first, last) of a frequency curve that is drawn (the whole curve when the
    // build draws it whole); false when nothing of it is drawn.
    bool CurveWindow(int plotType, const CalcPlotCurve& curve, size_t& first, size_t& last) const;
    // Drawing colour and present flag of every slot of every plot type, sized by InitCurve.
    struct TraceCurveState {
        uint32_t Color = 0;   // 0x00BBGGRR
        bool Present = false;
    };
    std::array<std::vector<TraceCurveState>, CalcPlotTraces::Types> TraceCurves;
    // A slot's data has arrived: its colour, present from now on; redraws when the type is shown.
    // A plot type outside 0..4 or a slot beyond the type's count changes nothing.
    void AddCurve(int slot, int plotType, uint32_t colour);
    // What the window's plot timer does once the engine's results are in: AddCurve for every
    // slot whose curve was handed over, with the colour of its slot in the plot's colour tables
    // (never IR-S, slot 2 of the frequency types, which has no curve of its own).
    void AddHandedCurves();
    // Announced with AddCurve and its curve handed over.
    bool CurveReady(int plotType, int slot) const;
    // The correction curve of a plot type (drawn while its correction is shown).
    const CalcPlotCurve& CorrectionCurve(int plotType) const;

    // ---- redraw ----------------------------------------------------------------------------
    void RedrawPlot();
    void RefreshColorCurve();
    void ShowLinLogState();
    void UpdateTraceOrder();
    int Redraws() const { return redraws_; }
    // A trace colour dimmed to 80 % (the traces behind the front one).
    static uint32_t DimColor(uint32_t colour);
    // The pen of a drawn trace: the trace of rank 0 in its own colour and the family's front
    // width, every other one dimmed and 1 pixel wide. With the trace of rank 0 hidden (or without
    // data) no trace is drawn in front.
    struct TracePen {
        uint32_t colour = 0;   // 0x00BBGGRR
        int width = 1;
        bool operator==(const TracePen&) const = default;
    };
    TracePen PenOf(int plotType, int slot) const;
    // The mapping every trace of the type shown is drawn with after the last redraw: the axes'
    // own, except that the unwrapped-phase and group-delay scales are held to 500,000 pixels per
    // unit either way (their zero row stays where the unheld scale put it).
    static constexpr double TraceYScaleLimit = 500000;
    TraceFrame TraceFrameOf(int plotType) const;

    // Scale frames of the magnitude plot (ShowScales).
    bool FrameScaleInternalVisible = false;
    bool FrameScaleAEQVisible = false;
    double FrameScaleAEQLeft = 2;
    uint32_t ScaleColor = 0x00FF00;        // colour of the internal scale and the marker borders
    int ScaleKind = 0;                     // 0 EQ target, 1 post EQ
    void ShowScales();
    void SetScaleColors(int kind);

    // ---- tool bar ----------------------------------------------------------------------------
    const PlotToolbar& Toolbar() const { return toolbar_; }
    void SetToolbarTips();
    void ShowRangeText();
    void ImageZoom_Click();
    void ImageShift_Click();
    void ImageUndoRedo_MouseDown(int index);
    void ImageUndoRedo_MouseUp();
    void ImageZoomX_MouseDown(int index);
    void ImageZoomX_MouseUp(int index);
    void ImageAdapt_MouseDown();
    void ImageAdapt_MouseUp();
    void ImageToOriginal_Click();
    void ImageLinLog_Click(int index);
    // The key filter of range box index: the key to pass on (0: dropped). boxes are the texts
    // both boxes hold now (the box itself before the key).
    int Text1_KeyPress(int index, int keyAscii, const QString& box0, const QString& box1);
    void Text1_LostFocus(int index);

    // ---- plot type menu ----------------------------------------------------------------------
    // Marks this plot as the owner of the window's plot-type menu; the item to check.
    int LabelPlotType_Click();
    void MenuPlotType(int plotType);

    // ---- read-out, area selection, zoom and shift ------------------------------------------
    void Pic_MouseDown(int button, int shift, double x, double y);
    void Pic_MouseMove(int button, int shift, double x, double y);
    void Pic_MouseUp(int button, int shift, double x, double y);
    void hideLabelShowAxis();
    double LevelToY(double value) const;
    bool LabelShowAxisVisible = false;
    QString LabelShowAxisCaption;
    // The two area selection lines: columns on the time plot, rows otherwise.
    std::array<double, 2> LineAreaSelect{0, 0};
    bool LineAreaSelectVisible = false;
    bool LineAreaSelectVertical = true;

    // ---- drag timer and impulse-response window lines ---------------------------------------
    bool DragActive = false;
    PendingDrag Pending;
    void Timer1_Timer();
    std::array<PlotMark, 2> UCLabelDragWindow;
    void UCLabelDragWindow_mMouseDown(int index, int button, int shift, double x, double y);
    void UCLabelDragWindow_mMouseMove(int index, int button, int shift, double x, double y);
    void UCLabelDragWindow_mMouseUp(int index, int button, int shift, double x, double y);

    // ---- smoothing band lines ---------------------------------------------------------------
    std::array<PlotMark, 2> UCLabelSmooth, UCLabelSmoothPhase;
    void ShowCursorSmooth(bool fmode, int tipeGrid);
    void SetCursorSmooth(int modeSmooth, double curFreqS, double curFreqE);
    void SetFocusSmoothMagn(int row);
    void SetFocusSmoothPhase(int row);
    void LostFocusSmoothMagn();
    void LostFocusSmoothPhase();
    // phase: false magnitude lines (UCLabelSmooth), true phase lines (UCLabelSmoothPhase)
    void SmoothLine_mMouseDown(bool phase, int index, int button, int shift, double x, double y);
    void SmoothLine_mMouseMove(bool phase, int index, int button, int shift, double x, double y);
    void SmoothLine_mMouseUp(bool phase, int index, int button, int shift, double x, double y);

    // ---- target segment cursor ---------------------------------------------------------------
    std::array<PlotMark, 2> LabelSeg;   // ShapeSeg follows; LineSeg joins the two centres
    int16_t indexSeg = 0;
    double SegStartHz = 0, SegStopHz = 0;
    void SetCursorSeg(int16_t row);
    void HideCursorSeg();
    void LabelSeg_MouseDown(int index, int button, int shift, double x, double y);
    void LabelSeg_MouseMove(int index, int button, int shift, double x, double y);
    void LabelSeg_MouseUp(int index, int button, int shift, double x, double y);

    // ---- EQ-target and post-EQ markers -------------------------------------------------------
    std::array<PlotMark, 10> LabelTarget, LabelTargetPost;    // ShapeTarget(Post) follow
    std::array<uint32_t, 10> TargetFill{}, TargetPostFill{};  // 0 black, else the family colour
    void ShowCursor(bool fmode);
    void ShowCursorPost(bool fmode);
    void SetCursor(int16_t n, double freq, double gain);
    void SetCursorPost(int16_t n, double freq, double gain);
    void SetFocusPEQ(int16_t index);
    void SetFocusPEQPost(int16_t index);
    void LostFocusPEQ();
    void LostFocusPEQPost();
    // post: false EQ-target markers, true post-EQ markers
    void Marker_MouseDown(bool post, int index, int button, int shift, double x, double y);
    void Marker_MouseMove(bool post, int index, int button, int shift, double x, double y);
    void Marker_MouseUp(bool post, int index, int button, int shift, double x, double y);
    double FreqToX(double hz) const;
    double XToFreq(double x) const;
    double GainToY(double gain) const;
    double YToGain(double y) const;

    // ---- correction range lines --------------------------------------------------------------
    std::array<PlotMark, 2> UCLabelCorrMagn, UCLabelCorrPhase;
    void SetCursorCorr(int modeSmooth, double curFreqS, double curFreqE);
    void SetFocusCorrMagn();
    void SetFocusCorrPhase();
    void LostFocusCorrMagn() {}
    void LostFocusCorrPhase() {}
    void CorrLine_mMouseDown(bool phase, int index, int button, int shift, double x, double y);
    void CorrLine_mMouseMove(bool phase, int index, int button, int shift, double x, double y);
    void CorrLine_mMouseUp(bool phase, int index, int button, int shift, double x, double y);

    // ---- correction-band cursors -------------------------------------------------------------
    std::array<PlotMark, 10> UCLabelCorrCur, UCLabelCorrCurPhase;
    std::array<int16_t, 10> CorrCurFill{}, CorrCurPhaseFill{};   // UCCursor.FillColor: 0 / 1
    void ShowCursorAeqCorrCur();
    void ShowCursorAeqCorrCurPhase();
    void SetCursorAeqCorrCur(int16_t n, double freq, double amount);
    void SetCursorAeqCorrCurPhase(int16_t n, double freq, double amount);
    void SetFocusAeqCorrCur(int16_t index);
    void SetFocusAeqCorrCurPhase(int16_t index);
    void LostFocusAeqCorrCur();
    void LostFocusAeqCorrCurPhase();
    void ShowCorrCursor(int i);
    void HideCorrCursor(int i);
    void ShowCorrCursorPhase(int i);
    void HideCorrCursorPhase(int i);
    void CorrCur_CursorDown(bool phase, int index, int button, int shift, double x, double y);
    void CorrCur_CursorMove(bool phase, int index, int button, int shift, double x, double y);
    void CorrCur_CursorUp(bool phase, int index, int button, int shift, double x, double y);
    void CorrCur_LostFocus(bool phase, int index);
    double PercentToY(double percent) const;

    // Drag values shared by the drags (what each drag's step last computed).
    double DragValue0 = 0, DragValue1 = 0;

private:
    void Raise(PlotEvent e, int16_t index, double a = 0, double b = 0);
    void Arm(PendingDragKind kind, int index, int button, int shift, double x, double y);
    void Overlay();
    void ShowReadOut(const QString& caption);
    void HideReadOut();

    // The drag steps run by the timer.
    void DragIrWindow(int index, double x);
    void AreaSelect(double x, double y);
    void DragSmooth(bool phase, int index, double x);
    void DragSegCursor(int index, double x, double y);
    void DragMarker(bool post, int index, double x, double y);
    void DragCorr(bool phase, int index, double x);
    void DragAeqCorrCur(bool phase, int index, double x, double y);

    void PlaceMarker(bool post, int16_t n, double freq, double gain);
    void ShowMarkers(bool post, bool fmode);
    void SetFocusMarker(bool post, int16_t index);
    void LostFocusMarker(bool post);
    void BandRules();
    void ShowAeqCorrCursors(bool phase);
    const ModAEQTabGrid::GridRowTable& BandTable(bool phase) const;
    bool TraceVisible(int type, int slot) const;
    double SegLevelOfRow(double y) const;
    double SegFreqOfColumn(double x) const;
    void PlaceSegLine();
    void AdaptRange(bool toOriginal);
    void FollowTraceWindow();
    void SetShiftPicture();

    PlotFamilyRules rules_;
    PlotAxisState state_;
    CalcPlotAxes axes_;
    CalcPlotTraces traces_;
    PlotTraceModel ownModel_;
    PlotToolbar toolbar_;
    std::unique_ptr<RepeatTimer> timer_;
    CalcPlotView* view_ = nullptr;
    PlotEventSink* sink_ = nullptr;
    bool enabled_ = false;
    bool showCursor_ = false, showCursorPost_ = false, showCursorSmooth_ = false;
    double W_ = 776, H_ = 108;
    int redraws_ = 0;

    // drag state
    double AnchorX_ = 0, AnchorY_ = 0;
    double LastDragX_ = 0;         // picture column of the last handled line move
    double DragLinePos_ = 0;
    double DragPosY_ = 0;
    double TimePixelsPerMs_ = 0;
    double YPixelsPerUnit_ = 0, YZeroPos_ = 0;
    double windowScale_ = 0, windowOrigin_ = 0, windowLow_ = 0, windowHigh_ = 0;
    double SegTopLimitY_ = 0, SegBottomLimitY_ = 0;
};
