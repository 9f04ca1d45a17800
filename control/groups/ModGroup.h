// The channel groups: the 16 group records - name, members and their list rows, the group's
// values (mute, EQ bypass, 12 PEQ filters, gain, delay), the PEQ band of each member that carries
// each group filter, the out-of-step marks and the meter tap - the member lock, the group windows'
// places, and the procedures that free a group and take its parts off its members' amplifiers.
// Group edits reach the members through ModEditGroup; a group is made by AddGroupModel; the group
// windows' display is GroupWindowModel.
//
// A channel slot is (device - 1) x 8 + input, devices 1..32, inputs 0..7: groups hold inputs only.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

struct GroupRecord {
    static constexpr int Filters = 12;
    static constexpr int InputsPerDevice = 8;
    static constexpr int ChannelSlots = 256;
    // The rule every reader of the slots follows: a device's input is slot (device - 1) x 8 + input.
    static constexpr int ChannelSlot(int device, int input) { return (device - 1) * InputsPerDevice + input; }
    static constexpr int16_t DeviceOfSlot(int slot) { return int16_t(slot / InputsPerDevice + 1); }
    static constexpr int16_t InputOfSlot(int slot) { return int16_t(slot % InputsPerDevice); }
    // Devices 1..32 have channel slots; the others (0, beyond the list) none.
    static constexpr bool HasChannelSlots(int device)
    {
        return device >= 1 && ChannelSlot(device, InputsPerDevice) <= ChannelSlots;
    }
    static constexpr int MapSlots = 512;
    static constexpr int16_t NoBand = 255;        // any value of 12 or more means none
    static constexpr int16_t BlankRow = 255;      // the row of every slot of a blank record
    static constexpr int16_t NotListed = 300;     // the row of a slot a group leaves out

    // The default filter bank: Bell filters at these frequencies, Q code 16, 0 dB and active.
    static constexpr std::array<uint16_t, Filters> DefaultFrequencies = {250,  25,   50,   100,  200,   400,
                                                                         800,  1600, 3200, 6400, 12800, 4000};
    static constexpr uint8_t DefaultQ = 16;
    static constexpr uint8_t FlatGain = 30;      // (code & 127) / 2 - 15 dB; bit 7 bypasses

    QString Name;
    int16_t Used = 0;                             // -1 used
    int16_t EditorOpen = 0;
    int32_t WindowHandle = 255;
    int32_t EditorHandle = 255;
    // The group parameter block, in the byte codes of an amplifier's input PEQ band.
    uint8_t Mute = 0;                             // 0 every member unmuted, 1 all muted, 2 mixed
    uint8_t EqBypass = 0;                         // 1 the group filters bypassed
    std::array<uint8_t, Filters> FilterType{};
    std::array<uint8_t, Filters> FilterFreqHigh = DefaultBytes(8);
    std::array<uint8_t, Filters> FilterFreqLow = DefaultBytes(0);
    std::array<uint8_t, Filters> FilterQ = Filled(DefaultQ);
    std::array<uint8_t, Filters> FilterGain = Filled(FlatGain);
    uint8_t Gain = 0;                             // level code, 131 = 0 dB
    uint8_t DelayMsHigh = 0;
    uint8_t DelayMsLow = 0;
    uint8_t DelaySamples = 0;                     // 1/96 ms, 0..95
    std::array<int16_t, ChannelSlots> Member{};   // -1 member
    // Place of a member in the group window's list (0 = the group's reference channel).
    std::array<int16_t, ChannelSlots> Row = []{ std::array<int16_t, ChannelSlots> r{}; r.fill(BlankRow); return r; }();
    int16_t PeqCount = 0;                         // group filters in use, 0..12
    // Per group filter, per channel slot: the member input's PEQ band carrying it, NoBand none.
    std::array<std::array<int16_t, MapSlots>, Filters> FilterBandMap = [] {
        std::array<std::array<int16_t, MapSlots>, Filters> map{};
        for (auto& row : map)
            row.fill(NoBand);
        return map;
    }();
    std::array<int16_t, ChannelSlots> SyncFlag{};  // -1: the member differs from the group
    int16_t MeterTap = 2;                         // tap 0..2 of the member meters

    // A blank group. Out of line, as Reset: the filled arrays above, made where a record is
    // declared, cost the optimiser most of a minute in every file that declares one.
    GroupRecord();

    // Back to the blank group, out of line: an assignment from GroupRecord{} is expanded
    // field by field at every place it is written and costs seconds of compile time each.
    void Reset();
    // The default parameter block: unmuted, EQ on, the default filter bank, gain code 0, no delay.
    void SetDefaultParams();

    bool IsMember(int slot) const { return slot >= 0 && slot < ChannelSlots && Member[size_t(slot)] != 0; }
    // A member shown in the group window's list.
    bool Listed(int slot) const { return IsMember(slot) && Row[size_t(slot)] >= 0 && Row[size_t(slot)] <= 255; }
    // The member's band of group filter k, or -1 when the filter has none on it.
    int BandOf(int slot, int k) const
    {
        const int16_t b = FilterBandMap[size_t(k)][size_t(slot)];
        return b >= 0 && b < Filters ? b : -1;
    }
    int DelaySteps() const { return (DelayMsHigh * 256 + DelayMsLow) * 96 + DelaySamples; }

private:
    static constexpr std::array<uint8_t, Filters> Filled(uint8_t v)
    {
        std::array<uint8_t, Filters> a{};
        for (auto& x : a)
            x = v;
        return a;
    }
    static constexpr std::array<uint8_t, Filters> DefaultBytes(int shift)
    {
        std::array<uint8_t, Filters> a{};
        for (int k = 0; k < Filters; ++k)
            a[size_t(k)] = uint8_t((DefaultFrequencies[size_t(k)] >> shift) & 0xFF);
        return a;
    }
};

namespace ModGroup {

constexpr int GroupCount = 16;
constexpr int32_t NoWindow = 255;
constexpr int MaxOpenEditors = 5;
// An input's own delay and its group delay together stay within 300 ms and 95 steps of 1/96 ms.
constexpr int MaxTotalDelay = 28895;

// Defined in ModGroup.cpp: its initialiser is too large to repeat in every file that reads it.
extern std::array<GroupRecord, GroupCount> Groups;
// -1: the member is held (its device had the channel's group bit when it was connected); a held
// member of an on-line device takes no group edits and keeps its group fields when freed.
inline std::array<int16_t, GroupRecord::ChannelSlots> GroupMemberLock{};
// -1: the member is out of step; group edits and the connect-time synchronisation skip it.
inline std::array<int16_t, GroupRecord::ChannelSlots> GroupOutOfStep{};
// Member s (a channel slot) held or freed; marked out of step or back in step.
void HoldMember(int s, bool held);
void MarkOutOfStep(int s, bool outOfStep);
// Last place of each group window (twips); stored after its record in the session files.
inline std::array<float, GroupCount> GroupWindowTop{};
inline std::array<float, GroupCount> GroupWindowLeft{};
// Group g's window was moved to (top, left), in twips.
void KeepGroupWindowPlace(int16_t g, float top, float left);
// A project restores group g: its record and its window's last place.
void TakeGroup(int16_t g, GroupRecord&& record, float top, float left);

// Three words of the group reset and group removal dialogs: 1 resets the PEQ bands (word 0),
// the gain offset (word 1), the delay offset (word 2) of a member input.
inline std::array<int16_t, 3> GroupResetOptions{};

// Group parts to take off an input whose amplifier was off-line when its group was removed or
// reset: the amplifier keeps them until it is written, and its memory is read back on connect.
// Sent by SendPendingClears when the device connects again.
enum PendingPart : uint8_t { PendingPeq = 1, PendingGain = 2, PendingDelay = 4, PendingMarks = 8 };
inline std::array<uint8_t, GroupRecord::ChannelSlots> PendingClears{};

// The group being handled by the group editor procedures and the group window procedures.
inline int16_t CurrentEditorGroup = 0;
inline int16_t CurrentGroupWindow = 0;
// An event of group g's editor / group g's window is being handled: g becomes the current one.
void EditorEventFrom(int16_t g);
void WindowEventFrom(int16_t g);

// ---- The group table --------------------------------------------------------------------

// The 16 records blank (the main window's load, project open and new project); the member
// lock stays as it is.
void InitGroups();
// Frees one group: its editor closed, and each member not held has its band mask and group bit
// cleared on its amplifier (kept pending for an off-line one). The group's values stay in the
// record for the next group made in it.
void DeleteGroup(int16_t group);
// Every member of a used group gets all group parts taken off (a project is opened or a new one
// started), or the parts chosen in GroupResetOptions (the user removes the group).
void ResetGrpFrmPrj(int16_t group);
void ResetMembersOnRemove(int16_t group);
// Sends the group parts kept pending for the device's inputs; called when its memory has been
// read on connect, before its members are marked.
void SendPendingClears(int16_t device);

// The group of a window or editor handle; -1 when no record has it.
int16_t GroupOfWindow(int32_t handle);
int16_t GroupOfEditor(int32_t handle);
// Whether the device of a channel slot is on-line.
bool DeviceOnline(int slot);

// ---- The group windows (procedures of the group window and the tool bar) ---------------------

// The add-group dialog (modal), from the tool bar.
void AddGroup();
// Every used group's window at its kept place (start-up and project open).
void OpenGroupWindows();
void CloseGroupWindow(int16_t group);
void CloseGroupEditor(int16_t group);
// The windows of the groups that hold one of the device's channels, or of every used group,
// enabled or disabled.
void EnableDeviceGroups(int16_t device, bool enabled);
void EnableAllGroups(bool enabled);
// The device's name, and its interface and address, in every member row that shows it.
void ShowNameInGroups(int16_t device);
void ShowDeviceLabels(int16_t device);
// The group window's "Yes" / "No" synchronisation status of one member, and its member list.
void RefreshStatusSyncSingleDevice(int16_t group, int16_t channelSlot);
void RefreshListFrmGroup(int16_t group);
// LabelChnSync of a member in the group's window.
void ShowChnSync(int group, int channelSlot, const QString& caption, uint32_t colour);
// FrmGroup.GestVuMeterGroup: the member meter of input c of the device whose first channel slot
// is firstSlot.
void GestVuMeterGroup(int group, int firstSlot, int c, int16_t level, int clip, int limit);

// Every group blank, the marks and places cleared.
void Reset();

} // namespace ModGroup
