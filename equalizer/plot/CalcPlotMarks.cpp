// The mouse on the calculation plot: the read-out, area selection and shift on the picture, the
// drag timer, and the items the user drags (impulse-response window lines, smoothing band
// lines, target segment cursor, EQ-target and post-EQ markers, correction range lines and
// correction-band cursors).
//
// An item's handlers get the mouse relative to the item, as a control reports it about itself:
// a drag step moves the item by the distance of the mouse from where it was pressed on it, so
// the item follows the mouse. A line drag skips a step only when the mouse has not moved
// across the picture since the last step (compared in picture columns: relative to a line
// that followed the mouse, two equal moves look alike).
#include "equalizer/plot/CalcPlotControl.h"

#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/plot/CalcPlotShared.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/NumberText.h"
#include "platform/plot/PlotScale.h"

#include <algorithm>
#include <cmath>

using ModAEQTabGrid::GridRow;
using ModAEQTabGrid::GridRowTable;
using PlotScale::RoundDecimals;

namespace {

// A number as the plot writes it: shortest form, 15 significant digits, the user's separator.
QString Text(double v)
{
    return NumberText::Format(v);
}

// A single-precision value as text: at most seven significant digits.
QString SingleText(double v)
{
    if (v == 0)
        v = 0;   // never "-0"
    // The narrowing to float leaves noise that the 15-digit form would show: 0.1 becomes
    // 0.100000001490116. Going through seven significant digits and back to double drops it, so
    // Format writes 0.1 again.
    return NumberText::Format(QString::number(double(float(v)), 'g', 7).toDouble());
}

double Whole(double v)
{
    return std::nearbyint(v);   // halves to even
}

double RowNumber(const QString& text)
{
    return NumberText::Parse(text);
}

// Gives the row inside the table, or null when the index is negative or past the end, so callers
// can pass SelectedRow-style values or a fixed 0 to 9 loop without checking the table size. The
// pointer refers to the table's own storage, so use it at once rather than keeping it across a
// change of the rows.
const GridRow* RowOf(const GridRowTable& table, int i)
{
    return i >= 0 && size_t(i) < table.rows.size() ? &table.rows[size_t(i)] : nullptr;
}

// Used and enabled exactly as the grid marks them (-1).
bool Active(const GridRow* row)
{
    // A null row counts as inactive, which lets callers hand over the result of RowOf directly.
    // The test is for exactly -1, so another nonzero value does not count here, while the
    // SetFocusSmooth methods accept any nonzero flag.
    return row && row->Used == -1 && row->Enabled == -1;
}

} // namespace

// Sends an event that needs no text, leaving the three string fields empty; DragSegCursor builds
// its own arguments because it sends text. The plot index goes along so that one sink can tell
// several plots apart. Without a sink the event is dropped and the drag still works on the
// picture.
void CalcPlotControl::Raise(PlotEvent e, int16_t index, double a, double b)
{
    if (sink_)
        sink_->OnPlotEvent(state_.ucPlotIdx, PlotEventArgs{e, index, a, b, {}, {}, {}});
}

// The marks, fills and read-out are plain fields, so a change to them reaches the screen when the
// view is told here. Without a view the state still changes and nothing is painted.
void CalcPlotControl::Overlay()
{
    if (view_)
        view_->OverlayChanged();
}

void CalcPlotControl::ShowReadOut(const QString& caption)
{
    LabelShowAxisCaption = caption;
    LabelShowAxisVisible = true;
    Overlay();
}

void CalcPlotControl::HideReadOut()
{
    LabelShowAxisVisible = false;
    Overlay();
}

// Asks for a repaint only when the read-out is showing, whereas HideReadOut asks for one each
// time.
void CalcPlotControl::hideLabelShowAxis()
{
    if (LabelShowAxisVisible)
        HideReadOut();
}

// ---- mappings ------------------------------------------------------------------------------------

double CalcPlotControl::FreqToX(double hz) const
{
    // LinLog is looked up only for plot types 0 to 5; another type falls back to the logarithmic
    // axis, which keeps the index inside the array.
    const int type = state_.ucPlotType;
    const bool linear = type >= 0 && type < 6 && state_.LinLog[size_t(type)] == 1;
    const float diff = linear ? float(hz - state_.FreqLinMin) : float(Log10Safe(hz) - state_.FreqLogMin);
    // The distance from the axis' low end, in Hz or in decades, times the width and the scale.
    // With a width of 1000, FreqLogMin at log10(20) and FreqLogScale 1/3, 200 Hz lies one decade
    // up, about column 333. The result passes through PixelRound, so XToFreq does not give back
    // exactly the frequency that was put in.
    return double(float(PlotScale::PixelRound(double(diff) * W_ * (linear ? state_.FreqLinScale : state_.FreqLogScale))));
}

double CalcPlotControl::XToFreq(double x) const
{
    const int type = state_.ucPlotType;
    const bool linear = type >= 0 && type < 6 && state_.LinLog[size_t(type)] == 1;
    const double perUnit = W_ * (linear ? state_.FreqLinScale : state_.FreqLogScale);
    // The inverse of FreqToX without its rounding. A zero width or scale yields offset 0, so the
    // answer is the low end of the axis instead of a division by zero.
    const double offset = perUnit != 0 ? x / perUnit : 0;
    return linear ? offset + state_.FreqLinMin : std::pow(10.0, offset + state_.FreqLogMin);
}

double CalcPlotControl::GainToY(double gain) const
{
    // the markers' own +-15 dB scale: 0 dB at half the height, 15 dB a quarter further up
    return H_ / 2 - gain * (H_ / 600) * 10;
}

double CalcPlotControl::YToGain(double y) const
{
    // The inverse of GainToY: with a height of 600, row 150 gives (300 - 150) / 1 * 0.1 = 15 dB.
    // The two must be changed together, or a marker would jump when its reported gain is placed
    // again.
    return H_ != 0 ? (H_ / 2 - y) / (H_ / 600) * 0.1 : 0;
}

double CalcPlotControl::LevelToY(double value) const
{
    // Reads the level axis, record 1, whatever plot type is showing. YMax maps to row 0 and YMin
    // to the full height: with a height of 400 and -20 to 20 dB, 10 dB gives 400 * (1 - 30 / 40) =
    // row 100. A missing record or an empty range gives row 0.
    const PlotAxisRanges* r = state_.Record(1);
    if (!r || r->YMax == r->YMin)
        return 0;
    return H_ * (1 - (value - r->YMin) / (r->YMax - r->YMin));
}

double CalcPlotControl::PercentToY(double percent) const
{
    // Puts 0 % at three quarters of the height and 100 % at one quarter, so the cursors use the
    // middle half of the picture. With a height of 400 these are rows 300 and 100.
    return H_ * (0.75 - percent / 200);
}

// ---- drag timer ------------------------------------------------------------------------------------

void CalcPlotControl::Arm(PendingDragKind kind, int index, int button, int shift, double x, double y)
{
    // Moves without a pressed item come through here too, since the items' move handlers do not
    // check DragActive themselves. Without this exit, hovering would start drag steps.
    if (!DragActive)
        return;
    // There is one pending step for the whole control. A newer move overwrites it, so when the
    // timer fires the step uses the latest mouse position and the ones in between are skipped.
    // This holds the costly events and redraws to the pace of the timer.
    Pending = PendingDrag{int16_t(index), int16_t(button), int16_t(shift), float(x), float(y), kind};
    timer_->Arm(DragDelayMs, [this] { Timer1_Timer(); });
}

void CalcPlotControl::Timer1_Timer()
{
    // Disarming first makes the timer fire once per arming; the next mouse move arms it again. The
    // releases clear DragActive but leave the timer alone, so a step may still fire after a
    // release. That is why the drag methods called below test DragActive again.
    timer_->Disarm();
    const int i = Pending.DragIndex;
    const double x = Pending.DragX, y = Pending.DragY;
    switch (Pending.DragKind) {
    case PendingDragKind::IrWindow:
        DragIrWindow(i, x);
        break;
    case PendingDragKind::PeqTarget:
        DragMarker(false, i, x, y);
        break;
    case PendingDragKind::Area:
        AreaSelect(x, y);
        break;
    case PendingDragKind::PostTarget:
        DragMarker(true, i, x, y);
        break;
    case PendingDragKind::SmoothMagn:
        DragSmooth(false, i, x);
        break;
    case PendingDragKind::SmoothPhase:
        DragSmooth(true, i, x);
        break;
    case PendingDragKind::CorrMagn:
        DragCorr(false, i, x);
        break;
    case PendingDragKind::CorrPhase:
        DragCorr(true, i, x);
        break;
    case PendingDragKind::AeqCorrCur:
        DragAeqCorrCur(false, i, x, y);
        break;
    case PendingDragKind::AeqCorrCurPhase:
        DragAeqCorrCur(true, i, x, y);
        break;
    case PendingDragKind::Seg:
        DragSegCursor(i, x, y);
        break;
    }
}

// ---- read-out, area selection and shift on the picture -----------------------------------------

void CalcPlotControl::Pic_MouseMove(int button, int shift, double x, double y)
{
    // While a drag is on, the move is a drag step and not a hover. The step is queued as Area, and
    // AreaSelect then decides between zoom and shift from the mode flags.
    if (DragActive) {
        Arm(PendingDragKind::Area, 0, button, shift, x, y);
        return;
    }
    const int type = state_.ucPlotType;
    const double frequency = Whole(XToFreq(x));
    QString caption;
    switch (type) {
    case 0: {
        const PlotAxisRanges* r = state_.Record(0);
        // Written as a negated comparison so that a NaN range is turned away as well as an empty
        // or reversed one.
        if (!r || !(r->XMax - r->XMin > 0) || W_ == 0)
            return;
        TimePixelsPerMs_ = W_ / ((r->XMax - r->XMin) * 1000);
        // The axis is in seconds and the read-out in ms. With 800 columns for -0.1 to 0.3 s there
        // are 2 columns per ms, so column 300 with a ShiftTime of 5 reads -100 - 5 + 150 = 45 ms.
        // Subtracting the shift gives the response's own time, not the place it was moved to.
        const double t = RoundDecimals(r->XMin * 1000 - state_.ShiftTime + x / TimePixelsPerMs_, 3);
        const double offset = axes_.YShift;
        if (state_.LinLog[0] == 1) {
            // The linear scale spans 200 units over the height, with zero in the middle. At a
            // height of 400 a unit is 2 rows and zero is row 200, so row 100 reads 100 / 2 * 0.01
            // = 0.5 when YShift is 0.
            YPixelsPerUnit_ = H_ * 0.005;
            YZeroPos_ = 100 * YPixelsPerUnit_;
            const double v = RoundDecimals((YZeroPos_ - y - offset * YPixelsPerUnit_) / YPixelsPerUnit_ * 0.01, 2);
            caption = QStringLiteral("y:") + SingleText(v) + QStringLiteral("; x:") + Text(t) + QStringLiteral("ms");
        } else {
            YPixelsPerUnit_ = H_ * 0.0083;
            if (YPixelsPerUnit_ == 0)
                return;
            // On the dB scale the top row stands for 0 dB before YShift is taken off, and values
            // fall going down, so there is no separate zero row to subtract.
            const double v = RoundDecimals(-y / YPixelsPerUnit_ - offset, 2);
            caption = QStringLiteral("y:") + SingleText(v) + QStringLiteral("dB; x:") + Text(t) + QStringLiteral("ms");
        }
        break;
    }
    case 1: {
        const PlotAxisRanges* r = state_.Record(1);
        if (!r || !(r->YMax - r->YMin > 0) || H_ == 0)
            return;
        YPixelsPerUnit_ = H_ / (r->YMax - r->YMin);
        YZeroPos_ = LevelToY(0);
        // Rows grow downwards, hence zero row minus mouse row. ShiftMod is converted to rows and
        // taken off, so the read-out shows the level of the trace itself and not that of the
        // shifted picture.
        const double v = RoundDecimals((YZeroPos_ - y - state_.ShiftMod * YPixelsPerUnit_) / YPixelsPerUnit_, 2);
        caption = QStringLiteral("y:") + SingleText(v) + QStringLiteral("dB; x:") + Text(frequency) + QStringLiteral("Hz");
        break;
    }
    case 2:
    case 3:
    case 4: {
        // zero height or span: no read-out rather than a division by zero
        double top = 180, span = 360, shiftValue = 0;
        // Type 2 has a fixed axis from +180 to -180 and no shift, so it keeps the defaults above.
        // Types 3 and 4 take the range from their own record and their own shift.
        if (type != 2) {
            const PlotAxisRanges* r = state_.Record(type);
            if (!r)
                return;
            top = r->YMax;
            span = r->YMax - r->YMin;
            shiftValue = type == 3 ? state_.ShiftPhaseUnWr : state_.ShiftGroupDly;
        }
        if (span == 0 || H_ == 0)
            return;
        YPixelsPerUnit_ = H_ / span;
        // For types 3 and 4 zero lies YMax units below the top, which can be outside the picture
        // when the range does not include zero; the read-out is still right then.
        YZeroPos_ = type == 2 ? H_ / 2 : top * YPixelsPerUnit_;
        const double v = RoundDecimals((YZeroPos_ - y - shiftValue * YPixelsPerUnit_) / YPixelsPerUnit_, 1);
        caption = QStringLiteral("y:") + SingleText(v) + (type == 4 ? QStringLiteral("ms; x:") : QStringLiteral("'; x:")) +
                  Text(frequency) + QStringLiteral("Hz");
        break;
    }
    default:
        return;
    }
    ShowReadOut(caption);
}

void CalcPlotControl::Pic_MouseDown(int, int, double x, double y)
{
    const int type = state_.ucPlotType;
    // Type 2 has neither area zoom nor shift because its axis is fixed, and types outside 0 to 4
    // have no axis to act on. Pic_MouseUp and AreaSelect leave type 2 out in the same way.
    if (type < 0 || type > 4 || type == 2)
        return;
    const PlotAxisRanges* r = state_.Record(type);
    if (!r)
        return;
    if (state_.ZoomMode) {
        if (type == 0) {
            if (!(r->XMax - r->XMin > 0) || W_ == 0)
                return;
            // Both edges start at the pressed column, so the area has no width until AreaSelect
            // moves one of them. AnchorX_ keeps the pressed column, because the area can grow to
            // either side of it.
            LineAreaSelect = {x, x};
            LineAreaSelectVertical = true;
            LineAreaSelectVisible = true;
            DragActive = true;
            AnchorX_ = x;
            TimePixelsPerMs_ = W_ / ((r->XMax - r->XMin) * 1000);
            DragValue0 = RoundDecimals(x / (TimePixelsPerMs_ * 1000) + r->XMin, 5);
            ShowReadOut(QStringLiteral("x0=") + Text(DragValue0) + QStringLiteral("s; x1=") + Text(DragValue0) +
                        QStringLiteral("s"));
            return;
        }
        const double span = r->YMax - r->YMin;
        if (span == 0 || H_ == 0)
            return;
        LineAreaSelect = {y, y};
        LineAreaSelectVertical = false;
        LineAreaSelectVisible = true;
        AnchorY_ = y;
        DragActive = true;
        YPixelsPerUnit_ = H_ / span;
        // These two fields are shared by the hover read-out and the drags. They are set again on
        // each press, since the plot type, the range or the size may have changed since their last
        // use.
        YZeroPos_ = type == 1 ? LevelToY(0) : r->YMax * YPixelsPerUnit_;
        const double shiftValue = type == 1 ? state_.ShiftMod : type == 3 ? state_.ShiftPhaseUnWr : state_.ShiftGroupDly;
        DragValue0 = RoundDecimals((YZeroPos_ - y - shiftValue * YPixelsPerUnit_) / YPixelsPerUnit_, 1);
        const QString unit = type == 1 ? QStringLiteral("dB") : type == 3 ? QStringLiteral("Deg") : QStringLiteral("ms");
        ShowReadOut(QStringLiteral("y0=") + Text(DragValue0) + unit + QStringLiteral("; y1=") + Text(DragValue0) + unit);
    } else if (state_.ShiftMode) {
        // In shift mode DragValue0 holds a mouse position in pixels, not an axis value as in zoom
        // mode. AreaSelect reads it back as the previous position, so the two uses must stay
        // apart.
        DragValue0 = type == 0 ? x : y;
        DragActive = true;
    }
}

void CalcPlotControl::AreaSelect(double x, double y)
{
    if (!DragActive)
        return;
    const int type = state_.ucPlotType;
    PlotAxisRanges* r = state_.Record(type);
    if (!r || type == 2)
        return;
    const double span = type == 0 ? r->XMax - r->XMin : r->YMax - r->YMin;
    if (span == 0 || W_ == 0 || H_ == 0)
        return;
    const QString unit = type == 0 ? QStringLiteral("ms") : type == 1 ? QStringLiteral("dB") : type == 3 ? QStringLiteral("Deg") : QStringLiteral("ms");
    if (state_.ZoomMode) {
        const double c = type == 0 ? x : y;
        const double a = type == 0 ? AnchorX_ : AnchorY_;
        // The smaller coordinate goes first whichever way the mouse went: an anchor at 300 with
        // the mouse at 120 gives 120 and 300. For a level area the first edge is the upper row,
        // and so the larger axis value.
        LineAreaSelect = c - a >= 0 ? std::array<double, 2>{a, c} : std::array<double, 2>{c, a};
        if (type == 0) {
            const auto t = [&](double col) { return RoundDecimals(r->XMin + col * span / W_, 5); };
            DragValue0 = t(LineAreaSelect[0]);
            DragValue1 = t(LineAreaSelect[1]);
            ShowReadOut(QStringLiteral("x0=") + Text(DragValue0) + QStringLiteral("s; x1=") + Text(DragValue1) + QStringLiteral("s"));
        } else {
            const double s = state_.Shift(type);
            // Converts a row straight from the axis range, without the cached zero row: the top
            // row is YMax and each row down takes off span / H_. The shift is removed as in the
            // hover read-out, so both show the same kind of value.
            const auto v = [&](double row) { return RoundDecimals(r->YMax - row * span / H_ - s, 1); };
            DragValue0 = v(LineAreaSelect[0]);
            DragValue1 = v(LineAreaSelect[1]);
            ShowReadOut(QStringLiteral("y0=") + Text(DragValue0) + unit + QStringLiteral("; y1=") + Text(DragValue1) + unit);
        }
        return;
    }
    if (!state_.ShiftMode)
        return;
    const double p = DragValue0;
    if (type == 0) {
        // The columns moved since the last step, as ms of the axis: 10 columns of 800 over a span
        // of 0.4 s are 5 ms. The shift grows by this amount, and moving DragValue0 to x afterwards
        // keeps the same distance from being added twice.
        const double step = RoundDecimals((x - p) / W_ * span * 1000, 2);
        state_.ShiftTime += step;
        ShowReadOut(Text(RoundDecimals(state_.ShiftTime, 3)) + QStringLiteral("ms"));
        RedrawPlot();
        DragValue0 = x;
        ShowRangeText();
        return;
    }
    const double k = H_ / span;
    // The sign is turned because rows grow downwards. With 10 rows per dB, a move of 25 rows up
    // gives +2.5 dB. Levels keep two decimals, the other types one.
    const double step = RoundDecimals(-(y - p) / k, type == 1 ? 2 : 1);
    // Shift returns a reference to the shift that belongs to this plot type, so the sum goes
    // directly into the plot state. The redraw must come after it to show the new position.
    state_.Shift(type) += step;
    ShowReadOut(Text(step) + unit);
    RedrawPlot();
    ShowRangeText();
    DragValue0 = y;
}

void CalcPlotControl::Pic_MouseUp(int, int, double, double)
{
    if (DragActive) {
        // Cleared before the zoom is applied, so a step still waiting in the timer does nothing
        // when it fires and cannot move the edges of an area already used.
        DragActive = false;
        const int type = state_.ucPlotType;
        if (state_.ZoomMode && type >= 0 && type <= 4 && type != 2) {
            // The edges are passed in pixels together with the picture size, in the order that
            // AreaSelect left them. A redraw follows only when ApplyAreaZoom answers true; the
            // range text is refreshed and the selection hidden in either case.
            if (state_.ApplyAreaZoom(LineAreaSelect[0], LineAreaSelect[1], W_, H_))
                RedrawPlot();
            ShowRangeText();
            LineAreaSelectVisible = false;
        }
    }
    HideReadOut();
}

// ---- impulse-response window lines -------------------------------------------------------------------

void CalcPlotControl::UCLabelDragWindow_mMouseDown(int index, int, int, double x, double)
{
    if (state_.ucPlotType != 0 || index < 0 || index > 1 || !rules_.variant->IrWindowDraggable())
        return;
    const PlotAxisRanges* r = state_.Record(0);
    if (!r || r->XMax == r->XMin)
        return;
    DragActive = true;
    // Columns per second, and the time at column 0 with the shift in ms turned into seconds. Both
    // are frozen at the press and used by DragIrWindow, so this handler must run before any step
    // of the drag.
    windowScale_ = W_ / (r->XMax - r->XMin);
    windowOrigin_ = r->XMin - state_.ShiftTime * 0.001;
    AnchorX_ = x;
    LastDragX_ = x + UCLabelDragWindow[size_t(index)].Left;
    // Left is the edge of the mark, while the time belongs to its middle, so half the width is
    // added to read a time and taken off again to place the line.
    const double q = UCLabelDragWindow[size_t(index)].Left + LineHalfWidth;
    const double at = windowScale_ != 0 ? RoundDecimals(windowOrigin_ + q / windowScale_, 6) : windowOrigin_;
    // The held line's time is read from its place on the picture and the other one from the shared
    // window. The read-out and the events carry both ends, so both values are needed from the
    // first step on.
    if (index == 0) {
        DragValue0 = at;
        DragValue1 = RoundDecimals(CalcPlotShared::IrCutWindowEnd, 6);
    } else {
        DragValue1 = at;
        DragValue0 = RoundDecimals(CalcPlotShared::IrCutWindowStart, 6);
    }
    // the window keeps the peak with 2 ms on each side, within -100 ms .. 500 ms of the response
    const auto column = [&](double t) { return (t - windowOrigin_) * windowScale_; };
    if (index == 0) {
        // The limits are turned into columns once, at the press. For a peak at 10 ms the start
        // line may go right up to the column of 8 ms, and the end line left down to that of 12 ms.
        windowLow_ = column(std::max(CalcPlotShared::IrTimeStart, -0.1));
        windowHigh_ = column(CalcPlotShared::IrPeakTime - 0.002);
    } else {
        windowLow_ = column(CalcPlotShared::IrPeakTime + 0.002);
        windowHigh_ = column(std::min(CalcPlotShared::IrTimeEnd, 0.5));
    }
    DragLinePos_ = q;
    ShowReadOut(QStringLiteral("x0=") + Text(DragValue0 * 1000) + QStringLiteral("ms; x1=") + Text(DragValue1 * 1000) +
                QStringLiteral("ms; Lenght=") + Text((DragValue1 - DragValue0) * 1000) + QStringLiteral("ms"));
}

void CalcPlotControl::UCLabelDragWindow_mMouseMove(int index, int button, int shift, double x, double y)
{
    if (!rules_.variant->IrWindowDraggable())
        return;
    Arm(PendingDragKind::IrWindow, index, button, shift, x, y);
}

void CalcPlotControl::DragIrWindow(int index, double x)
{
    if (!DragActive || index < 0 || index > 1)
        return;
    PlotMark& line = UCLabelDragWindow[size_t(index)];
    // Adding the line's own position to the relative x gives the mouse's column on the picture,
    // which is what LastDragX_ stores. It must be computed before Left changes below.
    const double column = x + line.Left;
    if (column == LastDragX_)
        return;
    LastDragX_ = column;
    double p = DragLinePos_ + (x - AnchorX_);
    if (p < windowLow_)
        p = windowLow_;
    if (p > windowHigh_)
        p = windowHigh_;
    const PlotAxisRanges* r = state_.Record(0);
    // The time is rounded to whole microseconds and then held inside the visible axis: the start
    // line not before column 0, the end line not after the last visible time.
    double t = windowScale_ != 0 ? RoundDecimals(windowOrigin_ + p / windowScale_, 6) : windowOrigin_;
    if (index == 0 && t < windowOrigin_)
        t = windowOrigin_;
    const double visibleEnd = (r ? r->XMax : 0) - state_.ShiftTime * 0.001;
    if (index == 1 && t > visibleEnd)
        t = visibleEnd;
    // The column is worked out again from the final time, so the line stands exactly where the
    // stored window edge is. Keeping the unrounded column would let the line and the window drift
    // apart.
    p = (t - windowOrigin_) * windowScale_;
    DragLinePos_ = p;
    line.Left = p - LineHalfWidth;
    if (index == 0) {
        DragValue0 = t;
        CalcPlotShared::IrCutWindowStart = t;
    } else {
        DragValue1 = t;
        CalcPlotShared::IrCutWindowEnd = t;
    }
    ShowReadOut(QStringLiteral("x0=") + Text(DragValue0 * 1000) + QStringLiteral("ms; x1=") + Text(DragValue1 * 1000) +
                QStringLiteral("ms; Lenght=") + Text((DragValue1 - DragValue0) * 1000) + QStringLiteral("ms"));
    // Each step that moves the line reports the window, and the release reports it once more. Both
    // times go out in seconds at single precision, although the read-out shows ms.
    Raise(PlotEvent::UpdateIrCutWindow, 0, double(float(DragValue0)), double(float(DragValue1)));
}

void CalcPlotControl::UCLabelDragWindow_mMouseUp(int, int, int, double, double)
{
    if (!rules_.variant->IrWindowDraggable())
        return;
    HideReadOut();
    DragActive = false;
    Raise(PlotEvent::UpdateIrCutWindow, 0, double(float(DragValue0)), double(float(DragValue1)));
}

// ---- smoothing band lines ------------------------------------------------------------------------

void CalcPlotControl::ShowCursorSmooth(bool fmode, int tipeGrid)
{
    // With -1 neither branch below applies, so the lines of such families keep their visibility
    // and only a repaint follows. The same happens for the time plot.
    const int type = rules_.designItems ? state_.ucPlotType : -1;   // other families have no smoothing lines
    auto setBoth = [](std::array<PlotMark, 2>& lines, bool v) { lines[0].Visible = lines[1].Visible = v; };
    if (type == 1) {
        // Magnitude lines need the level plot, grid 0 and a selected row; the phase lines below
        // need types 2 to 4 and grid 1. Each branch also hides the other pair, so lines from the
        // previous plot type do not stay on screen.
        if (tipeGrid != 0 || ModAEQTabGrid::SmoothMagnTable.SelectedRow < 0) {
            setBoth(UCLabelSmooth, false);
            setBoth(UCLabelSmoothPhase, false);
        } else {
            setBoth(UCLabelSmooth, fmode);
            setBoth(UCLabelSmoothPhase, false);
        }
    } else if (type >= 2 && type <= 4) {
        if (tipeGrid != 1 || ModAEQTabGrid::SmoothPhaseTable.SelectedRow < 0) {
            setBoth(UCLabelSmooth, false);
            setBoth(UCLabelSmoothPhase, false);
        } else {
            setBoth(UCLabelSmooth, false);
            setBoth(UCLabelSmoothPhase, fmode);
        }
    }
    // the time plot only stretches the lines to its height, which they always have here
    Overlay();
}

void CalcPlotControl::SetCursorSmooth(int modeSmooth, double curFreqS, double curFreqE)
{
    const int type = state_.ucPlotType;
    std::array<PlotMark, 2>* lines = nullptr;
    if (type == 1 && modeSmooth == 0)
        lines = &UCLabelSmooth;
    else if (type >= 2 && type <= 4 && modeSmooth == 1)
        lines = &UCLabelSmoothPhase;
    // A mode that does not fit the plot type on show leaves everything as it is, because its
    // frequencies have no place on this picture.
    if (!lines)
        return;
    (*lines)[0].Left = FreqToX(curFreqS) - LineHalfWidth;
    (*lines)[1].Left = FreqToX(curFreqE) - LineHalfWidth;
    Overlay();
}

void CalcPlotControl::SetFocusSmoothMagn(int row)
{
    if (state_.ucPlotType != 1)
        return;
    const GridRow* r = RowOf(ModAEQTabGrid::SmoothMagnTable, row);
    if (!r || !r->Used || !r->Enabled || !r->Selected)
        return;
    // The lines are shown before SetCursorSmooth moves them, and its repaint covers both changes.
    UCLabelSmooth[0].Visible = UCLabelSmooth[1].Visible = true;
    SetCursorSmooth(0, RowNumber(r->Text1), RowNumber(r->Text2));
}

void CalcPlotControl::SetFocusSmoothPhase(int row)
{
    const int type = state_.ucPlotType;
    if (type < 2 || type > 4)
        return;
    const GridRow* r = RowOf(ModAEQTabGrid::SmoothPhaseTable, row);
    if (!r || !r->Used || !r->Enabled || !r->Selected)
        return;
    UCLabelSmoothPhase[0].Visible = UCLabelSmoothPhase[1].Visible = true;
    SetCursorSmooth(1, RowNumber(r->Text1), RowNumber(r->Text2));
}

void CalcPlotControl::LostFocusSmoothMagn()
{
    UCLabelSmooth[0].Visible = UCLabelSmooth[1].Visible = false;
    Overlay();
}

void CalcPlotControl::LostFocusSmoothPhase()
{
    UCLabelSmoothPhase[0].Visible = UCLabelSmoothPhase[1].Visible = false;
    Overlay();
}

// Brings the dragged band into 0 to 24000 Hz, then puts its edges in order. The upper limit comes
// first, so an edge pair of 30000 and 26000 becomes 24000 and 24000.
void CalcPlotControl::BandRules()
{
    if (DragValue1 > 24000)
        DragValue1 = 24000;
    if (DragValue0 < 0)
        DragValue0 = 0;
    if (DragValue0 > DragValue1)
        DragValue0 = DragValue1;
    if (DragValue1 < DragValue0)
        DragValue1 = DragValue0;
}

void CalcPlotControl::SmoothLine_mMouseDown(bool phase, int index, int, int, double x, double)
{
    if (index < 0 || index > 1)
        return;
    auto& lines = phase ? UCLabelSmoothPhase : UCLabelSmooth;
    AnchorX_ = x;
    LastDragX_ = x + lines[size_t(index)].Left;
    (phase ? CalcPlotShared::SmoothPhaseLineDrag : CalcPlotShared::SmoothMagnLineDrag) = -1;
    // The clamp keeps the index inside LinLog for any plot type. With a mode other than 0 or 1 the
    // frequencies are not read, and DragValue0 and DragValue1 keep their earlier contents.
    const int16_t mode = state_.LinLog[size_t(std::clamp(state_.ucPlotType, 0, 5))];
    if (mode == 0 || mode == 1) {
        DragValue0 = RoundDecimals(XToFreq(lines[0].Left + LineHalfWidth), 1);
        DragValue1 = RoundDecimals(XToFreq(lines[1].Left + LineHalfWidth), 1);
    }
    BandRules();
    ShowReadOut(Text(Whole(DragValue0)) + QStringLiteral("Hz; ") + Text(Whole(DragValue1)) + QStringLiteral("Hz"));
    DragActive = true;
}

void CalcPlotControl::SmoothLine_mMouseMove(bool phase, int index, int button, int shift, double x, double y)
{
    Arm(phase ? PendingDragKind::SmoothPhase : PendingDragKind::SmoothMagn, index, button, shift, x, y);
}

void CalcPlotControl::DragSmooth(bool phase, int index, double x)
{
    if (!DragActive || index < 0 || index > 1)
        return;
    auto& lines = phase ? UCLabelSmoothPhase : UCLabelSmooth;
    PlotMark& line = lines[size_t(index)];
    const double column = x + line.Left;
    if (column == LastDragX_)
        return;
    LastDragX_ = column;
    line.Left += x - AnchorX_;
    // The held line stops at the other one instead of pushing it along or crossing it, so the
    // first line remains the lower edge. When they meet, the band has zero width.
    if (index == 1 && lines[1].Left < lines[0].Left)
        lines[1].Left = lines[0].Left;
    if (index == 0 && lines[0].Left > lines[1].Left)
        lines[0].Left = lines[1].Left;
    const int16_t mode = state_.LinLog[size_t(std::clamp(state_.ucPlotType, 0, 5))];
    // Only the held line's frequency is read again. The other keeps its value from the press,
    // which spares it the rounding of a trip through the picture.
    if (mode == 0 || mode == 1)
        (index == 0 ? DragValue0 : DragValue1) = RoundDecimals(XToFreq(line.Left + LineHalfWidth), 1);
    BandRules();
    ShowReadOut(Text(Whole(DragValue0)) + QStringLiteral("Hz; ") + Text(Whole(DragValue1)) + QStringLiteral("Hz"));
    Raise(phase ? PlotEvent::SendSmoothPhaseVal : PlotEvent::SendSmoothVal, 0, Whole(DragValue0), Whole(DragValue1));
}

void CalcPlotControl::SmoothLine_mMouseUp(bool phase, int, int, int, double, double)
{
    DragActive = false;
    HideReadOut();
    (phase ? CalcPlotShared::SmoothPhaseLineDrag : CalcPlotShared::SmoothMagnLineDrag) = 0;
    const GridRowTable& table = phase ? ModAEQTabGrid::SmoothPhaseTable : ModAEQTabGrid::SmoothMagnTable;
    // The row number comes from the table at the time of release, so the focus goes to the row
    // that is selected then, even if the selection changed during the drag.
    Raise(phase ? PlotEvent::SendFocusToGridSmoothPhase : PlotEvent::SendFocusToGridSmoothMagn, table.SelectedRow);
}

// ---- target segment cursor -------------------------------------------------------------------------

void CalcPlotControl::PlaceSegLine()
{
    Overlay();   // LineSeg joins the two handle centres; the widget draws it from them
}

double CalcPlotControl::SegFreqOfColumn(double x) const
{
    // Whole Hz at single precision, the same form in which DragSegCursor compares and reports. A
    // column that rounds to 0 Hz becomes 0.1, because the start is used as a divisor when the
    // octaves are worked out.
    const double f = double(float(Whole(XToFreq(x))));
    return f == 0 ? 0.1 : f;
}

double CalcPlotControl::SegLevelOfRow(double y) const
{
    if (YPixelsPerUnit_ == 0)
        return 0;
    // The inverse of LevelToY with YShift taken off, using the scale and zero row that
    // LabelSeg_MouseDown stored. It is meant for use during a drag, after that handler has run.
    return double(float(RoundDecimals((YZeroPos_ - y) / YPixelsPerUnit_ - axes_.YShift, 2)));
}

void CalcPlotControl::SetCursorSeg(int16_t row)
{
    const GridRow* r = RowOf(ModAEQTabGrid::TargetSegTable, row);
    if (!r)
        return;
    indexSeg = row;
    SegStartHz = RowNumber(r->Text1);
    SegStopHz = RowNumber(r->Text2);
    if (SegStartHz == 0)
        SegStartHz = 0.1;
    // The number of octaves from start to stop turns the slope into a height. From 100 to 400 Hz
    // are 2 octaves, so 6 dB/Oct puts the stop handle 12 dB above the start handle. No octaves or
    // no slope gives a level line.
    const double octaves = Log2Safe(SegStopHz / SegStartHz);
    const double level = axes_.YShift;
    const double r0 = MarkerHalfSize;
    LabelSeg[0].Left = FreqToX(SegStartHz) - r0;
    LabelSeg[0].Top = LevelToY(level) - r0;
    const double slope = RowNumber(r->Text3);
    const double rise = slope == 0 || octaves == 0 ? 0 : RoundDecimals(slope * octaves, 1);
    LabelSeg[1].Left = FreqToX(SegStopHz) - r0;
    LabelSeg[1].Top = LevelToY(level + rise) - r0;
    // The handles are placed on any plot type but become visible on the level plot only, so they
    // are ready when that plot is shown.
    if (state_.ucPlotType == 1)
        LabelSeg[0].Visible = LabelSeg[1].Visible = true;
    CalcPlotShared::SegCursorDragging = 0;
    PlaceSegLine();
}

void CalcPlotControl::HideCursorSeg()
{
    LabelSeg[0].Visible = LabelSeg[1].Visible = false;
    CalcPlotShared::SegCursorDragging = 0;
    Overlay();
}

void CalcPlotControl::LabelSeg_MouseDown(int, int, int, double x, double y)
{
    AnchorX_ = x;
    AnchorY_ = y;
    LabelShowAxisVisible = true;
    const PlotAxisRanges* r = state_.Record(1);
    YPixelsPerUnit_ = r && r->YMax != r->YMin ? H_ / (r->YMax - r->YMin) : 0;
    YZeroPos_ = LevelToY(0);
    // The +-100 dB limits are stored as rows at the press, so the step can compare the handle's
    // centre with them directly.
    SegTopLimitY_ = LevelToY(100);
    SegBottomLimitY_ = LevelToY(-100);
    // SegCursorDragging is raised to -1 for the length of the drag. SetCursorSeg, HideCursorSeg
    // and the release each set it back to 0.
    CalcPlotShared::SegCursorDragging = -1;
    DragActive = true;
    Overlay();
}

void CalcPlotControl::LabelSeg_MouseMove(int index, int button, int shift, double x, double y)
{
    Arm(PendingDragKind::Seg, index, button, shift, x, y);
}

void CalcPlotControl::DragSegCursor(int h, double x, double y)
{
    if (!DragActive)
        return;
    const double r = MarkerHalfSize;
    const double level = axes_.YShift;
    const auto centre = [&](int i) { return std::pair{LabelSeg[size_t(i)].Left + r, LabelSeg[size_t(i)].Top + r}; };
    if (h == 0 || h == 1) {
        // A: the held handle follows the mouse, within 10 Hz .. 22 kHz and never past the other
        // (the build's default range: the equalizer's 10 Hz .. 22 kHz)
        const auto [lowest, highest] = rules_.variant->DefaultFreqRange();
        PlotMark& held = LabelSeg[size_t(h)];
        held.Left += x - AnchorX_;
        // The frequency range is applied first and the other handle last, so stop cannot end up
        // left of start. The start handle moves sideways only; its level stays at YShift.
        if (held.Left + r >= FreqToX(highest))
            held.Left = FreqToX(highest) - r;
        if (held.Left + r <= FreqToX(lowest))
            held.Left = FreqToX(lowest) - r;
        if (h == 0 && LabelSeg[0].Left > LabelSeg[1].Left)
            LabelSeg[0].Left = LabelSeg[1].Left;
        if (h == 1 && LabelSeg[1].Left < LabelSeg[0].Left)
            LabelSeg[1].Left = LabelSeg[0].Left;
        if (h == 1) {
            // only the stop handle moves up and down: within +-100 dB, then within the picture
            held.Top += y - AnchorY_;
            if (SegTopLimitY_ > held.Top + r)
                held.Top = SegTopLimitY_ - r;
            if (SegBottomLimitY_ < held.Top + r)
                held.Top = SegBottomLimitY_ - r;
            if (held.Top + r < 0)
                held.Top = 0;
            if (H_ - 4 < held.Top + r)
                held.Top = H_ - 4;
        }

        // B: the slope stays within +-100 dB/Oct
        auto [x0, y0] = centre(0);
        auto [x1, y1] = centre(1);
        const double lvl0 = SegLevelOfRow(y0), lvl1 = SegLevelOfRow(y1);
        const double start = SegFreqOfColumn(x0), stop = SegFreqOfColumn(x1);
        const double octaves = Log2Safe(stop / start);
        // No octaves means the handles stand on the same frequency, where a slope has no meaning.
        // The stop handle goes back to the base level, and part C then reports a slope of 0.
        if (octaves == 0) {
            if (h == 1)
                LabelSeg[1].Top = LevelToY(level) - r;
        } else {
            double slope = RoundDecimals((lvl1 - lvl0) / octaves, 1);
            if (std::fabs(slope) > 100) {
                slope = slope > 0 ? 100 : -100;
                const double d = lvl1 - lvl0;
                // The correction moves a frequency; it is held within 10 Hz .. 22 kHz like a
                // dragged handle, so the target file can always be read back.
                if (h == 0) {
                    // The height is kept and the start moves away until the slope fits. With stop
                    // at 1000 Hz and a rise of 150 dB, 100 dB/Oct needs 1.5 octaves: 1000 / 2.83
                    // gives 353 Hz. d and slope have the same sign, so the exponent is positive
                    // and start stays below stop.
                    const double newStart = std::clamp(std::floor(stop / std::pow(2.0, d / slope)), lowest, highest);
                    LabelSeg[0].Left = FreqToX(newStart) - r;
                    LabelSeg[0].Top = LevelToY(level) - r;
                } else {
                    const double newStop = std::clamp(std::floor(start * std::pow(2.0, d / slope)), lowest, highest);
                    const double newOctaves = Log2Safe(newStop / start);
                    // Rounding the stop down shortens the distance, so the rise is worked out
                    // again. From 1000 Hz with 50 dB the new stop is 1414 Hz, 0.4998 octaves, and
                    // the rise is cut to 49 dB. Cutting towards zero keeps the slope from passing
                    // the limit again.
                    const double rise = std::trunc(slope * newOctaves);
                    LabelSeg[1].Left = FreqToX(newStop) - r;
                    LabelSeg[1].Top = LevelToY(level + rise) - r;
                }
            }
        }
    }

    // C: read start, stop and slope back and report a change
    auto [x0, y0] = centre(0);
    auto [x1, y1] = centre(1);
    const double lvl0 = SegLevelOfRow(y0), lvl1 = SegLevelOfRow(y1);
    const double start = SegFreqOfColumn(x0), stop = SegFreqOfColumn(x1);
    const double octaves = Log2Safe(stop / start);
    const double slope = octaves == 0 ? 0 : RoundDecimals((lvl1 - lvl0) / octaves, 1);
    ShowReadOut(QStringLiteral("Start:") + SingleText(start) + QStringLiteral("Hz; Stop:") + SingleText(stop) +
                QStringLiteral("Hz; ") + SingleText(slope) + QStringLiteral("dB/Oct"));
    const GridRow* row = RowOf(ModAEQTabGrid::TargetSegTable, indexSeg);
    const float rowSlope = row ? float(RowNumber(row->Text3)) : 0.0f;
    // Compared in single precision, since the frequencies read from the picture are float values
    // and the row holds text. The slope is compared with the grid row itself, so an unchanged
    // segment sends no event while the mouse only trembles.
    if (float(start) != float(SegStartHz) || float(stop) != float(SegStopHz) || float(slope) != rowSlope) {
        SegStopHz = stop;
        SegStartHz = start;
        if (sink_) {
            // The values travel as text in the same form as the read-out, and the two numeric
            // fields stay 0.
            PlotEventArgs args{PlotEvent::CursorSegChanged, indexSeg, 0, 0, SingleText(start), SingleText(stop), SingleText(slope)};
            sink_->OnPlotEvent(state_.ucPlotIdx, args);
        }
    }
}

void CalcPlotControl::LabelSeg_MouseUp(int, int, int, double, double)
{
    DragActive = false;
    CalcPlotShared::SegCursorDragging = 0;
    HideReadOut();
    Raise(PlotEvent::SendFocusToGridSeg, indexSeg);
}

// ---- EQ-target and post-EQ markers -------------------------------------------------------------------

void CalcPlotControl::ShowCursor(bool fmode)
{
    ShowMarkers(false, fmode);
}

void CalcPlotControl::ShowCursorPost(bool fmode)
{
    ShowMarkers(true, fmode);
}

void CalcPlotControl::ShowMarkers(bool post, bool fmode)
{
    auto& marks = post ? LabelTargetPost : LabelTarget;
    auto& fill = post ? TargetPostFill : TargetFill;
    const GridRowTable& table = post ? ModAEQTabGrid::EqPostTargetTable : ModAEQTabGrid::EqTargetTable;
    const auto& points = post ? DesignPage::TargetPanel::PostTargetPeqPoints : DesignPage::TargetPanel::TargetPeqPoints;
    const auto hideAll = [&] {
        for (PlotMark& m : marks)
            m.Visible = false;
    };
    if (state_.ucPlotType != 1 || !rules_.designItems) {
        hideAll();
        Overlay();
        return;
    }
    bool anySelected = false;
    // One selected row among the ten is enough to show all the active markers. With none selected
    // the whole set is hidden, as it is when the matching trace is off.
    for (int i = 0; i < 10; ++i)
        if (const GridRow* row = RowOf(table, i); row && row->Selected != 0)
            anySelected = true;
    if (!TraceVisible(1, post ? 7 : 4) || !anySelected) {
        hideAll();
        ShowScales();
        Overlay();
        return;
    }
    ShowScales();
    const uint32_t colour = ModAEQPlotCalcolate::TraceColors[post ? 9 : 8];
    for (int i = 0; i < 10; ++i) {
        const GridRow* row = RowOf(table, i);
        // A marker shows when the caller asks for it and its row is used and enabled. Its place
        // comes from the design panel's points, not from the text in the grid row.
        if (fmode && Active(row)) {
            PlaceMarker(post, int16_t(i), points[size_t(i)].Frequency(), points[size_t(i)].Gain());
            marks[size_t(i)].Visible = true;
        } else {
            marks[size_t(i)].Visible = false;
        }
        // A fill of 0 means not highlighted. It follows the row's Selected flag and is set for
        // hidden markers too, so it overwrites what SetFocusMarker or LostFocusMarker put there
        // when this loop is reached.
        fill[size_t(i)] = row && row->Selected != 0 ? colour : 0;
    }
    Overlay();
}

void CalcPlotControl::PlaceMarker(bool post, int16_t n, double freq, double gain)
{
    // Only ten markers exist, so another number is ignored. The position is given for the centre
    // and stored as the top left corner, hence the half size taken off on both axes.
    if (n < 0 || n > 9)
        return;
    PlotMark& m = (post ? LabelTargetPost : LabelTarget)[size_t(n)];
    m.Top = GainToY(gain) - MarkerHalfSize;
    m.Left = FreqToX(freq) - MarkerHalfSize;
    Overlay();
}

void CalcPlotControl::SetCursor(int16_t n, double freq, double gain)
{
    PlaceMarker(false, n, freq, gain);
}

void CalcPlotControl::SetCursorPost(int16_t n, double freq, double gain)
{
    PlaceMarker(true, n, freq, gain);
}

void CalcPlotControl::SetFocusMarker(bool post, int16_t index)
{
    auto& fill = post ? TargetPostFill : TargetFill;
    const uint32_t colour = ModAEQPlotCalcolate::TraceColors[post ? 9 : 8];
    for (int i = 0; i < 10; ++i)
        fill[size_t(i)] = i == index ? colour : 0;
    // The stored show flag counts only while the trace is visible; with the trace off, ShowMarkers
    // hides the markers.
    const bool traceShown = TraceVisible(1, post ? 7 : 4);
    ShowMarkers(post, traceShown && (post ? showCursorPost_ : showCursor_));
}

void CalcPlotControl::LostFocusMarker(bool post)
{
    (post ? TargetPostFill : TargetFill).fill(0);
    if (TraceVisible(1, post ? 7 : 4))
        ShowMarkers(post, post ? showCursorPost_ : showCursor_);
    Overlay();
}

void CalcPlotControl::SetFocusPEQ(int16_t index)
{
    SetFocusMarker(false, index);
}

void CalcPlotControl::SetFocusPEQPost(int16_t index)
{
    SetFocusMarker(true, index);
}

void CalcPlotControl::LostFocusPEQ()
{
    LostFocusMarker(false);
}

void CalcPlotControl::LostFocusPEQPost()
{
    LostFocusMarker(true);
}

void CalcPlotControl::Marker_MouseDown(bool post, int index, int, int, double x, double y)
{
    if (index < 0 || index > 9)
        return;
    AnchorX_ = x;
    AnchorY_ = y;
    LabelShowAxisVisible = true;
    // This must come before the fill below: LostFocusMarker clears the fills and may have
    // ShowMarkers set them again from the grid, which would wipe out the highlight of the pressed
    // marker.
    LostFocusMarker(post);
    (post ? TargetPostFill : TargetFill)[size_t(index)] = ModAEQPlotCalcolate::TraceColors[post ? 9 : 8];
    Raise(post ? PlotEvent::SendPEQSelectedPost : PlotEvent::SendPEQSelected, int16_t(index));
    DragActive = true;
    Overlay();
}

void CalcPlotControl::Marker_MouseMove(bool post, int index, int button, int shift, double x, double y)
{
    Arm(post ? PendingDragKind::PostTarget : PendingDragKind::PeqTarget, index, button, shift, x, y);
}

void CalcPlotControl::DragMarker(bool post, int index, double x, double y)
{
    if (!DragActive || index < 0 || index > 9)
        return;
    const double r = MarkerHalfSize;
    PlotMark& m = (post ? LabelTargetPost : LabelTarget)[size_t(index)];
    // centre within 20 Hz .. 20 kHz and -15 .. +15 dB of the markers' scale (single precision)
    m.Left += x - AnchorX_;
    // The limits apply to the centre, so half the marker may stand outside them. Frequency and
    // gain are held separately, and a marker pushed into a corner still slides along the edge.
    if (float(m.Left + r) >= float(FreqToX(20000)))
        m.Left = FreqToX(20000) - r;
    if (float(m.Left + r) <= float(FreqToX(20)))
        m.Left = FreqToX(20) - r;
    m.Top += y - AnchorY_;
    if (float(GainToY(15)) > float(m.Top + r))
        m.Top = GainToY(15) - r;
    if (float(GainToY(-15)) < float(m.Top + r))
        m.Top = GainToY(-15) - r;
    const int16_t mode = state_.LinLog[size_t(std::clamp(state_.ucPlotType, 0, 5))];
    if (mode == 0 || mode == 1) {
        // The values come from the marker's place after the limits, so what is reported matches
        // what is drawn. The event carries one decimal for both; the read-out shows the frequency
        // in whole Hz.
        DragValue0 = RoundDecimals(XToFreq(m.Left + r), 1);
        DragValue1 = RoundDecimals(YToGain(m.Top + r), 1);
    }
    ShowReadOut(Text(Whole(DragValue0)) + QStringLiteral("Hz; ") + Text(DragValue1) + QStringLiteral("dB"));
    Raise(post ? PlotEvent::SendPEQPost : PlotEvent::SendPEQ, int16_t(index), DragValue0, DragValue1);
}

void CalcPlotControl::Marker_MouseUp(bool post, int index, int, int, double, double)
{
    DragActive = false;
    HideReadOut();
    Raise(post ? PlotEvent::SendFocusToTargetPEQPost : PlotEvent::SendFocusToTargetPEQ, int16_t(index));
}

// ---- correction range lines ----------------------------------------------------------------------------

void CalcPlotControl::SetCursorCorr(int modeSmooth, double curFreqS, double curFreqE)
{
    const int type = state_.ucPlotType;
    std::array<PlotMark, 2>* lines = nullptr;
    if (type == 1 && modeSmooth == 0)
        lines = &UCLabelCorrMagn;
    else if (type >= 2 && type <= 4 && modeSmooth == 1)
        lines = &UCLabelCorrPhase;
    if (!lines)
        return;
    (*lines)[0].Left = FreqToX(curFreqS) - LineHalfWidth;
    (*lines)[1].Left = FreqToX(curFreqE) - LineHalfWidth;
    Overlay();
}

void CalcPlotControl::SetFocusCorrMagn()
{
    if (state_.ucPlotType != 1)
        return;
    // The first two boxes belong to the magnitude range and the next two to the phase range. Both
    // boxes of a pair must hold numbers; with a half-typed one the lines stay where they are.
    const auto& boxes = DesignPage::CorrectionBands::TextFreqMinMax;
    if (NumberText::IsNumber(boxes[0]) && NumberText::IsNumber(boxes[1]))
        SetCursorCorr(0, NumberText::Parse(boxes[0]), NumberText::Parse(boxes[1]));
}

void CalcPlotControl::SetFocusCorrPhase()
{
    const int type = state_.ucPlotType;
    if (type < 2 || type > 4)
        return;
    const auto& boxes = DesignPage::CorrectionBands::TextFreqMinMax;
    if (NumberText::IsNumber(boxes[2]) && NumberText::IsNumber(boxes[3]))
        SetCursorCorr(1, NumberText::Parse(boxes[2]), NumberText::Parse(boxes[3]));
}

namespace {

// Brings a correction range into 20 to 20000 Hz and in order, the counterpart of BandRules with
// narrower limits. A pair of 25000 and 21000 becomes 20000 and 20000.
void RangeLimits(double& v0, double& v1)
{
    if (v1 > 20000)
        v1 = 20000;
    if (v0 < 20)
        v0 = 20;
    if (v0 > v1)
        v0 = v1;
    if (v1 < v0)
        v1 = v0;
}

} // namespace

void CalcPlotControl::CorrLine_mMouseDown(bool phase, int index, int, int, double x, double)
{
    if (index < 0 || index > 1)
        return;
    auto& lines = phase ? UCLabelCorrPhase : UCLabelCorrMagn;
    AnchorX_ = x;
    LastDragX_ = x + lines[size_t(index)].Left;
    // The line's position is followed in DragLinePos_ through the drag. DragCorr adds each move to
    // it, applies the limits there and only then writes it to the mark.
    DragLinePos_ = lines[size_t(index)].Left;
    const int16_t mode = state_.LinLog[size_t(std::clamp(state_.ucPlotType, 0, 5))];
    if (mode == 0 || mode == 1) {
        DragValue0 = RoundDecimals(XToFreq(lines[0].Left + LineHalfWidth), 1);
        DragValue1 = RoundDecimals(XToFreq(lines[1].Left + LineHalfWidth), 1);
    }
    RangeLimits(DragValue0, DragValue1);
    ShowReadOut(Text(Whole(DragValue0)) + QStringLiteral("Hz; ") + Text(Whole(DragValue1)) + QStringLiteral("Hz"));
    DragActive = true;
}

void CalcPlotControl::CorrLine_mMouseMove(bool phase, int index, int button, int shift, double x, double y)
{
    Arm(phase ? PendingDragKind::CorrPhase : PendingDragKind::CorrMagn, index, button, shift, x, y);
}

void CalcPlotControl::DragCorr(bool phase, int index, double x)
{
    if (!DragActive || index < 0 || index > 1)
        return;
    auto& lines = phase ? UCLabelCorrPhase : UCLabelCorrMagn;
    const double column = x + lines[size_t(index)].Left;
    if (column == LastDragX_)
        return;
    LastDragX_ = column;
    DragLinePos_ += x - AnchorX_;
    if (index == 0) {
        // The other line is the first limit and the end of the range the second, so the range wins
        // if the two disagree. The start line is checked against 20 Hz only and the end line
        // against 20 kHz only, since the other line bounds the remaining side.
        if (lines[1].Left < DragLinePos_)
            DragLinePos_ = lines[1].Left;
        if (FreqToX(20) - LineHalfWidth > DragLinePos_)
            DragLinePos_ = FreqToX(20) - LineHalfWidth;
    } else {
        if (lines[0].Left > DragLinePos_)
            DragLinePos_ = lines[0].Left;
        if (FreqToX(20000) - LineHalfWidth < DragLinePos_)
            DragLinePos_ = FreqToX(20000) - LineHalfWidth;
    }
    lines[size_t(index)].Left = DragLinePos_;
    const int16_t mode = state_.LinLog[size_t(std::clamp(state_.ucPlotType, 0, 5))];
    if (mode == 0 || mode == 1)
        (index == 0 ? DragValue0 : DragValue1) = RoundDecimals(XToFreq(DragLinePos_ + LineHalfWidth), 1);
    ShowReadOut(Text(Whole(DragValue0)) + QStringLiteral("Hz; ") + Text(Whole(DragValue1)) + QStringLiteral("Hz"));
    RangeLimits(DragValue0, DragValue1);
    // The index is 1 for the phase range and 0 for the magnitude range, not the number of the line
    // that was moved. Both ends go out in whole Hz.
    Raise(phase ? PlotEvent::SendCorrPhaseVal : PlotEvent::SendCorrMagnVal, phase ? 1 : 0, Whole(DragValue0),
          Whole(DragValue1));
}

void CalcPlotControl::CorrLine_mMouseUp(bool phase, int, int, int, double, double)
{
    DragActive = false;
    HideReadOut();
    // the magnitude lines' release tells the page nothing, as the page expects
    if (phase)
        Raise(PlotEvent::SendFocusToCorrPhase, 0);
}

// ---- correction-band cursors -----------------------------------------------------------------------------

const GridRowTable& CalcPlotControl::BandTable(bool phase) const
{
    // Each correction has two tables, and AutoBands decides which one is in force. The cursors go
    // through this method wherever they read a row, so drawing, showing and pressing agree on the
    // table.
    if (phase)
        return DesignPage::CorrectionBands::PhaseCorrection.AutoBands() ? ModAEQTabGrid::AeqPhaseAutoTable : ModAEQTabGrid::AeqPhaseTable;
    return DesignPage::CorrectionBands::MagnCorrection.AutoBands() ? ModAEQTabGrid::AeqMagnAutoTable : ModAEQTabGrid::AeqMagnTable;
}

void CalcPlotControl::ShowAeqCorrCursors(bool phase)
{
    auto& cursors = phase ? UCLabelCorrCurPhase : UCLabelCorrCur;
    auto& fill = phase ? CorrCurPhaseFill : CorrCurFill;
    const int type = state_.ucPlotType;
    const bool onType = phase ? type >= 2 && type <= 4 : type == 1;
    const bool shown = rules_.designItems && (phase ? DesignPage::CorrectionBands::ShowPhaseBands : DesignPage::CorrectionBands::ShowMagnBands);
    if (!onType || !shown) {
        for (PlotMark& c : cursors)
            c.Visible = false;
        Overlay();
        return;
    }
    const GridRowTable& table = BandTable(phase);
    for (int i = 0; i < 10; ++i) {
        const GridRow* row = RowOf(table, i);
        // An active row has its cursor moved but its Visible flag left alone, while an inactive
        // one is hidden at once. ShowCorrCursor applies the same Active test to the same table
        // when it sets the flag.
        if (Active(row)) {
            // placed here, shown by the next redraw
            PlotMark& c = cursors[size_t(i)];
            c.Top = PercentToY(RowNumber(row->Text3)) - CorrCurOffset;
            c.Left = FreqToX(RowNumber(row->Text1)) - CorrCurOffset;
        } else {
            cursors[size_t(i)].Visible = false;
        }
        // These fills are plain flags, 1 or 0, unlike those of the EQ markers, which hold the
        // colour itself.
        fill[size_t(i)] = row && row->Selected != 0 ? 1 : 0;
    }
    Overlay();
}

void CalcPlotControl::ShowCursorAeqCorrCur()
{
    ShowAeqCorrCursors(false);
}

void CalcPlotControl::ShowCursorAeqCorrCurPhase()
{
    ShowAeqCorrCursors(true);
}

void CalcPlotControl::SetCursorAeqCorrCur(int16_t n, double freq, double amount)
{
    if (n < 0 || n > 9)
        return;
    // Moves the cursor without touching its visibility or the grid row. The frequency sets the
    // column and the percentage the row, both for the point CorrCurOffset inside the mark.
    UCLabelCorrCur[size_t(n)].Top = PercentToY(amount) - CorrCurOffset;
    UCLabelCorrCur[size_t(n)].Left = FreqToX(freq) - CorrCurOffset;
    Overlay();
}

void CalcPlotControl::SetCursorAeqCorrCurPhase(int16_t n, double freq, double amount)
{
    if (n < 0 || n > 9)
        return;
    UCLabelCorrCurPhase[size_t(n)].Top = PercentToY(amount) - CorrCurOffset;
    UCLabelCorrCurPhase[size_t(n)].Left = FreqToX(freq) - CorrCurOffset;
    Overlay();
}

void CalcPlotControl::SetFocusAeqCorrCur(int16_t index)
{
    for (int i = 0; i < 10; ++i)
        CorrCurFill[size_t(i)] = i == index ? 1 : 0;
    Overlay();
}

void CalcPlotControl::SetFocusAeqCorrCurPhase(int16_t index)
{
    for (int i = 0; i < 10; ++i)
        CorrCurPhaseFill[size_t(i)] = i == index ? 1 : 0;
    Overlay();
}

void CalcPlotControl::LostFocusAeqCorrCur()
{
    CorrCurFill.fill(0);
    Overlay();
}

void CalcPlotControl::LostFocusAeqCorrCurPhase()
{
    CorrCurPhaseFill.fill(0);
    Overlay();
}

void CalcPlotControl::ShowCorrCursor(int i)
{
    if (i >= 0 && i < 10)
        UCLabelCorrCur[size_t(i)].Visible = Active(RowOf(BandTable(false), i));
}

void CalcPlotControl::HideCorrCursor(int i)
{
    if (i >= 0 && i < 10)
        UCLabelCorrCur[size_t(i)].Visible = false;
}

void CalcPlotControl::ShowCorrCursorPhase(int i)
{
    if (i >= 0 && i < 10)
        UCLabelCorrCurPhase[size_t(i)].Visible = Active(RowOf(BandTable(true), i));
}

void CalcPlotControl::HideCorrCursorPhase(int i)
{
    if (i >= 0 && i < 10)
        UCLabelCorrCurPhase[size_t(i)].Visible = false;
}

void CalcPlotControl::CorrCur_CursorDown(bool phase, int index, int, int, double x, double y)
{
    if (index < 0 || index > 9)
        return;
    (phase ? CalcPlotShared::DragHoldAeqPhase : CalcPlotShared::DragHoldAeqMagn) = -1;
    AnchorX_ = x;
    AnchorY_ = y;
    PlotMark& c = (phase ? UCLabelCorrCurPhase : UCLabelCorrCur)[size_t(index)];
    // a cursor away from its row's amount first jumps back to it
    if (const GridRow* row = RowOf(BandTable(phase), index))
        c.Top = PercentToY(RowNumber(row->Text3)) - CorrCurOffset;
    // Taken after the jump, so the drag starts from the corrected row. DragAeqCorrCur adds the
    // moves to these two positions, and starting from the old one would undo the jump at the first
    // step.
    DragPosY_ = c.Top;
    DragLinePos_ = c.Left;
    LabelShowAxisVisible = true;
    // The highlight is moved to this cursor before the sink hears of the selection, so the picture
    // is already up to date when the receiver reacts.
    phase ? SetFocusAeqCorrCurPhase(int16_t(index)) : SetFocusAeqCorrCur(int16_t(index));
    Raise(phase ? PlotEvent::SendAeqCorrCurPhaseSelected : PlotEvent::SendAeqCorrCurSelected, int16_t(index));
    DragActive = true;
}

void CalcPlotControl::CorrCur_CursorMove(bool phase, int index, int button, int shift, double x, double y)
{
    Arm(phase ? PendingDragKind::AeqCorrCurPhase : PendingDragKind::AeqCorrCur, index, button, shift, x, y);
}

void CalcPlotControl::DragAeqCorrCur(bool phase, int index, double x, double y)
{
    if (!DragActive || index < 0 || index > 9)
        return;
    const double o = CorrCurOffset;
    PlotMark& c = (phase ? UCLabelCorrCurPhase : UCLabelCorrCur)[size_t(index)];
    DragLinePos_ += x - AnchorX_;
    // Both axes are limited on the running position before it goes to the mark: 20 Hz to 20 kHz
    // across and 0 to 100 % up and down. The offset is taken off each limit because the position
    // is that of the corner.
    if (FreqToX(20) - o > DragLinePos_)
        DragLinePos_ = FreqToX(20) - o;
    if (FreqToX(20000) - o < DragLinePos_)
        DragLinePos_ = FreqToX(20000) - o;
    c.Left = DragLinePos_;
    DragPosY_ += y - AnchorY_;
    if (PercentToY(100) - o > DragPosY_)
        DragPosY_ = PercentToY(100) - o;
    if (PercentToY(0) - o < DragPosY_)
        DragPosY_ = PercentToY(0) - o;
    c.Top = DragPosY_;
    const int16_t mode = state_.LinLog[size_t(std::clamp(state_.ucPlotType, 0, 5))];
    // The line limits work in rounded columns, and reading a column back can give a little under
    // 20 or over 20000 Hz. The second clamp keeps the reported frequency inside the range.
    if (mode == 0 || mode == 1)
        DragValue0 = std::clamp(Whole(XToFreq(c.Left + o)), 20.0, 20000.0);
    // The inverse of PercentToY. With a height of 400 and the cursor's point on row 200 this is
    // (300 - 200) / 2 = 50 %. The fraction is kept in DragValue1 and rounded for the read-out and
    // the event.
    DragValue1 = H_ != 0 ? (0.75 * H_ - (c.Top + o)) / (H_ / 200) : 0;
    ShowReadOut(Text(Whole(DragValue0)) + QStringLiteral("Hz; ") + Text(Whole(DragValue1)) + QStringLiteral("%"));
    Raise(phase ? PlotEvent::SendAeqCorrCurPhaseVal : PlotEvent::SendAeqCorrCurVal, int16_t(index), DragValue0,
          Whole(DragValue1));
}

void CalcPlotControl::CorrCur_CursorUp(bool phase, int index, int, int, double, double)
{
    // Ends the drag before the focus event goes out, so a step still pending cannot move the
    // cursor after the grid has taken over.
    DragActive = false;
    (phase ? CalcPlotShared::DragHoldAeqPhase : CalcPlotShared::DragHoldAeqMagn) = 0;
    HideReadOut();
    Raise(phase ? PlotEvent::SendFocusToAeqCorrCurPhase : PlotEvent::SendFocusToAeqCorrCur, int16_t(index));
}

void CalcPlotControl::CorrCur_LostFocus(bool phase, int index)
{
    if (index < 0 || index > 9)
        return;
    (phase ? CorrCurPhaseFill : CorrCurFill)[size_t(index)] = 0;
    Overlay();
}
