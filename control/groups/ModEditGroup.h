// Group edits pushed to the member channels: each group value (mute, gain, delay, EQ bypass, the
// group PEQ filters) is stored in the group record and written into every editable member's
// image and sent with the amplifier's ordinary command, only where the member differs (the EQ
// bypass goes to every editable member). The same per-member steps synchronise one member on
// demand. The module also keeps what the group editors show of these values (EditorState) and
// the member rows of the group windows in step.
//
// Editable: a member takes group edits unless it is held (its on-line amplifier reported the
// channel as grouped when it connected), and - as for channel edits - unless its amplifier is in
// calibration mode or its GUI is locked without the administrator's login. Members of off-line
// amplifiers are editable: their images change and nothing is sent.
#pragma once

#include "platform/ViewSlot.h"
#include "platform/controls/PeqGainSlider.h"

#include <QString>
#include <array>
#include <cstdint>

namespace ModEditGroup {

constexpr int GroupCount = 16;
constexpr int Filters = 12;
constexpr uint32_t OnColour = 0x1CA0FA;      // 0xBBGGRR, orange
constexpr uint32_t OffColour = 0x646464;
constexpr uint32_t OffBorder = 0x836352;
constexpr uint32_t MixedColour = 0x00FFFF;   // yellow
constexpr int GainSliderMax = 192;           // Slider1 1..192; gain code = 192 - value

// -1 while the group mute refreshes a member's channel and meter views: the channel mute refresh
// then leaves the group windows alone.
inline int16_t GroupMuteRefreshing = 0;
// -1 while an editor is filled: group filter values are then stored but not sent.
inline int16_t EditorLoading = 0;
// Group delay of each group in 1/96 ms (kept with the record while its editor is open), the step
// StepGroupDelay adds, the largest own input delay of the editable members, the delay unit shown
// (1 metres, otherwise milliseconds).
inline std::array<int32_t, GroupCount> GroupDelaySteps{};
inline int16_t DelayStep = 0;
inline std::array<int32_t, GroupCount> MaxMemberDelay{};
inline std::array<int16_t, GroupCount> DelayUnit{};

// One filter column of a group editor: the fields the user edits (frequency text, Q spinner,
// gain slider) and what ApplyGroupFilter shows from them.
struct FilterColumn {
    QString freqText;
    int q = 16;                      // UDEqQ, Q code 0..100
    int gainSlider = PeqGainSlider::ZeroDb;   // Slider2, a PeqGainSlider position
    QString gainText, qText, typeText;
    QString bypassCaption = QStringLiteral("ON");
    uint32_t bypassFill = OnColour;
    uint32_t bypassBorder = OnColour;
    int gainKnobTop = 0;             // twips
    bool gainEnabled = true;
    bool qEnabled = true;
    bool shown = false;              // columns below the group's filter count
    double pointLeft = 0;            // the filter's point on the plot (twips, its top-left corner)
    double pointTop = 0;
};

// What one group editor shows; the editor window draws it and writes the user's edits into it
// before it calls the procedures below.
struct EditorState {
    int gainSlider = 61;             // Slider1 1..192
    QString gainText;
    int gainKnobTop = 360;
    uint8_t mutePicture = 0;         // 0 unmuted, 1 muted, 2 mixed
    QString delayText;
    QString maxDelayText;
    int headroomPosition = 1155;     // the headroom marker's Left (twips)
    QString eqBypassCaption = QStringLiteral("ON");
    uint32_t eqBypassFill = OnColour;
    uint32_t eqBypassBorder = OnColour;
    std::array<FilterColumn, Filters> filters{};
    // The plot of this editor: zoom step 0..3, shift step 0..5, view 0 magnitude / 1 phase.
    int16_t zoom = 1;
    int16_t shift = 0;
    int16_t view = 0;
    int16_t cursorOn = 0;
};
extern std::array<EditorState, GroupCount> Editors;

// The group editor windows (FrmEditGroup), one per group, made on first use.
class EditorView {
public:
    virtual ~EditorView() = default;
    // Whether the group's editor shows its response plot (false when the group has no editor).
    virtual bool HasPlot(int16_t group) { return false; }
    // The group's total curve changed: the editor draws its plot again.
    virtual void PlotChanged(int16_t group) {}
    // Creates the group's editor when absent and shows it (its load fills it); brings an open
    // one to the front.
    virtual void OpenEditor(int16_t group) {}
    virtual void CloseEditor(int16_t group) {}
    virtual void SetEditorEnabled(int16_t group, bool enabled) {}
    // Editors[group] changed: the editor redraws what it shows from it.
    virtual void Changed(int16_t group) {}
};
inline ViewSlot<EditorView> EditorWindows{"FrmEditGroup"};

bool IsMemberEditable(int16_t group, int slot);

// Mute: the editor's picture, the mute to the members whose bit differs, the member rows.
void ShowGroupMute(int16_t group);
void SendGroupMute(int16_t group);
void RefreshChannelMuteViews(int16_t device, int16_t channel);
// Member rows of the group window and the group's mute derived from its members (0, 1, 2 mixed).
void RefreshMemberMutes(int16_t group);

// Gain: code = 192 - the editor's gain slider, stored and sent to the members.
void ApplyGroupGain(int16_t group);
int16_t SendGroupGain(int16_t group, int slot);

// Delay.
QString DelayText(int32_t steps, int16_t unit);
void ShowGroupDelay(int16_t group);
void StepGroupDelay(int16_t group);
// The group delay moved by step (DelayStep, in 1/96 ms); typed as a whole: steps, then applied.
void StepGroupDelayBy(int16_t group, int16_t step);
void TypeGroupDelay(int16_t group, int32_t steps);
// The delay shown in milliseconds (0) or metres (1).
void ChooseDelayUnit(int16_t group, int unit);
int16_t SendGroupDelay(int16_t group, int slot);
void RefreshGroupDelay(int16_t group);
void ShowDelayHeadroom(int16_t group);

// EQ bypass.
void RefreshGroupEqBypass(int16_t group);
void ShowGroupEqBypass(int16_t group, int differing);
void ApplyGroupEqBypass(int16_t group);
int16_t SendGroupEqBypass(int16_t group, int slot);

// Group PEQ filters.
void SetGroupEqFlat(int16_t group);
// The group's plot in its editor, drawn with that editor's own zoom, shift and view.
void DrawGroupPlot(int16_t group);
void ShowFilterBypass(int16_t group, int k);
void ApplyGroupFilter(int16_t group, int k);
int16_t SendGroupPeq(int16_t group, int slot, int k);

// Brings one member to its group (all but the mute). True, with the member shown in step,
// only when the member is editable and every send succeeded; otherwise it stays out of step.
bool SyncMember(int16_t group, int slot);

void Reset();

} // namespace ModEditGroup
