/*
 * Keeps the table of channel groups, frees groups and passes window and editor requests on to
 * GroupWindowModel and the editor views. Removal has two stages: a reset takes PEQ, gain and delay
 * off the members, then DeleteGroup clears their marks and the record. The reset must come first,
 * because it needs both Used and the member list, which DeleteGroup wipes. What an off-line
 * amplifier still has to lose is kept as bits in PendingClears, indexed by channel slot, until
 * SendPendingClears takes them up.
 */
#include "control/groups/ModGroup.h"

#include "control/device/ModDevice.h"
#include "control/device/ModGroupMarks.h"
#include "control/device/ModRxTx.h"
#include "control/device/SendScope.h"
#include "control/device/ModVar.h"
#include "control/groups/GroupWindowModel.h"
#include "control/groups/ModEditGroup.h"
#include "control/params/ModFunc.h"
#include "platform/ModuleState.h"

#include <algorithm>

GroupRecord::GroupRecord() = default;

void GroupRecord::SetDefaultParams()
{
    Mute = 0;
    EqBypass = 0;
    for (int k = 0; k < Filters; ++k) {
        FilterType[size_t(k)] = 0;
        // The frequency is split into two bytes: 400 Hz is stored as high 1 and low 144, since 1 x
        // 256 + 144 = 400.
        FilterFreqHigh[size_t(k)] = uint8_t(DefaultFrequencies[size_t(k)] >> 8);
        FilterFreqLow[size_t(k)] = uint8_t(DefaultFrequencies[size_t(k)] & 0xFF);
        FilterQ[size_t(k)] = DefaultQ;
        FilterGain[size_t(k)] = FlatGain;
    }
    Gain = 0;
    DelayMsHigh = DelayMsLow = DelaySamples = 0;
}

void GroupRecord::Reset()
{
    Name.clear();
    Used = 0;
    EditorOpen = 0;
    WindowHandle = 255;
    EditorHandle = 255;
    SetDefaultParams();
    Member.fill(0);
    // Listed accepts row 255, so on a blank record it is the cleared Member array that keeps a
    // slot out of the list.
    Row.fill(BlankRow);
    PeqCount = 0;
    for (auto& row : FilterBandMap)
        row.fill(NoBand);
    SyncFlag.fill(0);
    MeterTap = 2;
}

namespace ModGroup {

std::array<GroupRecord, GroupCount> Groups{};

namespace {

bool ValidGroup(int group) { return group >= 0 && group < GroupCount; }

void RedrawChannelPage(int16_t device)
{
    // The scope object needs a name: an unnamed temporary would be destroyed before the page is
    // redrawn.
    const ModRxTx::SendScope quiet;
    ModFunc::ShowChannelPage(device);
}

// The input's group band mask and group bit cleared on its amplifier.
void ClearMemberMarks(int16_t device, int channel)
{
    // Both bytes are zeroed in the device's image before WriteInfoField is called for the field.
    ModVar::InfoByte(device, InfoField::GroupMembership, channel, 0) = 0;
    ModVar::InfoByte(device, InfoField::GroupMembership, channel, 1) = 0;
    ModVar::WriteInfoField(device, InfoField::GroupMembership, channel);
    ModGroupMarks::ClearGroupBit(device, channel);
    if (ModDevice::ChannelPageShows(device, channel))
        RedrawChannelPage(device);
}

uint8_t ChosenParts()
{
    uint8_t parts = 0;
    if (GroupResetOptions[0] == 1)
        parts |= PendingPeq;
    if (GroupResetOptions[1] == 1)
        parts |= PendingGain;
    if (GroupResetOptions[2] == 1)
        parts |= PendingDelay;
    return parts;
}

// Takes the parts off every member of a used group (all of them, or those chosen in the removal
// dialog); an off-line member keeps them pending.
void ResetMembers(int16_t group, uint8_t parts, bool allParts)
{
    // With no part chosen in the dialog, parts is 0 and the members are left as they are.
    if (!ValidGroup(group) || Groups[size_t(group)].Used == 0 || parts == 0)
        return;
    const GroupRecord& record = Groups[size_t(group)];
    for (int16_t d = 1; d <= 32; ++d) {
        // Input 8 of device 1 would give slot 8, which is input 0 of device 2; the limit keeps the
        // loop within the device's own slots.
        const int inputs = std::min<int>(ModDevice::InputCount(d), GroupRecord::InputsPerDevice);
        for (int16_t c = 0; c < inputs; ++c) {
            const int slot = GroupRecord::ChannelSlot(d, c);
            if (!record.IsMember(slot))
                continue;
            // The bits are added to those an earlier removal may have left. The reset call below
            // is made for off-line members too.
            if (!DeviceOnline(slot))
                PendingClears[size_t(slot)] |= parts;
            // Copies are passed, so the calls cannot change the loop counters.
            int16_t device = d, input = c;
            if (allParts)
                ModFunc::ResetInputGroupPartAll(device, input);
            else
                ModFunc::ResetInputGroupPart(device, input);
        }
    }
}

// A slot that belongs to a used group now: its group brings it in step itself.
bool InUsedGroup(int slot)
{
    // Membership alone is not enough: CloseGroupWindow clears Used but leaves the Member array
    // filled.
    return std::any_of(Groups.begin(), Groups.end(), [slot](const GroupRecord& g) { return g.Used != 0 && g.IsMember(slot); });
}

} // namespace

bool DeviceOnline(int slot)
{
    // Slot 17 belongs to device 3 (17 / 8 + 1); slot 256 would give device 33 and is reported as
    // off-line.
    const int16_t d = GroupRecord::DeviceOfSlot(slot);
    return d >= 1 && d <= 32 && ModVar::DeviceConn[size_t(d)].OnLine != 0;
}

int16_t GroupOfWindow(int32_t handle)
{
    for (int16_t g = 0; g < GroupCount; ++g)
        if (handle != NoWindow && Groups[size_t(g)].WindowHandle == handle)
            return g;
    return -1;
}

int16_t GroupOfEditor(int32_t handle)
{
    for (int16_t g = 0; g < GroupCount; ++g)
        if (handle != NoWindow && Groups[size_t(g)].Used != 0 && Groups[size_t(g)].EditorHandle == handle)
            return g;
    return -1;
}

void InitGroups()
{
    // PendingClears is left alone, so parts still owed to off-line amplifiers survive a change of
    // project.
    for (GroupRecord& group : Groups)
        group.Reset();
    GroupOutOfStep.fill(0);
}

void DeleteGroup(int16_t group)
{
    if (!ValidGroup(group))
        return;
    GroupRecord& record = Groups[size_t(group)];
    if (record.Used != 0 && record.EditorOpen != 0)
        CloseGroupEditor(group);
    for (int slot = 0; slot < GroupRecord::ChannelSlots; ++slot) {
        // A held member keeps its marks on the amplifier, and nothing is made pending for it.
        if (!record.IsMember(slot) || GroupMemberLock[size_t(slot)] != 0)
            continue;
        if (!DeviceOnline(slot))
            PendingClears[size_t(slot)] |= PendingMarks;
        ClearMemberMarks(GroupRecord::DeviceOfSlot(slot), GroupRecord::InputOfSlot(slot));
    }
    // Cleared after the loop, which reads the membership to find the marks to remove.
    record.Member.fill(0);
    record.PeqCount = 0;
    record.Used = 0;
    record.WindowHandle = NoWindow;
    record.Name.clear();
    record.Row.fill(GroupRecord::NotListed);
    for (auto& row : record.FilterBandMap)
        row.fill(GroupRecord::NoBand);
}

// Passes all three part bits, 1 + 2 + 4 = 7, whatever the dialog options say; the group marks are
// left to DeleteGroup.
void ResetGrpFrmPrj(int16_t group) { ResetMembers(group, PendingPeq | PendingGain | PendingDelay, true); }

void ResetMembersOnRemove(int16_t group) { ResetMembers(group, ChosenParts(), false); }

void SendPendingClears(int16_t device)
{
    if (device < 1 || device > 32)
        return;
    for (int c = 0; c < GroupRecord::InputsPerDevice; ++c) {
        const int slot = GroupRecord::ChannelSlot(device, c);
        const uint8_t parts = PendingClears[size_t(slot)];
        // The bits are dropped even when the slot is skipped below: an input that has joined a
        // used group must not have the new group's values taken off by an old removal.
        PendingClears[size_t(slot)] = 0;
        if (parts == 0 || InUsedGroup(slot))
            continue;
        // ResetInputGroupPart is given no parts, so the choice is lent to it through
        // GroupResetOptions and the user's own choice is put back afterwards. Parts 5 (PEQ and
        // delay) becomes {1, 0, 1}.
        const auto saved = GroupResetOptions;
        GroupResetOptions = {int16_t(parts & PendingPeq ? 1 : 0), int16_t(parts & PendingGain ? 1 : 0),
                             int16_t(parts & PendingDelay ? 1 : 0)};
        int16_t d = device, input = int16_t(c);
        ModFunc::ResetInputGroupPart(d, input);
        GroupResetOptions = saved;
        if (parts & PendingMarks)
            ClearMemberMarks(device, c);
    }
}

// ---- The group windows -------------------------------------------------------------------------

void AddGroup() { GroupWindowModel::WindowHost.Call(&GroupWindowModel::Host::ShowAddGroup, int16_t(-1)); }

void OpenGroupWindows()
{
    for (int16_t g = 0; g < GroupCount; ++g) {
        if (Groups[size_t(g)].Used == 0)
            continue;
        GroupWindowModel::ShowWindow(g);
        Groups[size_t(g)].EditorOpen = 0;
        GroupWindowModel::WindowHost.Call(&GroupWindowModel::Host::MoveWindow, g, GroupWindowTop[size_t(g)],
                                          GroupWindowLeft[size_t(g)]);
    }
}

void CloseGroupWindow(int16_t group)
{
    if (!ValidGroup(group))
        return;
    GroupWindowModel::WindowHost.Call(&GroupWindowModel::Host::CloseWindow, group);
    // The members stay in the record. From here on ResetMembers ignores the group, while
    // DeleteGroup would still clear its members' marks.
    Groups[size_t(group)].Used = 0;
    Groups[size_t(group)].WindowHandle = NoWindow;
}

void CloseGroupEditor(int16_t group)
{
    if (!ValidGroup(group))
        return;
    // The handle is still in the record during this call, so GroupOfEditor can find a used group
    // while its editor closes.
    ModEditGroup::EditorWindows.Call(&ModEditGroup::EditorView::CloseEditor, group);
    Groups[size_t(group)].EditorOpen = 0;
    Groups[size_t(group)].EditorHandle = NoWindow;
}

void EnableDeviceGroups(int16_t device, bool enabled)
{
    if (device < 1 || device > 32)
        return;
    for (int16_t g = 0; g < GroupCount; ++g) {
        const GroupRecord& record = Groups[size_t(g)];
        bool member = false;
        // The whole device is scanned first, so a group holding several of its inputs gets a
        // single call.
        for (int c = 0; c < GroupRecord::InputsPerDevice; ++c)
            member |= record.IsMember(GroupRecord::ChannelSlot(device, c));
        if (!member)
            continue;
        GroupWindowModel::WindowHost.Call(&GroupWindowModel::Host::SetWindowEnabled, g, enabled);
        if (record.EditorOpen != 0)
            ModEditGroup::EditorWindows.Call(&ModEditGroup::EditorView::SetEditorEnabled, g, enabled);
    }
}

void EnableAllGroups(bool enabled)
{
    for (int16_t g = 0; g < GroupCount; ++g) {
        if (Groups[size_t(g)].Used == 0)
            continue;
        GroupWindowModel::WindowHost.Call(&GroupWindowModel::Host::SetWindowEnabled, g, enabled);
        if (Groups[size_t(g)].EditorOpen != 0)
            ModEditGroup::EditorWindows.Call(&ModEditGroup::EditorView::SetEditorEnabled, g, enabled);
    }
}

void ShowNameInGroups(int16_t device) { ShowDeviceLabels(device); }

void ShowDeviceLabels(int16_t device)
{
    if (device < 1 || device > 32)
        return;
    for (int16_t g = 0; g < GroupCount; ++g) {
        const GroupRecord& record = Groups[size_t(g)];
        if (record.Used == 0)
            continue;
        for (int c = 0; c < GroupRecord::InputsPerDevice; ++c) {
            // One listed input is enough, because RefreshList takes the whole group; without the
            // break the list would be refreshed again for further inputs.
            if (record.Listed(GroupRecord::ChannelSlot(device, c))) {
                GroupWindowModel::RefreshList(g);
                break;
            }
        }
    }
}

void RefreshStatusSyncSingleDevice(int16_t group, int16_t channelSlot) { GroupWindowModel::RefreshSync(group, channelSlot); }

void RefreshListFrmGroup(int16_t group) { GroupWindowModel::RefreshList(group); }

void ShowChnSync(int group, int channelSlot, const QString& caption, uint32_t colour)
{
    GroupWindowModel::ShowSync(int16_t(group), channelSlot, caption, colour);
}

void GestVuMeterGroup(int group, int firstSlot, int c, int16_t level, int clip, int limit)
{
    // The slot is the device's first slot plus the input: for device 3, 16 + 2 = 18.
    GroupWindowModel::ShowMeter(int16_t(group), firstSlot + c, level, clip != 0, limit != 0);
}

void KeepGroupWindowPlace(int16_t g, float top, float left)
{
    GroupWindowTop[size_t(g)] = top;
    GroupWindowLeft[size_t(g)] = left;
}

void TakeGroup(int16_t g, GroupRecord&& record, float top, float left)
{
    // The index is not checked here, so g must be 0..15. The caller's record is moved from and
    // should not be read afterwards.
    Groups[size_t(g)] = std::move(record);
    KeepGroupWindowPlace(g, top, left);
}

void HoldMember(int s, bool held) { GroupMemberLock[size_t(s)] = held ? -1 : 0; }
void MarkOutOfStep(int s, bool outOfStep) { GroupOutOfStep[size_t(s)] = outOfStep ? -1 : 0; }

void EditorEventFrom(int16_t g) { CurrentEditorGroup = g; }
void WindowEventFrom(int16_t g) { CurrentGroupWindow = g; }

void Reset()
{
    // Unlike InitGroups, this also drops the member locks, the pending clears, the window places
    // and the dialog options.
    for (GroupRecord& group : Groups)
        group.Reset();
    GroupMemberLock.fill(0);
    GroupOutOfStep.fill(0);
    GroupWindowTop.fill(0);
    GroupWindowLeft.fill(0);
    GroupResetOptions.fill(0);
    PendingClears.fill(0);
    CurrentEditorGroup = 0;
    CurrentGroupWindow = 0;
}

} // namespace ModGroup

QTA_MODULE_RESET(ModGroup);
