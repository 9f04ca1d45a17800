#include "control/groups/ModGroup.h"

#include "control/app/Placeholders.h"
#include "platform/ModuleState.h"

void GroupRecord::Reset()
{
    Name.clear();
    Used = 0;
    EditorOpen = 0;
    WindowHandle = 255;
    EditorHandle = 255;
    for (auto* bytes : {&FilterType, &FilterFreqHigh, &FilterFreqLow, &FilterQ, &FilterGain})
        bytes->fill(0);
    EqBypass = Gain = DelayMsHigh = DelayMsLow = DelaySamples = 0;
    Member.fill(0);
    PeqCount = 0;
    for (auto& row : FilterBandMap)
        row.fill(NoBand);
    SyncFlag.fill(0);
    MeterTap = 0;
}

namespace ModGroup {

using Placeholders::Id;
using Placeholders::Reached;

std::array<GroupRecord, GroupCount> Groups{};

void InitGroups()
{
    Reached(Id::InitGroups);
    for (GroupRecord& group : Groups)
        group.Reset();
    GroupMemberLock.fill(0);
    GroupOutOfStep.fill(0);
}

void DeleteGroup(int16_t group)
{
    Reached(Id::DeleteGroup, {group});
    if (group >= 0 && group < GroupCount)
        Groups[size_t(group)].Reset();
}

void AddGroup() { Reached(Id::AddGroup); }
void OpenGroupWindows() { Reached(Id::OpenGroupWindows); }
void CloseGroupWindow(int16_t group) { Reached(Id::CloseGroupWindow, {group}); }
void CloseGroupEditor(int16_t group) { Reached(Id::CloseGroupEditor, {group}); }
void ResetGrpFrmPrj(int16_t group) { Reached(Id::ResetGrpFrmPrj, {group}); }
void EnableDeviceGroups(int16_t device, bool enabled) { Reached(Id::EnableDeviceGroups, {device, enabled ? 1 : 0}); }
void EnableAllGroups(bool enabled) { Reached(Id::EnableAllGroups, {enabled ? 1 : 0}); }
void ShowNameInGroups(int16_t device) { Reached(Id::ShowNameInGroups, {device}); }
void ShowDeviceLabels(int16_t device) { Reached(Id::ShowGroupDeviceLabels, {device}); }

void RefreshStatusSyncSingleDevice(int16_t group, int16_t channelSlot)
{
    Reached(Id::RefreshStatusSyncSingleDevice, {group, channelSlot});
}

void RefreshListFrmGroup(int16_t group) { Reached(Id::RefreshListFrmGroup, {group}); }

void ShowChnSync(int group, int channelSlot, const QString& caption, uint32_t colour)
{
    Reached(Id::ShowChnSync, {group, channelSlot, int(colour)}, caption);
}

void GestVuMeterGroup(int group, int firstSlot, int c, int16_t level, int clip, int limit)
{
    Reached(Id::GestVuMeterGroup, {group, firstSlot, c, level, clip, limit});
}

void Reset()
{
    for (GroupRecord& group : Groups)
        group.Reset();
    GroupMemberLock.fill(0);
    GroupOutOfStep.fill(0);
    GroupWindowTop.fill(0);
    GroupWindowLeft.fill(0);
    GroupResetOptions.fill(0);
}

} // namespace ModGroup

QTA_MODULE_RESET(ModGroup);
