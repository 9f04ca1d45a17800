/*
 * Applies a group editor's settings to the member channels and keeps the editor's displayed state
 * in step. An Apply or Step procedure normalises the editor's input, stores it in the group record
 * and then walks the channel slots, calling a Send procedure for each. The Send procedures read
 * the record, so it has to be written first; they pass over slots that are not members or are
 * locked, and return 0 when there is nothing to do. Refresh procedures work the other way,
 * deriving the group's display from the members' stored values. SyncMember runs the Send
 * procedures for one slot and uses their results to decide whether that member is in step.
 */
#include "control/groups/ModEditGroup.h"

#include "control/app/OptionLists.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/groups/GroupPlot.h"
#include "control/groups/GroupPlotScale.h"
#include "control/groups/GroupWindowModel.h"
#include "control/groups/ModGroup.h"
#include "control/params/BlockFrame.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFunc.h"
#include "control/params/ParamDeps.h"
#include "control/params/ParamLists.h"
#include "control/response/ModGraph.h"
#include "control/strip/ModMonitor.h"
#include "platform/ModuleState.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

namespace ModEditGroup {

// One entry per group, whether or not its editor is open. The slider positions held here are
// inputs too: ApplyGroupGain and ApplyGroupFilter read them back.
std::array<EditorState, GroupCount> Editors{};

namespace {

namespace CW = ChannelWindow;
using CW::Ctl;

constexpr double StepMs = 0.01041666;        // one delay step as the editors count it (just under 1/96 ms)
constexpr int HeadroomBar = 1125;            // twips from the scale's "0" to its "301"
// Offset of the marker at no headroom: 0 lands at 30 and the full range at 1125 + 30 = 1155.
constexpr int HeadroomLeft = 30;

bool ValidGroup(int16_t g) { return g >= 0 && g < GroupCount; }
GroupRecord& Record(int16_t g) { return ModGroup::Groups[size_t(g)]; }

bool Online(int16_t d) { return ModVar::DeviceConn[size_t(d)].OnLine != 0; }
bool WindowOpen(int16_t d) { return ModVar::DeviceConn[size_t(d)].EditorOpen != 0; }

// Channel edits of an amplifier in calibration mode, or whose GUI is locked while the
// administrator is not logged in, are refused by its channel window: group edits keep out too.
bool EditsLocked(int16_t d)
{
    if (ModVar::InfoByte(d, InfoField::CalibrationMode) != 0)
        return true;
    return ModVar::InfoByte(d, InfoField::GuiLock) == 1 && ParamDeps::AdminLoggedIn(d) != 1;
}

// Returns a reference to the stored byte, one bit per input channel, so setting a bit through it
// changes the device's stored parameters.
uint8_t& MuteBits(int16_t d) { return ModVar::ParamByte(d, ParamField::InputMuteBits); }
uint8_t& EqBypassBits(int16_t d) { return ModVar::ParamByte(d, ParamField::InputEqBypassBits); }

// A member slot of a used group that takes the edit: its device and channel.
bool Takes(int16_t g, int slot)
{
    // The group test must come first, since Record indexes without checking. The Send procedures
    // rely on this one test for membership and locks.
    return ValidGroup(g) && Record(g).IsMember(slot) && IsMemberEditable(g, slot);
}

void EditorChanged(int16_t g) { EditorWindows.Call(&EditorView::Changed, g); }

// The five bytes of group filter k, in the order of a band's fields.
struct FilterBytes {
    uint8_t type, freqHigh, freqLow, q, gain;
    // Compares all five bytes, and the gain byte carries the bypass bit, so a change of bypass
    // alone makes two bands differ.
    bool operator==(const FilterBytes&) const = default;
};

FilterBytes GroupFilter(const GroupRecord& r, int k)
{
    const auto i = size_t(k);
    return {r.FilterType[i], r.FilterFreqHigh[i], r.FilterFreqLow[i], r.FilterQ[i], r.FilterGain[i]};
}

// Same order as the members of FilterBytes, because MemberBand fills that struct by position;
// change both together.
constexpr ParamField BandFields[5] = {ParamField::InputPeqType, ParamField::InputPeqFreqHigh, ParamField::InputPeqFreqLow,
                                      ParamField::InputPeqQ, ParamField::InputPeqGain};

FilterBytes MemberBand(int16_t d, int ch, int b)
{
    return {ModVar::ParamByte(d, BandFields[0], ch, b), ModVar::ParamByte(d, BandFields[1], ch, b),
            ModVar::ParamByte(d, BandFields[2], ch, b), ModVar::ParamByte(d, BandFields[3], ch, b),
            ModVar::ParamByte(d, BandFields[4], ch, b)};
}

int Round(double v) { return int(ModCommon::RoundHalfEven(v)); }

// Subtracted from a point's coordinates so that its centre, not its corner, sits on the value.
constexpr double PointHalfSize = 60;

} // namespace

PlotScale GroupPlotScale(int16_t g)
{
    PlotScale s;
    // Without a plot the zero scale is returned; code that uses it must cope with zero factors and
    // not divide by them.
    if (!ValidGroup(g) || !EditorWindows.Ask(&EditorView::HasPlot, false, g))
        return s;
    // The points sit on the magnitude scale in both views, in the twips of the laid-out picture.
    GroupPlot::View view = GroupPlot::ViewOf(g);
    view.view = 0;
    const GroupPlot::Scales scales = GroupPlot::ScalesOf(view, PlotPictureWidth, PlotPictureHeight);
    s.width = PlotPictureWidth;
    s.height = PlotPictureHeight;
    // Rows grow downwards while dB grows upwards, so the sign is turned to give a positive
    // distance per dB.
    s.pixelsPerDb = -scales.y.PixelsPerUnit();
    s.zeroDbY = scales.y.ToPixel(0);
    s.pixelsPerDecade = scales.x.PixelsPerDecade();
    return s;
}

// The group argument is not used: whether a slot can be edited depends on its device and its lock,
// not on the group that asks.
bool IsMemberEditable(int16_t, int slot)
{
    if (slot < 0 || slot >= GroupRecord::ChannelSlots)
        return false;
    const int16_t d = GroupRecord::DeviceOfSlot(slot);
    const int ch = GroupRecord::InputOfSlot(slot);
    const bool grouped = (ModVar::InfoByte(d, InfoField::GroupedChannels) >> ch) & 1;
    // The lock holds only if the device is online and reports the channel as grouped. An offline
    // device goes on to the calibration and GUI lock test alone.
    if (Online(d) && grouped && ModGroup::GroupMemberLock[size_t(slot)] != 0)
        return false;
    return !EditsLocked(d);
}

// ---- Mute ----------------------------------------------------------------------------------------

void ShowGroupMute(int16_t g)
{
    if (!ValidGroup(g))
        return;
    Editors[size_t(g)].mutePicture = std::min<uint8_t>(Record(g).Mute, 2);
    EditorChanged(g);
    SendGroupMute(g);
    // Recounts from the members' actual bits, so the record's Mute can change again here: if three
    // members take a mute and a locked one stays unmuted, the group ends as mixed (2).
    RefreshMemberMutes(g);
}

void SendGroupMute(int16_t g)
{
    if (!ValidGroup(g))
        return;
    // Mixed (2) is sent as mute, since anything but 0 becomes 1.
    const int state = Record(g).Mute != 0 ? 1 : 0;
    for (int slot = 0; slot < GroupRecord::ChannelSlots; ++slot) {
        if (!Takes(g, slot))
            continue;
        const int16_t d = GroupRecord::DeviceOfSlot(slot);
        const int ch = GroupRecord::InputOfSlot(slot);
        uint8_t& bits = MuteBits(d);
        // Channels already in the wanted state are passed over, so no needless command is sent.
        if (BlockFrame::Bit(bits, ch) == state)
            continue;
        BlockFrame::SetBit(bits, ch, state);
        // The host is not told about this picture here; the callers announce the window
        // afterwards.
        GroupWindowModel::Windows[size_t(g)].rows[size_t(slot)].mutePicture = uint8_t(state);
        // Raised just around the view refresh and lowered before the command goes out, so it does
        // not stay set between members.
        GroupMuteRefreshing = -1;
        RefreshChannelMuteViews(d, int16_t(ch));
        GroupMuteRefreshing = 0;
        BlockFrame::Send(d, CmdMute, 0, uint8_t(ch), uint8_t(state));
    }
}

void RefreshChannelMuteViews(int16_t d, int16_t ch)
{
    // Device numbers run from 1 to 32 here, so a slot without a real device falls out before the
    // tables are indexed.
    if (d < 1 || d > 32 || ch < 0 || ch >= GroupRecord::InputsPerDevice)
        return;
    if (WindowOpen(d)) {
        const int bit = BlockFrame::Bit(MuteBits(d), ch);
        ModFunc::ShowChannelMute(d, ModDevice::ChannelPageShows(d, ch) ? int16_t(16) : ch, bit);
    }
    if (ModMonitor::MeterWindowOpen != 0)
        ModMonitor::RefreshMeterMute(d, ch);
}

// Also renews the label and model of each member row. Members that cannot be edited are counted
// too, because the picture reports the state and not what an edit could reach.
void RefreshMemberMutes(int16_t g)
{
    if (!ValidGroup(g) || Record(g).Used == 0)
        return;
    GroupRecord& r = Record(g);
    GroupWindowModel::Window& window = GroupWindowModel::Windows[size_t(g)];
    int muted = 0, unmuted = 0;
    for (int slot = 0; slot < GroupRecord::ChannelSlots; ++slot) {
        if (!r.IsMember(slot))
            continue;
        const int16_t d = GroupRecord::DeviceOfSlot(slot);
        const int ch = GroupRecord::InputOfSlot(slot);
        const int bit = BlockFrame::Bit(MuteBits(d), ch);
        GroupWindowModel::Row& row = window.rows[size_t(slot)];
        row.mutePicture = uint8_t(bit);
        row.label = ModVar::ChannelLabel(d, int16_t(ch));
        row.model = OptionLists::ModelName(ModVar::DeviceConn[size_t(d)].Model);
        (bit ? muted : unmuted) += 1;
    }
    // No muted member gives 0, which also covers a group without members; no unmuted member gives
    // 1; anything else, such as 3 muted and 1 unmuted, gives 2.
    r.Mute = uint8_t(muted == 0 ? 0 : (unmuted == 0 ? 1 : 2));
    window.mutePicture = r.Mute;
    GroupWindowModel::WindowHost.Call(&GroupWindowModel::Host::Changed, g);
    if (r.EditorOpen != 0) {
        Editors[size_t(g)].mutePicture = r.Mute;
        EditorChanged(g);
    }
}

// ---- Gain ----------------------------------------------------------------------------------------

void ApplyGroupGain(int16_t g)
{
    if (!ValidGroup(g))
        return;
    EditorState& e = Editors[size_t(g)];
    e.gainSlider = std::clamp(e.gainSlider, 1, GainSliderMax);
    // The slider runs downwards: position 1 is the highest code and GainSliderMax is code 0. The
    // clamp above keeps the code from going negative.
    const int code = GainSliderMax - e.gainSlider;
    e.gainText = ModCommon::LevelCodeText(uint8_t(code));
    // Must be stored before the loop, because SendGroupGain takes the value from the record.
    Record(g).Gain = uint8_t(code);
    // Position 1 puts the knob at 360 and the last position puts it at 2450 + 360 = 2810.
    e.gainKnobTop = Round(double(e.gainSlider - 1) / (GainSliderMax - 1) * 2450 + 360);
    for (int slot = 0; slot < GroupRecord::ChannelSlots; ++slot)
        SendGroupGain(g, slot);
    EditorChanged(g);
}

// Returns 0 both when the slot takes no edit and when the device already holds the gain; otherwise
// it returns the result of the send.
int16_t SendGroupGain(int16_t g, int slot)
{
    if (!Takes(g, slot))
        return 0;
    const int16_t d = GroupRecord::DeviceOfSlot(slot);
    const int ch = GroupRecord::InputOfSlot(slot);
    uint8_t& gain = ModVar::InfoByte(d, InfoField::GroupGain, ch);
    if (gain == Record(g).Gain)
        return 0;
    gain = Record(g).Gain;
    const int16_t result = BlockFrame::Send(d, CmdGain, 4, uint8_t(ch), gain);
    if (WindowOpen(d))
        ModFunc::ShowGroupGain(d, int16_t(ch));
    return result;
}

// ---- Delay ---------------------------------------------------------------------------------------

QString DelayText(int32_t steps, int16_t unit)
{
    // The text is cut to three decimals, not rounded. 480 steps are 5 ms, which gives 5 with the
    // factor 1000 and 1.7 with 340.
    const double factor = unit == 1 ? 340 : 1000;
    // Whole milliseconds come from the integer division and the rest from the remainder: 100 steps
    // are 1 ms and 4 steps, about 1.0417 ms, shown as 1.041.
    const double ms = StepMs * (steps % 96) + steps / 96;
    return NumberText::Format(0.001 * std::floor(factor * ms), 3);
}

void ShowGroupDelay(int16_t g)
{
    if (!ValidGroup(g))
        return;
    Editors[size_t(g)].delayText = DelayText(Record(g).DelaySteps(), DelayUnit[size_t(g)]);
    // Also tells the editor that it changed, so the new delay text needs no notice of its own.
    ShowDelayHeadroom(g);
}

void StepGroupDelayBy(int16_t g, int16_t step)
{
    // The step is shared by all groups and stays set after the call, so a direct call of
    // StepGroupDelay repeats the last one.
    DelayStep = step;
    StepGroupDelay(g);
}

void TypeGroupDelay(int16_t g, int32_t steps)
{
    if (ValidGroup(g))
        GroupDelaySteps[size_t(g)] = steps;
    // A step of 0 sends the typed value through the same clamping, storing and sending as a
    // stepped one.
    StepGroupDelayBy(g, 0);
}

// Changes how the delay is shown; the stored steps stay the same and nothing is sent.
void ChooseDelayUnit(int16_t g, int unit)
{
    if (ValidGroup(g))
        DelayUnit[size_t(g)] = int16_t(unit != 0 ? 1 : 0);
    ShowGroupDelay(g);
}

void StepGroupDelay(int16_t g)
{
    if (!ValidGroup(g))
        return;
    int32_t& steps = GroupDelaySteps[size_t(g)];
    // Clamped through the reference, so a step beyond either end is not remembered and the next
    // step back takes effect at once.
    steps = std::clamp<int32_t>(steps + DelayStep, 0, ModGroup::MaxTotalDelay);
    GroupRecord& r = Record(g);
    Editors[size_t(g)].delayText = DelayText(steps, DelayUnit[size_t(g)]);
    // Whole milliseconds are split over two bytes and the remainder gets its own: 28000 steps are
    // 291 ms and 64 steps, stored as 1, 35 and 64.
    r.DelayMsHigh = uint8_t((steps / 96) >> 8);
    r.DelayMsLow = uint8_t((steps / 96) & 0xFF);
    r.DelaySamples = uint8_t(steps % 96);
    for (int slot = 0; slot < GroupRecord::ChannelSlots; ++slot)
        SendGroupDelay(g, slot);
    ShowDelayHeadroom(g);
}

int16_t SendGroupDelay(int16_t g, int slot)
{
    if (!Takes(g, slot))
        return 0;
    const GroupRecord& r = Record(g);
    const int16_t d = GroupRecord::DeviceOfSlot(slot);
    const int ch = GroupRecord::InputOfSlot(slot);
    // These are the group's share of the delay. The channel's own delay is kept in other fields,
    // which RefreshGroupDelay reads, so a group edit does not overwrite it.
    uint8_t& high = ModVar::InfoByte(d, InfoField::GroupDelayMsHigh, ch);
    uint8_t& low = ModVar::InfoByte(d, InfoField::GroupDelayMsLow, ch);
    uint8_t& frac = ModVar::InfoByte(d, InfoField::GroupDelaySamples, ch);
    if (high == r.DelayMsHigh && low == r.DelayMsLow && frac == r.DelaySamples)
        return 0;
    high = r.DelayMsHigh;
    low = r.DelayMsLow;
    frac = r.DelaySamples;
    if (ModDevice::ChannelPageShows(d, ch))
        ModFunc::ShowDelay(d, int16_t(ch));
    return BlockFrame::Send(d, CmdDelay, 2, uint8_t(ch), high, low, frac);
}

// Finds the longest own delay among the members that take edits, since that member limits how much
// group delay can be added.
void RefreshGroupDelay(int16_t g)
{
    if (!ValidGroup(g))
        return;
    int32_t largest = 0;
    for (int slot = 0; slot < GroupRecord::ChannelSlots; ++slot) {
        if (!Takes(g, slot))
            continue;
        const int16_t d = GroupRecord::DeviceOfSlot(slot);
        const int ch = GroupRecord::InputOfSlot(slot);
        // Turns the three stored bytes back into steps: 10 ms and 48 samples give 10 * 96 + 48 =
        // 1008.
        const int32_t own = (ModVar::ParamByte(d, ParamField::InputDelayMsHigh, ch) * 256 +
                             ModVar::ParamByte(d, ParamField::InputDelayMsLow, ch)) * 96 +
                            ModVar::ParamByte(d, ParamField::InputDelaySamples, ch);
        largest = std::max(largest, own);
    }
    // The cap keeps the headroom in ShowDelayHeadroom from going below zero.
    MaxMemberDelay[size_t(g)] = std::min<int32_t>(largest, ModGroup::MaxTotalDelay);
    ShowDelayHeadroom(g);
}

void ShowDelayHeadroom(int16_t g)
{
    if (!ValidGroup(g))
        return;
    const int32_t headroom = ModGroup::MaxTotalDelay - MaxMemberDelay[size_t(g)];
    EditorState& e = Editors[size_t(g)];
    e.maxDelayText = DelayText(headroom, DelayUnit[size_t(g)]);
    e.headroomPosition = Round(double(headroom) / ModGroup::MaxTotalDelay * HeadroomBar + HeadroomLeft);
    EditorChanged(g);
}

// ---- EQ bypass -----------------------------------------------------------------------------------

void RefreshGroupEqBypass(int16_t g)
{
    if (!ValidGroup(g))
        return;
    const GroupRecord& r = Record(g);
    int differing = 0;
    // One differing member is enough, so the search stops at the first.
    for (int slot = 0; slot < GroupRecord::ChannelSlots && differing == 0; ++slot) {
        if (r.IsMember(slot) && BlockFrame::Bit(EqBypassBits(GroupRecord::DeviceOfSlot(slot)), GroupRecord::InputOfSlot(slot)) != r.EqBypass)
            differing = 1;
    }
    if (r.EditorOpen != 0)
        ShowGroupEqBypass(g, differing);
}

void ShowGroupEqBypass(int16_t g, int differing)
{
    if (!ValidGroup(g))
        return;
    EditorState& e = Editors[size_t(g)];
    const uint8_t bypass = Record(g).EqBypass;
    // The caption speaks of the EQ and not of the bypass: bypass 0 reads "ON". It follows the
    // group's setting even when members differ.
    if (bypass == 0)
        e.eqBypassCaption = QStringLiteral("ON");
    else if (bypass == 1)
        e.eqBypassCaption = QStringLiteral("OFF");
    // A difference among the members takes precedence over the on and off colours.
    if (differing != 0) {
        e.eqBypassFill = MixedColour;
        e.eqBypassBorder = OffBorder;
    } else if (bypass == 0) {
        e.eqBypassFill = e.eqBypassBorder = OnColour;
    } else if (bypass == 1) {
        e.eqBypassFill = OffColour;
        e.eqBypassBorder = OffBorder;
    }
    EditorChanged(g);
}

void ApplyGroupEqBypass(int16_t g)
{
    if (!ValidGroup(g))
        return;
    // Drawn as uniform, because the members are about to be given the same setting.
    ShowGroupEqBypass(g, 0);
    for (int slot = 0; slot < GroupRecord::ChannelSlots; ++slot)
        SendGroupEqBypass(g, slot);
}

int16_t SendGroupEqBypass(int16_t g, int slot)
{
    if (!Takes(g, slot))
        return 0;
    const int16_t d = GroupRecord::DeviceOfSlot(slot);
    const int ch = GroupRecord::InputOfSlot(slot);
    const int bypass = Record(g).EqBypass != 0 ? 1 : 0;
    // Unlike gain and delay, the bypass is written and sent without comparing it with the stored
    // bit first.
    BlockFrame::SetBit(EqBypassBits(d), ch, bypass);
    const int16_t result = BlockFrame::Send(d, CmdEqBypass, 0, uint8_t(ch), uint8_t(bypass));
    if (ModDevice::ChannelPageShows(d, ch)) {
        CW::SetStatus(Ctl::UCBtnEqByp, 0, bypass ? 0 : 1, bypass ? QStringLiteral("OFF") : QStringLiteral("ON"));
        ModFunc::ShowFirPeqEnable(d, int16_t(ch));
        // The plotted response depends on the bypass, so it is redrawn once the bit has been
        // stored.
        ModGraph::RefreshChannelPlot(d, int16_t(ch));
    }
    return result;
}

// ---- Group PEQ -----------------------------------------------------------------------------------

void ShowFilterBypass(int16_t g, int k)
{
    if (!ValidGroup(g) || k < 0 || k >= Filters)
        return;
    FilterColumn& f = Editors[size_t(g)].filters[size_t(k)];
    // Bit 7 of the gain byte is the filter's bypass and the lower seven bits are its gain code.
    // The editor is not notified here; the caller does that.
    if (Record(g).FilterGain[size_t(k)] & 0x80) {
        f.bypassCaption = QStringLiteral("OFF");
        f.bypassFill = OffColour;
        f.bypassBorder = OffBorder;
    } else {
        f.bypassCaption = QStringLiteral("ON");
        f.bypassFill = f.bypassBorder = OnColour;
    }
}

void ApplyGroupFilter(int16_t g, int k)
{
    if (!ValidGroup(g) || k < 0 || k >= Filters)
        return;
    GroupRecord& r = Record(g);
    FilterColumn& f = Editors[size_t(g)].filters[size_t(k)];
    const auto i = size_t(k);

    bool numeric = false;
    double freq = NumberText::Parse(f.freqText, &numeric);
    // Text that is not a number falls back to the frequency in the record, so a typing error does
    // not change the filter.
    if (!numeric)
        freq = r.FilterFreqHigh[i] * 256 + r.FilterFreqLow[i];
    // Fractions are dropped before the limits apply: 1000.7 becomes 1000 and 5 becomes 20.
    freq = std::clamp(std::floor(freq), 20.0, 20000.0);

    // Taken from the old gain byte before that byte is rebuilt below; otherwise moving the gain
    // would lose the bypass.
    const int bypass = (r.FilterGain[i] >> 7) & 1;
    ShowFilterBypass(g, k);
    const int type = r.FilterType[i];
    f.typeText = type >= 0 && type < int(OptionLists::PeqTypeNames.size()) ? OptionLists::PeqTypeNames[size_t(type)] : QString();
    f.q = std::clamp(f.q, 0, 100);
    // The same Q position can mean another value for another filter type, so the type goes into
    // the conversion.
    f.qText = NumberText::Format(ParamLists::PeqQValue(type, f.q), 2);
    f.gainSlider = std::clamp(f.gainSlider, 1, PeqGainSlider::Bottom);
    const int gainCode = PeqGainSlider::CodeAt(f.gainSlider);
    // Codes are half-dB steps from -15 dB: 30 is 0 dB and 36 is 3 dB.
    f.gainText = NumberText::Format(gainCode / 2.0 - 15, 1);
    f.freqText = QString::number(int(freq));
    f.gainKnobTop = Round(double(f.gainSlider - 1) / (PeqGainSlider::Bottom - 1) * 1190 + 690);

    // The frequency is stored as two bytes: 1000 Hz gives 3 and 232.
    r.FilterFreqHigh[i] = uint8_t(int(freq) >> 8);
    r.FilterFreqLow[i] = uint8_t(int(freq) & 0xFF);
    r.FilterQ[i] = uint8_t(f.q);
    // Puts the kept bypass back as bit 7: code 30 is stored as 30, or as 158 when bypassed.
    r.FilterGain[i] = uint8_t(gainCode + 128 * bypass);

    const PlotScale s = GroupPlotScale(g);
    // Without an open plot the scale is zero and both coordinates come out as -60.
    f.pointTop = s.zeroDbY - (gainCode / 2.0 - 15) * s.pixelsPerDb - PointHalfSize;
    // Distance in decades from 20 Hz: 200 Hz lies one decade in and 2000 Hz two. The lower limit
    // of 20 keeps the logarithm from going negative.
    f.pointLeft = std::log10(freq / 20) * s.pixelsPerDecade - PointHalfSize;

    // Indexed by filter type, these say which of the gain and Q controls can be used. A type
    // outside 0 to 16 leaves both controls as they were.
    static constexpr bool GainTypes[18] = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    static constexpr bool QTypes[18] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 0};
    if (type >= 0 && type <= 16) {
        f.gainEnabled = GainTypes[type];
        f.qEnabled = QTypes[type];
    }

    // While an editor is being loaded its values are just shown; sending them would write to the
    // devices merely because the editor was opened.
    if (EditorLoading == 0)
        for (int slot = 0; slot < GroupRecord::ChannelSlots; ++slot)
            SendGroupPeq(g, slot, k);
    EditorChanged(g);
}

int16_t SendGroupPeq(int16_t g, int slot, int k)
{
    if (k < 0 || k >= Filters || !Takes(g, slot))
        return 0;
    const GroupRecord& r = Record(g);
    // The member's band that carries group filter k. A negative result means it has none, which
    // counts as nothing to send and not as a failure.
    const int b = r.BandOf(slot, k);
    if (b < 0)
        return 0;
    const int16_t d = GroupRecord::DeviceOfSlot(slot);
    const int ch = GroupRecord::InputOfSlot(slot);
    const FilterBytes filter = GroupFilter(r, k);
    if (MemberBand(d, ch, b) == filter)
        return 0;
    // The group's frequency is taken within the band's range, as one typed into the page.
    const int16_t result = ModFunc::WritePeqBand(d, int16_t(b), int16_t(ch),
                                                 {filter.type, filter.freqHigh, filter.freqLow, filter.q, filter.gain}, true);
    // The band's curve has to be renewed before the channel plot that draws from it.
    ModGraph::ComputePeqBandCurve(d, int16_t(b), int16_t(ch));
    if (ModDevice::ChannelPageShows(d, ch))
        ModGraph::RefreshChannelPlot(d, int16_t(ch));
    return result;
}

void SetGroupEqFlat(int16_t g)
{
    if (!ValidGroup(g))
        return;
    GroupRecord& r = Record(g);
    const int count = std::clamp<int>(r.PeqCount, 0, Filters);
    for (int k = 0; k < count; ++k) {
        Editors[size_t(g)].filters[size_t(k)].gainSlider = PeqGainSlider::ZeroDb;
        const int type = r.FilterType[size_t(k)];
        // Apart from 13, these types have no gain control in ApplyGroupFilter, so a 0 dB gain is
        // not relied on to flatten them and they are bypassed as well.
        if (type >= 7 && type <= 16) {
            // The bypass bit must be in the record before ApplyGroupFilter runs, since that keeps
            // the bit it finds there.
            r.FilterGain[size_t(k)] = uint8_t(PeqGainSlider::CodeAt(PeqGainSlider::ZeroDb) + 128);
            ShowFilterBypass(g, k);
        }
        ApplyGroupFilter(g, k);
        ModGraph::ComputeGroupPeqBandCurve(g, int16_t(k));
    }
    // Drawn once, after the curves of all the changed filters have been computed.
    DrawGroupPlot(g);
}

void DrawGroupPlot(int16_t g)
{
    if (!ValidGroup(g))
        return;
    // The plot draws with this editor's own view, zoom and shift (GroupPlot::ViewOf).
    ModGraph::DrawGroupPlot(g);
}

// ---- One member ----------------------------------------------------------------------------------

bool SyncMember(int16_t g, int slot)
{
    if (!ValidGroup(g) || !Record(g).IsMember(slot))
        return false;
    // Starts from the lock state because the Send procedures return 0 for a locked member, which
    // would otherwise pass as success.
    bool sent = IsMemberEditable(g, slot);
    // &= does not cut the evaluation short, so the remaining filters are still sent after one has
    // failed.
    for (int k = 0; k < Filters; ++k)
        sent &= SendGroupPeq(g, slot, k) == 0;
    sent &= SendGroupEqBypass(g, slot) == 0;
    // The member's bypass may have just come into line, so the editor's mixed colour is worked out
    // again.
    RefreshGroupEqBypass(g);
    sent &= SendGroupDelay(g, slot) == 0;
    sent &= SendGroupGain(g, slot) == 0;
    if (!sent)
        return false;
    GroupWindowModel::ShowSync(g, slot, QStringLiteral("Yes"), GroupWindowModel::SyncYesColour);
    // Cleared only when every step returned 0, and kept in step with the caption, since
    // RefreshSync and FillRow derive the caption from this flag.
    Record(g).SyncFlag[size_t(slot)] = 0;
    return true;
}

// Clears the shared delay and loading state as well as the editors, without notifying any view.
void Reset()
{
    GroupMuteRefreshing = 0;
    EditorLoading = 0;
    GroupDelaySteps.fill(0);
    DelayStep = 0;
    MaxMemberDelay.fill(0);
    DelayUnit.fill(0);
    for (EditorState& e : Editors)
        e = EditorState();
}

} // namespace ModEditGroup

QTA_MODULE_RESET(ModEditGroup);
