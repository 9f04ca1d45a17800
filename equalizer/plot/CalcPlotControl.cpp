// Set-up, properties, redraw, tool bar and plot-type menu of the calculation plot. The mouse,
// the drags and the markers are in CalcPlotMarks.cpp.
#include "equalizer/plot/CalcPlotControl.h"

#include "equalizer/app/ModLanguage.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/plot/CalcPlotShared.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

using ModAEQTabGrid::GridRowTable;

// Sizes below 822 x 154 are treated as that minimum, so the picture keeps positive sides. At the
// minimum the picture is 776 x 108.
CalcPlotLayout LayoutCalcPlot(int controlWidth, int controlHeight)
{
    // Fixed places: the picture at (34, 26); below it one axis-label height (13) and 6 pixels;
    // right of it a fifth of an axis-label width (54). The picture's sides are even.
    const double w = std::max(controlWidth, 822);
    const double h = std::max(controlHeight, 154);
    CalcPlotLayout l;
    // Halving, flooring and doubling gives the even side: 154 leaves 109 for the picture, which
    // becomes 108.
    const int picH = 2 * int(std::floor((h - (13 + 26 + 6)) * 0.5));
    const int picW = 2 * int(std::floor((w - (0.2 * 54 + 34)) * 0.5));
    l.pic = QRect(34, 26, picW, picH);
    l.title = QRect(38, 4, picW, 19);
    const int pickerLeft = int(38 + picW * 0.5 - 172 * 0.5);
    l.typePicker = QRect(pickerLeft, 4, 172, 21);
    l.selector = QRect(picW - 145 - 2, 2, 145, 211);
    // Two thirds of the picture height in integer arithmetic, then centred: for 108 the frame is
    // 72 high and starts at 18.
    l.frameHeight = picH * 8 / 12;
    l.frameInternal = QRect(2, int(picH * 0.5 - l.frameHeight * 0.5), 26, l.frameHeight);
    return l;
}

// The state works on the range tables named by the rules, so those tables must outlive the
// control. A caller may pass its own timer; without one the Qt timer is made.
CalcPlotControl::CalcPlotControl(PlotFamilyRules rules, std::unique_ptr<RepeatTimer> timer)
    : rules_(rules), state_(rules.tables), ownModel_(rules.traces, rules.counts),
      timer_(timer ? std::move(timer) : MakeQtRepeatTimer())
{
    state_.SetFreqRange(rules_.variant->DefaultFreqRange().first, rules_.variant->DefaultFreqRange().second);
    state_.TimeEntryInHundredths = rules_.timeEntryInHundredths;
    state_.TimeZoomMax = rules_.timeZoomMax;
    state_.SetPushAfterUndo(rules_.pushAfterUndo);
    SetToolbarTips();
}

CalcPlotControl::~CalcPlotControl() = default;

// Shares the lookup of the const overload; the cast is valid because this object is not const
// here.
PlotTraceModel& CalcPlotControl::TraceModel()
{
    return const_cast<PlotTraceModel&>(std::as_const(*this).TraceModel());
}

// The shared list is looked up by plot index on each call, so a change of ucPlotIdx switches the
// model at once. A null result falls back to the control's own model.
const PlotTraceModel& CalcPlotControl::TraceModel() const
{
    // a family may keep its lists where its files reach them
    if (rules_.sharedTraceLists)
        if (PlotTraceModel* shared = rules_.sharedTraceLists(state_.ucPlotIdx))
            return *shared;
    return ownModel_;
}

// Back to front: the last slot returned is drawn over the others. A single-trace family has no
// order to ask for.
std::vector<int> CalcPlotControl::DrawnSlots(int type) const
{
    if (rules_.singleTrace)
        return {0};
    return TraceModel().DrawOrder(type);
}

bool CalcPlotControl::TraceVisible(int type, int slot) const
{
    // Single-trace families show slot 0 whatever the lists say; otherwise a slot outside the list
    // counts as hidden.
    if (rules_.singleTrace)
        return slot == 0;
    const auto& list = TraceModel().TraceList(type);
    return slot >= 0 && size_t(slot) < list.size() && list[size_t(slot)].Visible != 0;
}

// ---- properties and set-up -------------------------------------------------------------------

void CalcPlotControl::setUcPlotType(int type)
{
    // ShowLinLogState redraws, and that redraw sets the cursors by its own rules, so the cursor
    // calls follow it. The remembered flags are not changed, which lets the cursors return when
    // magnitude is shown again.
    state_.ucPlotType = type;
    ShowLinLogState();
    if (!rules_.designItems)
        return;
    const bool magnitude = type == 1;
    ShowCursor(magnitude && showCursor_);
    ShowCursorPost(magnitude && showCursorPost_);
}

void CalcPlotControl::setUcPlotEnabled(bool enabled)
{
    // While disabled, a redraw only reports an overlay change; enabling performs a full one, which
    // catches up with what changed in between.
    enabled_ = enabled;
    RedrawPlot();
}

void CalcPlotControl::setUcShowCursor(bool value)
{
    showCursor_ = value;
    ShowCursor(value);
}

void CalcPlotControl::setUcShowCursorPost(bool value)
{
    showCursorPost_ = value;
    ShowCursorPost(value);
}

void CalcPlotControl::setUcShowCursorSmooth(bool value)
{
    showCursorSmooth_ = value;
    // The kind comes from SmoothKindByType: 0 for magnitude, 1 for the phase and group-delay
    // types, 255 for the time plot or a type out of range.
    const int type = state_.ucPlotType;
    ShowCursorSmooth(value, type >= 0 && type < 5 ? SmoothKindByType[size_t(type)] : 255);
}

// Puts the control back to its start state for a plot slot. Index, type and enabled flag are set
// before the final ShowLinLogState, because that call redraws with them. Modes, shifts and marks
// are cleared, while the traces and their present flags are kept.
void CalcPlotControl::InitPlot(int plotIdx, int plotType, bool enabled)
{
    SmoothKindByType = {255, 0, 1, 1, 1};
    state_.SetFreqRange(rules_.variant->DefaultFreqRange().first, rules_.variant->DefaultFreqRange().second);
    state_.ucPlotType = plotType;
    enabled_ = enabled;
    state_.ucPlotIdx = plotIdx;
    DragActive = false;
    LineAreaSelectVisible = false;
    FrameScaleAEQVisible = false;
    for (auto* lines : {&UCLabelSmooth, &UCLabelSmoothPhase, &UCLabelCorrMagn, &UCLabelCorrPhase})
        for (PlotMark& m : *lines) {
            m.Top = 1;
            m.Visible = false;
        }
    for (auto* marks : {&LabelTarget, &LabelTargetPost})
        for (PlotMark& m : *marks)
            m.Visible = false;
    LabelSeg[0].Visible = LabelSeg[1].Visible = false;
    // 0 is the logarithmic setting for every type.
    state_.LinLog.fill(0);
    for (auto* cursors : {&UCLabelCorrCur, &UCLabelCorrCurPhase})
        for (PlotMark& m : *cursors)
            m.Visible = false;
    CorrCurFill.fill(0);
    CorrCurPhaseFill.fill(0);
    state_.ShiftMod = state_.ShiftPhaseUnWr = state_.ShiftTime = state_.ShiftGroupDly = 0;
    state_.ZoomMode = state_.ShiftMode = false;
    LabelShowAxisVisible = false;
    ShowLinLogState();
}

// Sizes the slot tables; AddCurve ignores slots beyond them, so this has to run first. Each count
// is the highest slot number, so 7 gives eight slots and -1 gives none.
void CalcPlotControl::InitCurve(const PlotTraceModel::Counts& counts)
{
    // existing slots keep their colour and present flag; new ones start absent
    for (int t = 0; t < CalcPlotTraces::Types; ++t)
        TraceCurves[size_t(t)].resize(size_t(std::max(0, counts[size_t(t)] + 1)));
    // The default order is set before the list is built from it.
    if (!rules_.singleTrace) {
        TraceModel().SetDefaultTraceOrder(counts);
        TraceModel().BuildTraceList(state_.ucPlotIdx);
    }
    state_.SetFreqRange(rules_.variant->DefaultFreqRange().first, rules_.variant->DefaultFreqRange().second);
    RedrawPlot();
}

void CalcPlotControl::SetPictureSize(int width, int height)
{
    // A negative size becomes an empty picture.
    W_ = std::max(0, width);
    H_ = std::max(0, height);
    RedrawPlot();
}

void CalcPlotControl::SetTraces(CalcPlotTraces traces)
{
    // Takes over the data only. A slot is drawn once it has also been announced through AddCurve
    // or AddHandedCurves.
    traces_ = std::move(traces);
    RedrawPlot();
}

// Marks a slot as present and gives it its colour. Types or slots outside the tables are ignored
// without a message, and a redraw happens only when the type is the one shown.
void CalcPlotControl::AddCurve(int slot, int plotType, uint32_t colour)
{
    if (plotType < 0 || plotType >= CalcPlotTraces::Types)
        return;
    auto& curves = TraceCurves[size_t(plotType)];
    if (slot < 0 || size_t(slot) >= curves.size())
        return;
    curves[size_t(slot)] = TraceCurveState{colour, true};
    if (plotType == state_.ucPlotType)
        RedrawPlot();
}

void CalcPlotControl::AddHandedCurves()
{
    // drawing off while the slots are announced, on again after: one redraw
    const bool enabled = enabled_;
    // A plot that was already disabled stays so at the end; the caller's state is restored, not
    // forced on.
    if (enabled)
        setUcPlotEnabled(false);
    const auto& tables = ModAEQPlotCalcolate::TracesOf(rules_.traces);
    for (int t = 0; t < CalcPlotTraces::Types; ++t) {
        const std::vector<uint32_t>& colors = tables.Colors(t);
        // Slots need both data and a colour entry. Slot 2 is announced for the time plot alone; on
        // the frequency types it is passed over, as FollowTraceWindow does too.
        for (int slot = 0; slot < CalcPlotTraces::MaxSlots && size_t(slot) < colors.size(); ++slot)
            if (traces_.curves[size_t(t)][size_t(slot)].Present() && !(t >= 1 && slot == 2))
                AddCurve(slot, t, colors[size_t(slot)]);
    }
    if (enabled)
        setUcPlotEnabled(true);
}

// True only when the slot was announced and its data has arrived; either may come first.
bool CalcPlotControl::CurveReady(int plotType, int slot) const
{
    if (plotType < 0 || plotType >= CalcPlotTraces::Types || slot < 0 || slot >= CalcPlotTraces::MaxSlots)
        return false;
    const auto& curves = TraceCurves[size_t(plotType)];
    return size_t(slot) < curves.size() && curves[size_t(slot)].Present
           && traces_.curves[size_t(plotType)][size_t(slot)].Present();
}

const CalcPlotCurve& CalcPlotControl::CorrectionCurve(int plotType) const
{
    // Every type other than magnitude gets the phase correction.
    return plotType == 1 ? traces_.magnCorrection : traces_.phaseCorrection;
}

// ---- redraw ------------------------------------------------------------------------------------

void CalcPlotControl::RedrawPlot()
{
    // Rebuilds the axes and then everything placed on them: window lines, scale frames, correction
    // lines and cursors. A disabled plot keeps its old axes and only tells the view that the
    // overlay changed.
    if (!enabled_) {
        if (view_)
            view_->OverlayChanged();
        return;
    }
    // The trace window may rewrite the X range of the magnitude record, so it has to be applied
    // before the layout reads that record.
    const int type = state_.ucPlotType;
    if (type == 1)
        FollowTraceWindow();
    axes_ = LayoutCalcPlotAxes(state_, int(W_), int(H_), FrequencyAxisOptions{.variant = rules_.variant}, rules_.timeAxis);
    // Families without design items skip all overlay cases but still count the redraw and tell the
    // view.
    switch (rules_.designItems ? type : -1) {
    case 0: {
        bool drawn = false;
        for (int slot : DrawnSlots(0))
            drawn = drawn || CurveReady(0, slot);
        // Without a ready trace or with an incomplete axis the lines keep their last places, since
        // there is no valid scale to place them by.
        if (drawn && axes_.complete) {
            // the window lines stand at the cut window, over the shifted time axis
            const PlotAxisRanges* r = state_.Record(0);
            const double origin = (r ? r->XMin : 0) - state_.ShiftTime * 0.001;
            // The axis scale is in pixels per ms and the window times are in seconds. At 5 pixels
            // per ms and an origin of -0.02 s, a window start of 0 s lands at column 100, less the
            // half width of the line.
            const double perSecond = axes_.XScale * 1000;
            UCLabelDragWindow[0].Left = double(float((CalcPlotShared::IrCutWindowStart - origin) * perSecond - LineHalfWidth));
            UCLabelDragWindow[1].Left = double(float((CalcPlotShared::IrCutWindowEnd - origin) * perSecond - LineHalfWidth));
            const bool windowShown = TraceVisible(0, 2);
            UCLabelDragWindow[0].Visible = UCLabelDragWindow[1].Visible = windowShown;
        }
        FrameScaleInternalVisible = FrameScaleAEQVisible = false;
        ShowCursor(false);
        ShowCursorPost(false);
        for (auto* lines : {&UCLabelCorrMagn, &UCLabelCorrPhase})
            for (PlotMark& m : *lines)
                m.Visible = false;
        break;
    }
    case 1:
        UCLabelDragWindow[0].Visible = UCLabelDragWindow[1].Visible = false;
        UCLabelCorrPhase[0].Visible = UCLabelCorrPhase[1].Visible = false;
        ShowScales();
        UCLabelCorrMagn[0].Visible = UCLabelCorrMagn[1].Visible = DesignPage::CorrectionBands::ShowMagnBands;
        // All ten cursors are visited in both cases, so the ones shown earlier disappear when the
        // bands are switched off.
        for (int i = 0; i < 10; ++i)
            DesignPage::CorrectionBands::ShowMagnBands ? ShowCorrCursor(i) : HideCorrCursor(i);
        ShowCursor(TraceVisible(1, 4) && showCursor_);
        ShowCursorPost(TraceVisible(1, 7) && showCursorPost_);
        break;
    case 2:
    case 3:
    case 4:
        UCLabelDragWindow[0].Visible = UCLabelDragWindow[1].Visible = false;
        UCLabelCorrMagn[0].Visible = UCLabelCorrMagn[1].Visible = false;
        FrameScaleInternalVisible = false;
        ShowCursor(false);
        ShowCursorPost(false);
        // The variant can suppress the scale frame alone; the band lines and cursors still follow
        // ShowPhaseBands.
        FrameScaleAEQVisible = DesignPage::CorrectionBands::ShowPhaseBands && rules_.variant->ScaleFramesShown();
        UCLabelCorrPhase[0].Visible = UCLabelCorrPhase[1].Visible = DesignPage::CorrectionBands::ShowPhaseBands;
        for (int i = 0; i < 10; ++i)
            DesignPage::CorrectionBands::ShowPhaseBands ? ShowCorrCursorPhase(i) : HideCorrCursorPhase(i);
        break;
    default:
        break;
    }
    // Counts full redraws only, and the view hears of one after all marks are in place.
    ++redraws_;
    if (view_)
        view_->PlotRedrawn();
}

// Gives the points to draw as the half-open range first..last and returns whether there are any.
// The time plot is never narrowed by the variant.
bool CalcPlotControl::CurveWindow(int plotType, const CalcPlotCurve& curve, size_t& first, size_t& last) const
{
    const bool hertz = state_.LinLog[size_t(plotType)] != 0;
    const std::vector<double>* x = hertz && curve.xLinear ? curve.xLinear.get() : curve.x.get();
    first = 0;
    // The shorter of the two arrays sets the limit, so no index runs past either.
    last = x ? std::min(x->size(), curve.y.size()) : 0;
    if (plotType < 1 || !x || !rules_.variant->TraceWindow(std::span<const double>(x->data(), last), hertz, first, last))
        return last > 0;
    return last > first;
}

void CalcPlotControl::FollowTraceWindow()
{
    // the magnitude axis takes the window of the last trace drawn (the front one)
    PlotAxisRanges* r = state_.Record(1);
    if (!r)
        return;
    // Each later trace overwrites the range of an earlier one, which is how the front trace wins.
    for (int slot : DrawnSlots(1)) {
        if (slot >= CalcPlotTraces::MaxSlots || slot == 2 || !CurveReady(1, slot))
            continue;
        const CalcPlotCurve& curve = traces_.curves[1][size_t(slot)];
        size_t first = 0, last = 0;
        // A trace whose window is its whole length leaves the axis as it was.
        if (!curve.xLinear || !CurveWindow(1, curve, first, last) || (first == 0 && last == curve.y.size()))
            continue;
        r->XMin = (*curve.xLinear)[first];
        r->XMax = (*curve.xLinear)[last];
    }
}

uint32_t CalcPlotControl::DimColor(uint32_t c)
{
    // Each channel is scaled alone, so nothing carries into its neighbour: 255 becomes 204 and 100
    // becomes 80. Bits above the three channels are dropped.
    const auto dim = [](uint32_t v) { return uint32_t(std::lround(v * 0.8)); };
    return dim((c >> 16) & 0xFF) << 16 | dim((c >> 8) & 0xFF) << 8 | dim(c & 0xFF);
}

CalcPlotControl::TracePen CalcPlotControl::PenOf(int type, int slot) const
{
    if (type < 0 || type >= CalcPlotTraces::Types)
        return {};
    const auto& curves = TraceCurves[size_t(type)];
    const uint32_t colour = slot >= 0 && size_t(slot) < curves.size() ? curves[size_t(slot)].Color : 0;
    bool front = rules_.singleTrace;
    if (!front) {
        // Rank 0 is the front trace, which keeps its full colour and the family's width; the
        // others are dimmed and one pixel wide. A slot unknown to the tables gets colour 0.
        const auto& ranks = TraceModel().TracePos(type);
        front = slot >= 0 && size_t(slot) < ranks.size() && ranks[size_t(slot)] == 0;
    }
    if (front)
        return {colour, rules_.frontTraceWidth};
    return {DimColor(colour), 1};
}

TraceFrame CalcPlotControl::TraceFrameOf(int type) const
{
    TraceFrame frame;
    frame.width = int(W_);
    frame.yScale = axes_.YScale;
    frame.yZero = axes_.YZero;
    frame.yShift = axes_.YShift;
    if (type == 0) {
        // Traces hold seconds, so the scale becomes pixels per second. Lowering the origin by the
        // shift moves the trace right: with 5 pixels per ms, an origin of -0.02 s and a shift of
        // 10 ms, time 0 moves from column 100 to 150. The vertical shift has no part in the time
        // plot.
        frame.xScale = axes_.XScale * 1000;
        frame.xMin = axes_.XOrigin - state_.ShiftTime * 0.001;
        frame.yShift = 0;
        return frame;
    }
    frame.xScale = axes_.XScale;
    frame.xMin = axes_.XOrigin;
    // A tiny Y span gives a huge scale. The limit applies to the trace frame alone, while axes_
    // keeps the unclamped value for the grid.
    if (type == 3 || type == 4)
        frame.yScale = std::clamp(frame.yScale, -TraceYScaleLimit, TraceYScaleLimit);
    return frame;
}

namespace {

bool AnySelected(const GridRowTable& table)
{
    // Looks at the first ten rows at most, or fewer when the table is shorter.
    for (size_t i = 0; i < 10 && i < table.rows.size(); ++i)
        if (table.rows[i].Selected != 0)
            return true;
    return false;
}

// The scale shows the family whose trace is shown, whose table has a used row, whose first
// row takes part and whose grid has a row picked.
bool ScaleFor(const GridRowTable& table)
{
    // The empty test must stand before rows[0] is read.
    return table.LastUsedRow >= 0 && !table.rows.empty() && table.rows[0].Enabled != 0 && AnySelected(table);
}

} // namespace

void CalcPlotControl::ShowScales()
{
    if (!rules_.designItems) {
        FrameScaleInternalVisible = FrameScaleAEQVisible = false;
        return;
    }
    bool internal = false;
    // One frame serves both families. The target table is asked first and wins when both qualify;
    // the post target gets the frame only otherwise.
    if (TraceVisible(1, 4) && ScaleFor(ModAEQTabGrid::EqTargetTable)) {
        internal = true;
        SetScaleColors(0);
    } else if (TraceVisible(1, 7) && ScaleFor(ModAEQTabGrid::EqPostTargetTable)) {
        internal = true;
        SetScaleColors(1);
    }
    FrameScaleInternalVisible = internal;
    FrameScaleAEQVisible = DesignPage::CorrectionBands::ShowMagnBands;
    // The correction frame moves beside the internal one when both are shown: 2 for the margin, 26
    // for the frame and 4 for the gap put it at 32.
    if (DesignPage::CorrectionBands::ShowMagnBands)
        FrameScaleAEQLeft = internal ? 2 + 26 + 4 : 2;
    // Comes last so that the variant can overrule everything decided above.
    if (!rules_.variant->ScaleFramesShown())
        FrameScaleInternalVisible = FrameScaleAEQVisible = false;
}

void CalcPlotControl::SetScaleColors(int kind)
{
    const uint32_t c = ModAEQPlotCalcolate::TraceColors[kind == 0 ? 8 : 9];
    // Magnitude redraws arrive here often; leaving early keeps the marker fills, which are cleared
    // only when the colour or the kind changes.
    if (ScaleColor == c && ScaleKind == kind)
        return;
    ScaleColor = c;
    ScaleKind = kind;
    (kind == 0 ? TargetFill : TargetPostFill).fill(0);
}

// Takes new colours from the tables into the model and the slots; the present flags are not
// touched. Kind 0 is set before the redraw, and ShowScales may then switch it to the post target.
void CalcPlotControl::RefreshColorCurve()
{
    TraceModel().RefreshColors();
    // every slot the colour tables have, whether or not its data has arrived
    const auto& tables = ModAEQPlotCalcolate::TracesOf(rules_.traces);
    for (int t = 0; t < CalcPlotTraces::Types; ++t) {
        const std::vector<uint32_t>& colors = tables.Colors(t);
        auto& curves = TraceCurves[size_t(t)];
        // Stops at the shorter of the two lists; slots without a table colour keep their old one.
        for (size_t i = 0; i < curves.size() && i < colors.size(); ++i)
            curves[i].Color = colors[i];
    }
    SetScaleColors(0);
    ShowLinLogState();
    RedrawPlot();
}

// Brings the Log and Lin buttons, tips, trace selector and picture in line with the current type.
// It includes a redraw, so the type and its LinLog entry must be set before the call.
void CalcPlotControl::ShowLinLogState()
{
    const int type = state_.ucPlotType;
    const int m = type >= 0 && type < 6 ? state_.LinLog[size_t(type)] : 0;
    toolbar_[PlotTool::Log].picture = m == 0 ? 1 : 0;
    toolbar_[PlotTool::Lin].picture = m == 0 ? 0 : 1;
    SetToolbarTips();
    if (view_ && !rules_.singleTrace)
        view_->FillTraceSelector();
    RedrawPlot();
}

void CalcPlotControl::UpdateTraceOrder()
{
    // a family whose lists live only in its plots (the verify plots) stores nothing
    if (rules_.sharedTraceLists && !ModAEQProject::SavePlotTraceLists())
        ModAEQProject::TellWorkspaceNotWritten();
    RedrawPlot();
}

// ---- tool bar ------------------------------------------------------------------------------------

void CalcPlotControl::SetShiftPicture()
{
    const bool x = state_.ucPlotType == 0;
    // Pictures 2 and 3 are the horizontal shift of the time plot, 0 and 1 the vertical one; the
    // higher of each pair means the mode is on.
    toolbar_[PlotTool::Shift].picture = x ? (state_.ShiftMode ? 3 : 2) : (state_.ShiftMode ? 1 : 0);
    toolbar_[PlotTool::Zoom].picture = state_.ZoomMode ? 1 : 0;
}

// Rebuilds the whole tool bar for the current type, so it is also what enables the tools again
// after the fixed phase plot. It ends in ShowRangeText, which notifies the view.
void CalcPlotControl::SetToolbarTips()
{
    const int type = state_.ucPlotType;
    const bool english = rules_.variant->FixedEnglishTexts() || ModLanguage::LanguageFlag == 0;
    const auto tip = [english](const char* en, const char* zh) { return QString::fromUtf8(english ? en : zh); };
    toolbar_[PlotTool::Log].tip = QStringLiteral("Y Log");
    toolbar_[PlotTool::Lin].tip = QStringLiteral("Y Lin");
    toolbar_[PlotTool::Log].enabled = toolbar_[PlotTool::Lin].enabled = true;
    const PlotTool others[] = {PlotTool::ToOriginal, PlotTool::Zoom, PlotTool::Shift, PlotTool::ZoomOut,
                               PlotTool::ZoomIn,     PlotTool::Adapt, PlotTool::Undo,  PlotTool::Redo};
    if (type == 2) {
        // the fixed phase axis: nothing to zoom, shift or undo
        for (PlotTool t : others) {
            // 2 is the disabled look, except for the shift tool, whose disabled picture is 4.
            toolbar_[t].picture = t == PlotTool::Shift ? 4 : 2;
            toolbar_[t].enabled = false;
        }
        toolbar_.boxesVisible = false;
        toolbar_.boxPicture = {3, 4};
    } else {
        const bool x = type == 0;
        toolbar_[PlotTool::ToOriginal] = {0, true, x ? tip("X to original", "X 到原始") : tip("Y to original", "T 到原始")};
        toolbar_[PlotTool::Zoom] = {0, true, x ? tip("X Zoom", "缩放 X") : tip("Y Zoom", "缩放 Y")};
        toolbar_[PlotTool::Shift] = {0, true, x ? tip("X Shift", "移动 X") : tip("Y Shift", "移动 Y")};
        toolbar_[PlotTool::ZoomOut] = {0, true, x ? tip("X Zoom Out", "缩放 X -") : tip("Y Zoom Out", "缩放 Y -")};
        toolbar_[PlotTool::ZoomIn] = {0, true, x ? tip("X Zoom In", "缩放 X +") : tip("Y Zoom In", "缩放 Y +")};
        toolbar_[PlotTool::Adapt] = {0, true, x ? tip("X Zoom All", "缩放 X 全部") : tip("Y Zoom All", "缩放 Y 全部")};
        toolbar_[PlotTool::Undo] = {0, true, tip("Undo", "撤消")};
        toolbar_[PlotTool::Redo] = {0, true, tip("Redo", "重做")};
        toolbar_.boxTip = {x ? tip("X Min [ms]", "最小 X [ms]") : tip("Y Min [dB]", "最小 Y [dB]"),
                           x ? tip("X Max [ms]", "最大 X [ms]") : tip("Y Max [dB]", "最大 Y [dB]")};
        toolbar_.boxesVisible = true;
        toolbar_.boxPicture = {0, 0};
        // The assignments above put the zoom and shift pictures back to 0, so the active mode has
        // to be shown again afterwards.
        SetShiftPicture();
    }
    ShowRangeText();
}

void CalcPlotControl::ShowRangeText()
{
    // Overwrites the boxes with the range in force. Rejected or abandoned typing is undone this
    // way.
    const auto [min, max] = state_.RangeTexts();
    toolbar_.boxText = {min, max};
    if (view_)
        view_->ToolbarChanged();
}

void CalcPlotControl::ImageZoom_Click()
{
    // Zoom and shift exclude each other: switching one on switches the other off, and both may be
    // off.
    state_.ZoomMode = !state_.ZoomMode;
    if (state_.ZoomMode)
        state_.ShiftMode = false;
    SetShiftPicture();
    if (view_)
        view_->ToolbarChanged();
}

void CalcPlotControl::ImageShift_Click()
{
    state_.ShiftMode = !state_.ShiftMode;
    if (state_.ShiftMode)
        state_.ZoomMode = false;
    SetShiftPicture();
    if (view_)
        view_->ToolbarChanged();
}

void CalcPlotControl::ImageUndoRedo_MouseDown(int index)
{
    // The button looks pressed even when there is no step to take; the redraw happens only when
    // the range really changed. Index 0 is undo, any other is redo.
    toolbar_[index == 0 ? PlotTool::Undo : PlotTool::Redo].picture = 1;
    if (index == 0 ? state_.UndoStep() : state_.RedoStep())
        RedrawPlot();
    ShowRangeText();
}

void CalcPlotControl::ImageUndoRedo_MouseUp()
{
    if (state_.ucPlotType == 2)
        return;   // the disabled look stays
    toolbar_[PlotTool::Undo].picture = toolbar_[PlotTool::Redo].picture = 0;
    if (view_)
        view_->ToolbarChanged();
}

void CalcPlotControl::ImageZoomX_MouseDown(int index)
{
    toolbar_[index == 0 ? PlotTool::ZoomOut : PlotTool::ZoomIn].picture = 1;
    // Index 1 zooms in, and only a step that took effect redraws.
    if (state_.ZoomStep(index == 1))
        RedrawPlot();
    ShowRangeText();
}

void CalcPlotControl::ImageZoomX_MouseUp(int index)
{
    // On the fixed phase plot the disabled picture must not be replaced by the released one.
    if (state_.ucPlotType == 2)
        return;
    toolbar_[index == 0 ? PlotTool::ZoomOut : PlotTool::ZoomIn].picture = 0;
    if (view_)
        view_->ToolbarChanged();
}

void CalcPlotControl::ImageAdapt_MouseDown()
{
    toolbar_[PlotTool::Adapt].picture = 1;
    AdaptRange(false);
}

void CalcPlotControl::ImageAdapt_MouseUp()
{
    if (state_.ucPlotType == 2)
        return;
    toolbar_[PlotTool::Adapt].picture = 0;
    if (view_)
        view_->ToolbarChanged();
}

void CalcPlotControl::ImageToOriginal_Click()
{
    AdaptRange(true);
    SetShiftPicture();
    if (state_.ucPlotType == 2)
        toolbar_[PlotTool::Shift].picture = 4;   // still disabled on the fixed axis
    if (view_)
        view_->ToolbarChanged();
}

void CalcPlotControl::AdaptRange(bool toOriginal)
{
    double min = 0, max = 0;
    // The family's rule computes the bounds. When there is no rule or it declines, the range stays
    // and only the boxes are refreshed.
    if (!rules_.adapt || !rules_.adapt(*this, state_.ucPlotType, toOriginal, min, max)) {
        ShowRangeText();
        return;
    }
    state_.AdaptTo(min, max);
    RedrawPlot();
    ShowRangeText();
}

void CalcPlotControl::ImageLinLog_Click(int index)
{
    const int type = state_.ucPlotType;
    if (type < 0 || type > 4)
        return;
    // Kept per plot type, so each type remembers its own setting when the menu switches between
    // them.
    state_.LinLog[size_t(type)] = int16_t(index);
    toolbar_[PlotTool::Log].picture = index == 0 ? 1 : 0;
    toolbar_[PlotTool::Lin].picture = index == 0 ? 0 : 1;
    RedrawPlot();
    if (!rules_.designItems) {
        if (view_)
            view_->ToolbarChanged();
        return;
    }
    // Boxes 0 and 1 hold the magnitude band, 2 and 3 the phase band. Both texts of a pair must
    // parse, otherwise the cursors stay where they are. This runs after the redraw, because the
    // cursors need the new axis mapping.
    const auto& boxes = DesignPage::CorrectionBands::TextFreqMinMax;
    const auto place = [&](int kind, int box) {
        bool ok0 = false, ok1 = false;
        const double from = NumberText::Parse(boxes[size_t(box)], &ok0);
        const double to = NumberText::Parse(boxes[size_t(box + 1)], &ok1);
        if (ok0 && ok1)
            SetCursorCorr(kind, from, to);
    };
    if (type == 1 && DesignPage::CorrectionBands::ShowMagnBands) {
        place(0, 0);
        ShowCursorAeqCorrCur();
    } else if (type >= 2 && DesignPage::CorrectionBands::ShowPhaseBands) {
        place(1, 2);
        ShowCursorAeqCorrCurPhase();
    }
    if (view_)
        view_->ToolbarChanged();
    Overlay();
}

// Returns the key the box should take, or 0 to swallow it. Text set by the program passes
// unchanged.
int CalcPlotControl::Text1_KeyPress(int index, int keyAscii, const QString& box0, const QString& box1)
{
    if (DesignPage::FillingControls)
        return keyAscii;
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8 || keyAscii == '-')
        return keyAscii;
    // Either sign becomes the decimal sign in use, so a typed point gives a comma when the comma
    // is set.
    if (keyAscii == '.' || keyAscii == ',')
        return NumberText::DecimalCommaFlag == 1 ? ',' : '.';
    // Enter applies both boxes at once. A range that EnterRange refuses falls through to the
    // message below, as does any other key not accepted above.
    if (keyAscii == 13) {
        if (state_.ucPlotType == 2) {
            ShowRangeText();
            return 0;
        }
        if (state_.ucPlotType < 0 || state_.ucPlotType > 4)
            return 0;
        if (state_.EnterRange(index, box0, box1)) {
            RedrawPlot();
            ShowRangeText();
            return 0;
        }
    }
    if (rules_.variant->FixedEnglishTexts())
        Dialogs::MsgBox(QStringLiteral("Wrong Value"), Dialogs::Exclamation, QStringLiteral("PLOT"));
    else if (rules_.plainWrongValue)
        Dialogs::MsgBox(QStringLiteral(" Wrong value"), Dialogs::OkOnly, QStringLiteral("PLOT"));
    else
        Dialogs::MsgBox(ModLanguage::LangText(QStringLiteral("StrWrongValue")), Dialogs::Exclamation,
                        ModLanguage::LangText(QStringLiteral("StrPLOT")));
    // Puts the valid range back in place of what was typed.
    ShowRangeText();
    return 0;
}

void CalcPlotControl::Text1_LostFocus(int)
{
    // Leaving a box without Enter drops the typed text.
    ShowRangeText();
}

// ---- plot-type menu -------------------------------------------------------------------------------

int CalcPlotControl::LabelPlotType_Click()
{
    // Returns -1 when no menu may open, otherwise the current type to be ticked. Owner and plot
    // index are stored so that the menu's choice can find its way back to this plot.
    if (!rules_.variant->TypePickerEnabled(state_.ucPlotIdx))
        return -1;
    namespace MP = ModAEQPlotCalcolate;
    MP::PopupOwner = rules_.popupOwner;
    const auto index = int16_t(state_.ucPlotIdx);
    (rules_.popupOwner == 2 ? MP::PopupListenIndex : rules_.popupOwner == 3 ? MP::PopupVerifyIndex : MP::PopupPlotIndex) = index;
    return state_.ucPlotType;
}

// Choosing the current type or one the variant does not offer changes nothing. The type is set
// before ShowLinLogState, which reads the LinLog entry of the new type.
void CalcPlotControl::MenuPlotType(int t)
{
    if (t == state_.ucPlotType || !rules_.variant->MenuOffers(t))
        return;
    state_.ucPlotType = t;
    ShowLinLogState();
    RedrawPlot();
    if (!rules_.designItems) {
        SetToolbarTips();
        Overlay();
        return;
    }
    // The remembered cursor flags are only read here, so cursors hidden for another type return
    // with magnitude. Smoothing kind 0 goes with magnitude, 1 with the phase types and 255 with
    // none.
    if (t == 1) {
        ShowCursor(showCursor_);
        ShowCursorPost(showCursorPost_);
        ShowCursorSmooth(showCursorSmooth_, 0);
        SetFocusCorrMagn();
    } else if (t == 0) {
        ShowCursor(false);
        ShowCursorPost(false);
        ShowCursorSmooth(false, 255);
    } else {
        ShowCursor(false);
        ShowCursorPost(false);
        ShowCursorSmooth(showCursorSmooth_, 1);
        SetFocusCorrPhase();
    }
    // Called for every type, after the redraw has given the axes their new mapping.
    ShowCursorAeqCorrCur();
    ShowCursorAeqCorrCurPhase();
    SetToolbarTips();
    Overlay();
}
