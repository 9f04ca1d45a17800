/*
 * Turns the input of a group's editor window into changes of the group record and of the editor's
 * state. Loaded resets the view and calls InitFrom, which fills the fields from the record while
 * EditorLoading is set. An edit then checks its indexes, stores the new value in the record or the
 * filter column, and has ModEditGroup apply it; edits of a single filter meet in LoadPEQGrp. The
 * window learns of new values through Changed. Sliders count down from the loud end, so a higher
 * position means less gain. Dragging a filter point needs PointPressed first and PointReleased
 * after it.
 */
#include "control/groups/GroupEditor.h"

#include "control/app/MainWindowView.h"
#include "control/device/ModCommon.h"
#include "control/groups/ModGroup.h"
#include "control/response/ModGraph.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/NumberText.h"
#include "platform/controls/PeqGainSlider.h"

#include <QtCore/qnamespace.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace GroupEditor {

namespace {

using ModEditGroup::Editors;
using ModEditGroup::GainSliderMax;

constexpr int GroupCount = ModGroup::GroupCount;
constexpr int Filters = GroupRecord::Filters;
// One delay step in milliseconds, about 1/96; whole milliseconds are counted as 96 steps in
// integers, so this rounded value serves just the fraction and the headroom limit.
constexpr double StepMs = 0.01041666;

// The accessors below index their arrays unchecked, so an entry point has to pass this test or
// ValidFilter before it touches a record, state or column.
bool Valid(int16_t g) { return g >= 0 && g < GroupCount; }
bool ValidFilter(int16_t g, int k) { return Valid(g) && k >= 0 && k < Filters; }
GroupRecord& Record(int16_t g) { return ModGroup::Groups[size_t(g)]; }
ModEditGroup::EditorState& State(int16_t g) { return Editors[size_t(g)]; }
ModEditGroup::FilterColumn& Column(int16_t g, int k) { return Editors[size_t(g)].filters[size_t(k)]; }
void Changed(int16_t g) { ModEditGroup::EditorWindows.Call(&ModEditGroup::EditorView::Changed, g); }

// Returns false so that a caller can show the box and report the failed entry in one statement.
bool WrongValue(const QString& title)
{
    Dialogs::MsgBox(QStringLiteral("Wrong value"), Dialogs::Exclamation, title);
    return false;
}

// The number typed into a field of editor g; when the text is none, nothing, after the wrong-value
// box under the field's title and with the field's text put back to the value in force.
template <class InForce>
std::optional<double> TypedNumber(int16_t g, const QString& text, const QString& title, QString& field, InForce inForce)
{
    bool number = false;
    const double x = NumberText::Parse(text, &number);
    if (number)
        return x;
    // The box is shown first; the field is put back and the window told after it has been
    // answered.
    WrongValue(title);
    field = inForce();
    Changed(g);
    return std::nullopt;
}

// Rounds towards minus infinity, where a plain int cast would cut towards zero.
int Floor(double v) { return int(std::floor(v)); }

QString FilterGainText(int slider) { return NumberText::Format(PeqGainSlider::GainAt(slider), 1); }

// The frequency is kept as two bytes in whole Hz: high 3 and low 232 give 3 * 256 + 232 = 1000 Hz.
int StoredFrequency(int16_t g, int k) { return Record(g).FilterFreqHigh[size_t(k)] * 256 + Record(g).FilterFreqLow[size_t(k)]; }

// Types whose gain the editor takes (Bell, the shelves, band-pass).
bool GainType(int type) { return (type >= 0 && type <= 6) || type == 13; }

// Every filter point at the height of its stored gain on the editor's current scale.
void AdaptCursor(int16_t g)
{
    const ModEditGroup::PlotScale s = ModEditGroup::GroupPlotScale(g);
    for (int k = 0; k < Filters; ++k) {
        // The low seven bits hold the gain in half dB from -15: code 0 is -15 dB, 30 is 0 dB and
        // 60 is +15 dB. The mask drops the bypass bit, which would otherwise add 64 dB.
        const double gain = (Record(g).FilterGain[size_t(k)] & 127) * 0.5 - 15;
        // Higher gain lies higher on the plot, hence the minus sign; half the point's size is
        // taken off because pointTop is its upper edge, not its centre.
        Column(g, k).pointTop = s.zeroDbY - s.pixelsPerDb * gain - PointHalfSize;
    }
    Changed(g);
}

// Needed after a change of zoom, shift or view, since each of them alters the scale the points are
// placed by. AdaptCursor also tells the window, so callers need no Changed of their own.
void Redraw(int16_t g)
{
    ModEditGroup::DrawGroupPlot(g);
    AdaptCursor(g);
}

} // namespace

// ---- Opening and filling -------------------------------------------------------------------------

void Loaded(int16_t g, int32_t handle)
{
    if (!Valid(g))
        return;
    ModGroup::EditorEventFrom(g);
    Record(g).EditorHandle = handle;
    ModEditGroup::EditorState& e = State(g);
    e.zoom = 1;
    e.shift = 0;
    e.view = 0;
    e.cursorOn = 0;
    // No point is held in a fresh editor; a leftover index would let PointDragged accept moves
    // without a press.
    HeldPoint[size_t(g)] = -1;
    ReadoutText[size_t(g)].clear();
    InitFrom(g);
}

void InitFrom(int16_t g)
{
    if (!Valid(g))
        return;
    GroupRecord& r = Record(g);
    ModGroup::EditorEventFrom(g);
    r.EditorOpen = -1;
    // Stays set until the fields are filled and is cleared just before the last Changed. A return
    // added in between would leave the flag set.
    ModEditGroup::EditorLoading = -1;
    ModEditGroup::EditorState& e = State(g);

    ModEditGroup::RefreshGroupEqBypass(g);
    // The count bounds the columns in use, so a stored value beyond the column range is cut here.
    const int count = std::clamp<int>(r.PeqCount, 0, Filters);
    for (int k = 0; k < Filters; ++k) {
        ModEditGroup::FilterColumn& f = Column(g, k);
        f.shown = k < count;
        // Columns past the count are just hidden; their old texts and positions stay as they were.
        if (k >= count)
            continue;
        f.freqText = QString::number(StoredFrequency(g, k));
        f.q = r.FilterQ[size_t(k)];
        // The bypass bit is masked off, as the slider position depends on the gain code alone.
        f.gainSlider = PeqGainSlider::PositionOf(r.FilterGain[size_t(k)] & 127);
        ModEditGroup::ApplyGroupFilter(g, k);
        ModGraph::ComputeGroupPeqBandCurve(g, int16_t(k));
    }
    e.mutePicture = std::min<uint8_t>(r.Mute, 2);
    // Slider and gain code run in opposite directions: code 191 gives position 1 at the top, code
    // 131 gives 61, and code 0 gives 192 at the bottom. Capping the code keeps the position at 1
    // or above.
    e.gainSlider = GainSliderMax - std::min<int>(r.Gain, GainSliderMax - 1);
    e.gainText = ModCommon::LevelCodeText(r.Gain);
    // Spreads positions 1 to 192 evenly over the knob's travel: position 1 stands at 360, 192 at
    // 2810, and 61 at 360 + 2450 * 60 / 191, rounded to 1130. DragGain does the reverse.
    e.gainKnobTop = int(std::lround(KnobTop + double(KnobTravel) * (e.gainSlider - 1) / (GainSliderMax - 1)));
    ModEditGroup::GroupDelaySteps[size_t(g)] = std::min(r.DelaySteps(), ModGroup::MaxTotalDelay);
    ModEditGroup::RefreshGroupDelay(g);
    ModEditGroup::ChooseDelayUnit(g, 0);
    // A group without filters has the narrow layout with no plot, so there is nothing to draw.
    if (count > 0)
        Redraw(g);
    ModEditGroup::EditorLoading = 0;
    Changed(g);
}

void Closed(int16_t g)
{
    if (!Valid(g))
        return;
    // Undoes what Loaded and InitFrom marked in the record, and lets go of a point still held when
    // the window went away.
    Record(g).EditorOpen = 0;
    Record(g).EditorHandle = ModGroup::NoWindow;
    HeldPoint[size_t(g)] = -1;
}

QString Title(int16_t g) { return Valid(g) ? QStringLiteral("Edit Group: ") + Record(g).Name : QString(); }

bool Wide(int16_t g) { return Valid(g) && Record(g).PeqCount > 0; }

// ---- Gain and mute -------------------------------------------------------------------------------

void DragGain(int16_t g, double knobTop)
{
    if (!Valid(g))
        return;
    // The pointer may leave the fader's track; limiting the top first keeps the resulting position
    // within 1 to 192.
    const double top = std::clamp(knobTop, double(KnobTop), double(KnobTop + KnobTravel));
    // Halfway down, at 1585, this gives floor(0.5 * 191) + 1 = 96. Because of the floor, the last
    // position, 192, is reached only at the very bottom.
    State(g).gainSlider = Floor((top - KnobTop) / KnobTravel * (GainSliderMax - 1)) + 1;
    ModEditGroup::ApplyGroupGain(g);
}

// Gain code 131 is 0 dB, which is slider position 61.
void GainToZero(int16_t g) { SliderGain(g, GainSliderMax - 131); }

void SliderGain(int16_t g, int value)
{
    if (!Valid(g))
        return;
    // The position is stored as given; StepGain limits its value before it calls here, and another
    // caller has to keep to the same range.
    State(g).gainSlider = value;
    ModEditGroup::ApplyGroupGain(g);
}

int FaderKeyStep(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Up:
    case Qt::Key_Left: return -FaderSmallStep;
    case Qt::Key_Down:
    case Qt::Key_Right: return FaderSmallStep;
    case Qt::Key_PageUp: return -FaderLargeStep;
    case Qt::Key_PageDown: return FaderLargeStep;
    default: return 0;
    }
}

bool StepGain(int16_t g, int step)
{
    if (!Valid(g))
        return false;
    // A step that would pass an end stops at it: from position 3 a step of -5 gives 1 and counts
    // as a move, while the next one changes nothing and returns false.
    const int value = std::clamp(State(g).gainSlider + step, 1, GainSliderMax);
    if (value == State(g).gainSlider)
        return false;
    SliderGain(g, value);
    return true;
}

bool TypeGain(int16_t g, const QString& text)
{
    if (!Valid(g))
        return false;
    const std::optional<double> typed = TypedNumber(g, text, QStringLiteral("Gain"), State(g).gainText,
                                                    [g] { return ModCommon::LevelCodeText(Record(g).Gain); });
    if (!typed)
        return false;
    // Entries above 12 dB count as 12, and those at -90.5 dB or below become code 0, the slider's
    // bottom position 192.
    const double x = std::min(*typed, 12.0);
    const int code = x <= -90.5 ? 0 : int(ModCommon::LevelDbToCode(x, 191));
    State(g).gainSlider = GainSliderMax - code;
    ModEditGroup::ApplyGroupGain(g);
    return true;
}

void MuteClick(int16_t g)
{
    if (!Valid(g))
        return;
    // Whatever nonzero mute value the record holds, a click clears it; only 0 turns into 1.
    Record(g).Mute = Record(g).Mute == 0 ? 1 : 0;
    ModEditGroup::ShowGroupMute(g);
}

// ---- Delay ---------------------------------------------------------------------------------------

void ChooseDelayUnit(int16_t g, int unit)
{
    if (!Valid(g))
        return;
    ModEditGroup::ChooseDelayUnit(g, unit);
}

QString DelayUnitCaption(int16_t g)
{
    return Valid(g) && ModEditGroup::DelayUnit[size_t(g)] == 1 ? QStringLiteral("DELAY [m]") : QStringLiteral("DELAY [ms]");
}

bool TypeDelay(int16_t g, const QString& text)
{
    if (!Valid(g))
        return false;
    bool number = false;
    double x = NumberText::Parse(text.trimmed(), &number);
    // Unlike the gain box, the delay box keeps the rejected text, so nothing is put back and no
    // Changed follows.
    if (!number)
        return WrongValue(QStringLiteral("Delay"));
    // A negative delay is none: cut before the whole-millisecond split, which would turn -0.5
    // into 0 ms and 48 steps.
    x = std::max(x, 0.0);
    // Metres become milliseconds at 0.34 m per ms, so 0.85 m is 2.5 ms. The limit of 102.336 m
    // corresponds to about 300.988 ms.
    if (ModEditGroup::DelayUnit[size_t(g)] == 1)
        x = std::min(x, 102.336) / 0.34;
    x = std::min(x, 300.989);
    // The refresh comes before MaxMemberDelay is read for the headroom; DelayStepper::Press keeps
    // the same order.
    ModEditGroup::RefreshGroupDelay(g);
    // The group delay comes on top of the members' own, so the member with the largest delay
    // decides how much the group may still add.
    const int headroom = ModGroup::MaxTotalDelay - ModEditGroup::MaxMemberDelay[size_t(g)];
    x = std::min(x, headroom * StepMs);
    const int ms = std::clamp(Floor(x), 0, 300);
    // The fraction becomes 1/96 ms steps: 2.5 ms gives 2 * 96 + 48 = 240. A fraction that rounds
    // up to 96 is held at 95 rather than carried, so 2.999 ms gives 287 steps.
    const int rest = std::clamp(int(ModCommon::RoundHalfEven((x - std::floor(x)) / StepMs)), 0, 95);
    ModEditGroup::TypeGroupDelay(g, ms * 96 + rest);
    return true;
}

DelayStepper::DelayStepper(std::unique_ptr<RepeatTimer> timer) : repeat_([this] { Tick(); }, std::move(timer)) {}

bool DelayStepper::Press(int16_t g, int button)
{
    if (!Valid(g) || button < 0 || button > 3)
        return false;
    ModEditGroup::RefreshGroupDelay(g);
    const int d = ModEditGroup::GroupDelaySteps[size_t(g)];
    const int h = ModGroup::MaxTotalDelay - ModEditGroup::MaxMemberDelay[size_t(g)];
    static constexpr int Steps[4] = {-96, 96, -1, 1};
    const int step = Steps[button];
    // A step is taken whole or not at all: with 50 steps set, the 1 ms "-" button does nothing,
    // while the fine one still works.
    if (step < 0 ? d < -step : d + step > h)
        return false;
    // Tick has no arguments, so the group, direction and step size of this press are kept for the
    // repeats.
    group_ = g;
    lit_ = button;
    up_ = step > 0;
    coarse_ = button <= 1;
    ModEditGroup::StepGroupDelayBy(g, int16_t(step));
    // A new press starts again with the smallest steps, however long the last one was held.
    ticks_ = 0;
    repeat_.Start(800, 300);
    Changed(g);
    return true;
}

// One repeat of the held button. Ticks 1 to 5 use the first row of sizes, 6 to 10 the second and
// later ones the third; in the coarse table 96, 480 and 960 steps are 1, 5 and 10 ms.
void DelayStepper::Tick()
{
    if (!Valid(group_))
        return;
    ++ticks_;
    static constexpr std::array<int, 3> Coarse[3] = {{96, 0, 0}, {480, 96, 0}, {960, 480, 96}};
    static constexpr std::array<int, 3> Fine[3] = {{1, 0, 0}, {5, 1, 0}, {8, 5, 1}};
    const int stage = ticks_ <= 5 ? 0 : ticks_ <= 10 ? 1 : 2;
    const int d = ModEditGroup::GroupDelaySteps[size_t(group_)];
    const int h = ModGroup::MaxTotalDelay - ModEditGroup::MaxMemberDelay[size_t(group_)];
    // Sizes run from large to small and the first that fits is taken. With 500 steps of room, a
    // coarse tick in the last stage skips 960 and adds 480; the 20 left are too few for 96, so the
    // following ticks add nothing.
    for (int size : coarse_ ? Coarse[stage] : Fine[stage]) {
        // Zeros merely pad the shorter rows. The other test keeps the delay from falling below 0
        // or rising above the headroom.
        if (size == 0 || (up_ ? d + size > h : d < size))
            continue;
        ModEditGroup::StepGroupDelayBy(group_, int16_t(up_ ? size : -size));
        break;
    }
    // The new pace holds from the next repeat on, so the sixth tick is the first to be followed by
    // a 200 ms wait.
    repeat_.SetInterval(stage == 0 ? 300 : stage == 1 ? 200 : 100);
}

void DelayStepper::Release()
{
    repeat_.Stop();
    const int16_t g = group_;
    // Cleared before Changed, so that the window finds no button lit when it draws again. The
    // group stays -1 until a first press succeeds, and then nobody is told.
    lit_ = -1;
    if (Valid(g))
        Changed(g);
}

// ---- Group PEQ -----------------------------------------------------------------------------------

void LoadPEQGrp(int16_t g, int k)
{
    if (!ValidFilter(g, k))
        return;
    // The faders and text boxes leave their value in the column, so it has to be applied before
    // the band's curve is computed, and the curve has to be ready before the plot is drawn.
    ModEditGroup::ApplyGroupFilter(g, k);
    ModGraph::ComputeGroupPeqBandCurve(g, int16_t(k));
    ModEditGroup::DrawGroupPlot(g);
}

void ChooseFilterType(int16_t g, int k, int type)
{
    if (!ValidFilter(g, k) || type < 0 || type > 16)
        return;
    ModEditGroup::FilterColumn& f = Column(g, k);
    // The box may hold unfinished typing when the type is chosen; the stored frequency replaces
    // such text before the column is applied.
    if (!NumberText::IsNumber(f.freqText))
        f.freqText = QString::number(StoredFrequency(g, k));
    Record(g).FilterType[size_t(k)] = uint8_t(type);
    // A change of type starts at 0 dB, whatever gain the filter had before.
    f.gainSlider = PeqGainSlider::ZeroDb;
    LoadPEQGrp(g, k);
}

void DragFilterGain(int16_t g, int k, double knobTop)
{
    if (!ValidFilter(g, k))
        return;
    const double top = std::clamp(knobTop, double(FilterKnobTop), double(FilterKnobTop + FilterKnobTravel));
    // Same mapping as the group fader, on 1 to 61: the middle of the travel, 1285, gives floor(0.5
    // * 60) + 1 = 31.
    Column(g, k).gainSlider = Floor((top - FilterKnobTop) / FilterKnobTravel * (PeqGainSlider::Bottom - 1)) + 1;
    LoadPEQGrp(g, k);
}

void FilterGainToZero(int16_t g, int k) { SliderFilterGain(g, k, PeqGainSlider::ZeroDb); }

void SliderFilterGain(int16_t g, int k, int value)
{
    if (!ValidFilter(g, k))
        return;
    Column(g, k).gainSlider = value;
    LoadPEQGrp(g, k);
}

bool StepFilterGain(int16_t g, int k, int step)
{
    if (!ValidFilter(g, k) || !Column(g, k).gainEnabled)
        return false;
    // The limits are those of the filter fader; at either end the position stays equal and the
    // call reports false without sending anything.
    const int value = std::clamp(Column(g, k).gainSlider + step, 1, PeqGainSlider::Bottom);
    if (value == Column(g, k).gainSlider)
        return false;
    SliderFilterGain(g, k, value);
    return true;
}

bool TypeFilterGain(int16_t g, int k, const QString& text)
{
    if (!ValidFilter(g, k))
        return false;
    ModEditGroup::FilterColumn& f = Column(g, k);
    // On a wrong entry the text is rebuilt from the column's slider, not from the record.
    const std::optional<double> x =
        TypedNumber(g, text, QStringLiteral("PEQ Gain"), f.gainText, [&f] { return FilterGainText(f.gainSlider); });
    if (!x)
        return false;
    // Entries outside -15 to 15 dB are cut to the nearer limit before the conversion, so 20 counts
    // as 15.
    const double gain = ModCommon::EqGainIndex(std::clamp(*x, -15.0, 15.0));
    f.gainSlider = PeqGainSlider::PositionOfGain(gain);
    LoadPEQGrp(g, k);
    return true;
}

bool TypeFilterFreq(int16_t g, int k, const QString& text)
{
    if (!ValidFilter(g, k))
        return false;
    ModEditGroup::FilterColumn& f = Column(g, k);
    const std::optional<double> x = TypedNumber(g, text, QStringLiteral("PEQ Freq"), f.freqText,
                                                [g, k] { return QString::number(StoredFrequency(g, k)); });
    if (!x)
        return false;
    // Fractions are dropped and the range is 20 to 20000 Hz: 99.9 becomes 99 and 5 becomes 20. The
    // cleaned text goes back into the box, and the column is applied with it.
    f.freqText = QString::number(int(std::clamp(std::floor(*x), 20.0, 20000.0)));
    LoadPEQGrp(g, k);
    return true;
}

bool TypeFilterQ(int16_t g, int k, const QString& text)
{
    if (!ValidFilter(g, k))
        return false;
    ModEditGroup::FilterColumn& f = Column(g, k);
    const int type = Record(g).FilterType[size_t(k)];
    bool number = false;
    // Just the first four characters count, so "0.7071" is read as 0.70; the whole text must still
    // be a number to pass the test below.
    const double x = NumberText::Parse(text.trimmed().left(4), &number);
    if (!NumberText::IsNumber(text) || !number) {
        WrongValue(QStringLiteral("PEQ Q"));
        ModEditGroup::ApplyGroupFilter(g, k);   // the Q text of the code in force, nothing sent
        return false;
    }
    // The filter type picks which Q scale the typed value is looked up on; types not named here
    // share scale 1.
    const int kind = type == 0 ? 0 : (type == 13 || type == 14) ? 2 : (type == 15 || type == 16) ? 3 : 1;
    const int code = ModCommon::EqQIndex(x, kind);
    // A Q that falls on the code already set sends nothing but still counts as accepted.
    if (code != f.q)
        QChanged(g, k, code);
    return true;
}

void QChanged(int16_t g, int k, int value)
{
    if (!ValidFilter(g, k))
        return;
    Column(g, k).q = std::clamp(value, 0, 100);
    LoadPEQGrp(g, k);
}

void ToggleFilterBypass(int16_t g, int k)
{
    if (!ValidFilter(g, k))
        return;
    // Flips just the top bit of the gain byte, so the gain survives a bypass: code 30 becomes 158
    // and then 30 again.
    Record(g).FilterGain[size_t(k)] ^= 0x80;
    ModEditGroup::ShowFilterBypass(g, k);
    LoadPEQGrp(g, k);
}

void ToggleEqBypass(int16_t g)
{
    if (!Valid(g))
        return;
    Record(g).EqBypass = Record(g).EqBypass == 0 ? 1 : 0;
    {
        // The inner block ends the busy pointer before the window is told of the change.
        const MainWindow::BusyPointer busy;
        ModEditGroup::ApplyGroupEqBypass(g);
        ModEditGroup::DrawGroupPlot(g);
    }
    Changed(g);
}

void EqFlat(int16_t g)
{
    if (!Valid(g))
        return;
    if (Dialogs::MsgBox(QStringLiteral("               Are you sure ? "), Dialogs::YesNo, QStringLiteral("EQ Flat")) != Dialogs::Yes)
        return;
    // Created only after the answer, so the question itself is asked with the normal pointer.
    const MainWindow::BusyPointer busy;
    ModEditGroup::SetGroupEqFlat(g);
}

// ---- Plot ----------------------------------------------------------------------------------------

void ToggleCursor(int16_t g)
{
    if (!Valid(g))
        return;
    State(g).cursorOn = State(g).cursorOn == 0 ? 1 : 0;
    // Sets the points to the current scale before they appear, and tells the window even when the
    // cursor was just switched off.
    AdaptCursor(g);
}

bool PointShown(int16_t g, int k)
{
    return ValidFilter(g, k) && State(g).cursorOn != 0 && Record(g).EqBypass == 0 && k < Record(g).PeqCount;
}

void PointPressed(int16_t g, int k)
{
    if (!ValidFilter(g, k))
        return;
    ModGroup::EditorEventFrom(g);
    // PointDragged accepts moves for this filter alone until the point is released.
    HeldPoint[size_t(g)] = int16_t(k);
    const ModEditGroup::FilterColumn& f = Column(g, k);
    ReadoutText[size_t(g)] = QStringLiteral("Freq=") + f.freqText + QStringLiteral("Hz; Gain=") + f.gainText + QStringLiteral("dB");
    Changed(g);
}

void PointDragged(int16_t g, int k, double left, double top)
{
    if (!ValidFilter(g, k) || HeldPoint[size_t(g)] != k)
        return;
    GroupRecord& r = Record(g);
    ModEditGroup::FilterColumn& f = Column(g, k);
    const ModEditGroup::PlotScale s = ModEditGroup::GroupPlotScale(g);
    // Both scales are divisors below, so a plot without a usable size ends the drag here.
    if (s.pixelsPerDb <= 0 || s.pixelsPerDecade <= 0)
        return;
    // A filter whose type takes no gain can be moved sideways only: its present height replaces
    // the pointer's.
    if (!GainType(r.FilterType[size_t(k)]))
        top = f.pointTop;
    left = std::clamp(left, -PointHalfSize, s.width - PointHalfSize);
    top = std::clamp(top, -PointHalfSize, s.height - PointHalfSize);
    // The reverse of AdaptCursor: the distance of the point's centre from the 0 dB line, turned
    // into dB.
    const double gain = std::clamp((s.zeroDbY - top - PointHalfSize) / s.pixelsPerDb, -15.0, 15.0);
    // Cut down to tenths of a dB for the texts, while slider and record work in half dB: 3.27 dB
    // shows as 3.2, moves the slider 6 positions from 0 dB and stores code 36.
    const double shown = std::floor(gain * 10) / 10;
    f.gainText = NumberText::Format(shown, 1);
    f.gainSlider = int(ModCommon::RoundHalfEven(PeqGainSlider::ZeroDb - 2 * shown));
    // The plot starts at 20 Hz on a log axis, so a centre one decade from the left edge gives 20 *
    // 10 = 200 Hz.
    const int hz = std::clamp(int(std::floor(20 * std::pow(10.0, (left + PointHalfSize) / s.pixelsPerDecade))), 20, 20000);
    f.freqText = QString::number(hz);
    ReadoutText[size_t(g)] = QStringLiteral("Freq=") + f.freqText + QStringLiteral("Hz; Gain=") + f.gainText + QStringLiteral("dB");
    r.FilterFreqHigh[size_t(k)] = uint8_t(hz >> 8);
    r.FilterFreqLow[size_t(k)] = uint8_t(hz & 0xFF);
    // Saved before the gain byte is rewritten, so that dragging a bypassed filter leaves it
    // bypassed. The gain code is at most 60 and never reaches this bit.
    const int bypass = r.FilterGain[size_t(k)] & 0x80;
    r.FilterGain[size_t(k)] = uint8_t(int(ModCommon::RoundHalfEven(2 * shown + 30)) | bypass);
    LoadPEQGrp(g, k);
}

void PointReleased(int16_t g)
{
    if (!Valid(g))
        return;
    HeldPoint[size_t(g)] = -1;
    ReadoutText[size_t(g)].clear();
    Changed(g);
}

QString Readout(int16_t g) { return Valid(g) ? ReadoutText[size_t(g)] : QString(); }

void Zoom(int16_t g, int step)
{
    if (!Valid(g))
        return;
    // The mask keeps the zoom on 0 to 3, the four steps ZoomCaption names.
    State(g).zoom = int16_t(step & 3);
    Redraw(g);
}

bool Shift(int16_t g, int button)
{
    if (!Valid(g))
        return false;
    int16_t& shift = State(g).shift;
    // Button 1 goes up to 5 and button 0 down to 0; at an end, or for another button, nothing is
    // redrawn.
    if (button == 1 && shift < 5)
        ++shift;
    else if (button == 0 && shift > 0)
        --shift;
    else
        return false;
    Redraw(g);
    return true;
}

void View(int16_t g, int view)
{
    if (!Valid(g))
        return;
    // 0 plots the magnitude and 1 the phase; any nonzero request counts as phase.
    State(g).view = int16_t(view != 0 ? 1 : 0);
    Redraw(g);
}

QString ZoomCaption(int step)
{
    static const char* const captions[4] = {"x4", "x3", "x2", "x1"};
    return QString::fromLatin1(captions[step & 3]);
}

void Reset()
{
    // Filled with -1 rather than 0, because 0 would mean that the first filter's point is held.
    HeldPoint.fill(-1);
    for (QString& text : ReadoutText)
        text.clear();
}

} // namespace GroupEditor

QTA_MODULE_RESET(GroupEditor);
