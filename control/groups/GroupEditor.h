// What the group editor (FrmEditGroup) does with the user's edits: filling itself from the
// group, the gain fader and typed gain, the mute, the delay in milliseconds or metres with its
// step buttons held down, the group PEQ filters (type, fader, typed gain, frequency and Q,
// bypass, group EQ bypass, flat), and the response plot's view, zoom, shift, cursor and the
// drag of a filter's point. Each edit lands in the group record and ModEditGroup::Editors and
// goes to the members through ModEditGroup; the window only draws and hands over its input.
// Zoom and shift belong to each editor, not to all of them.
#pragma once

#include "control/groups/GroupPlotScale.h"
#include "control/groups/ModEditGroup.h"
#include "platform/PressRepeat.h"

#include <QString>
#include <array>
#include <memory>

namespace GroupEditor {

// Layouts (twips): with group filters the editor shows the plot and the filter columns.
constexpr int WideWidth = 10725, WideHeight = 7770;
constexpr int NarrowWidth = 2625, NarrowHeight = 4740;
constexpr int PlotWidth = ModEditGroup::PlotPictureWidth, PlotHeight = ModEditGroup::PlotPictureHeight;
constexpr int KnobTop = 360, KnobTravel = 2450;            // the gain fader's knob
constexpr int FilterKnobTop = 690, FilterKnobTravel = 1190;
constexpr double PointHalfSize = 60;

// Per group: the filter point held on its editor's plot (-1 none) and the read-out shown meanwhile.
inline std::array<int16_t, 16> HeldPoint{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
inline std::array<QString, 16> ReadoutText{};

// The editor of `group` has loaded: it takes its group, starts in milliseconds, magnitude view,
// zoom "x3", shift 0, cursor off, and fills itself.
void Loaded(int16_t group, int32_t handle);
// FrmEditGroup.InitFrom: everything shown from the record; nothing is sent.
void InitFrom(int16_t group);
// The editor closed (by the user or the program).
void Closed(int16_t group);
// The editor's title.
QString Title(int16_t group);
bool Wide(int16_t group);

// ---- Gain and mute ---------------------------------------------------------------------------
// The knob dragged to this Top (twips); the knob double-clicked; the slider moved by keys.
void DragGain(int16_t group, double knobTop);
void GainToZero(int16_t group);
void SliderGain(int16_t group, int value);
// A focused fader's keys: the arrows move its slider by FaderSmallStep, the page keys by
// FaderLargeStep; Up, Left and Page Up towards the top (the louder end). 0 for any other key.
constexpr int FaderSmallStep = 1, FaderLargeStep = 5;
int FaderKeyStep(int qtKey);
// The gain slider moved by a key's step, kept on 1..192 and applied as a drag is; false when it
// stays where it was (nothing is applied then).
bool StepGain(int16_t group, int step);
// The gain box's text after Enter; false (the box shows the gain again) when it is no number.
bool TypeGain(int16_t group, const QString& text);
void MuteClick(int16_t group);

// ---- Delay -------------------------------------------------------------------------------------
void ChooseDelayUnit(int16_t group, int unit);
QString DelayUnitCaption(int16_t group);
// The delay box's text after Enter; false ("Wrong value" shown, the text kept) when it is no number.
bool TypeDelay(int16_t group, const QString& text);

// The delay step buttons: 0 "-" and 1 "+" step 1 ms, 2 "-" and 3 "+" one 1/96 ms step; held,
// they repeat after 800 ms, then every 300, 200 and 100 ms with growing steps.
class DelayStepper {
public:
    explicit DelayStepper(std::unique_ptr<RepeatTimer> timer = {});
    // False when the press does nothing (the step would leave 0 .. the headroom).
    bool Press(int16_t group, int button);
    void Release();
    int Lit() const { return lit_; }   // the button shown pressed, -1 none
    int Ticks() const { return ticks_; }

private:
    void Tick();

    PressRepeat repeat_;
    int16_t group_ = -1;
    int lit_ = -1;
    bool up_ = false;
    bool coarse_ = false;
    int ticks_ = 0;
};

// ---- Group PEQ ---------------------------------------------------------------------------------
// FrmEditGroup.LoadPEQGrp: the filter applied, sent, its curve and the plot redrawn.
void LoadPEQGrp(int16_t group, int k);
void ChooseFilterType(int16_t group, int k, int type);
void DragFilterGain(int16_t group, int k, double knobTop);
void FilterGainToZero(int16_t group, int k);
void SliderFilterGain(int16_t group, int k, int value);
// A filter's gain slider moved by a key's step on 1..61, as StepGain; a filter whose type takes
// no gain does not move.
bool StepFilterGain(int16_t group, int k, int step);
// Enter in a filter's boxes; false when the text is no number ("Wrong value", the box put back).
bool TypeFilterGain(int16_t group, int k, const QString& text);
bool TypeFilterFreq(int16_t group, int k, const QString& text);
bool TypeFilterQ(int16_t group, int k, const QString& text);
void QChanged(int16_t group, int k, int value);
void ToggleFilterBypass(int16_t group, int k);
void ToggleEqBypass(int16_t group);
// Asks "Are you sure ?" and flattens the group's filters on Yes.
void EqFlat(int16_t group);

// ---- Plot --------------------------------------------------------------------------------------
void ToggleCursor(int16_t group);
// Points shown: the cursor on and the group EQ on, filters below the count.
bool PointShown(int16_t group, int k);
void PointPressed(int16_t group, int k);
// The point dragged so that its top-left corner would be at (left, top) (twips on the plot).
void PointDragged(int16_t group, int k, double left, double top);
void PointReleased(int16_t group);
QString Readout(int16_t group);       // empty while no point is held
void Zoom(int16_t group, int step);
// 0 down (towards 0), 1 up; false at the end of the range.
bool Shift(int16_t group, int button);
void View(int16_t group, int view);
QString ZoomCaption(int step);        // "x4", "x3", "x2", "x1"

void Reset();

} // namespace GroupEditor
