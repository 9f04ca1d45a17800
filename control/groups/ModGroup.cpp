#include "control/groups/ModGroup.h"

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

std::array<GroupRecord, GroupCount> Groups{};

void Reset()
{
    for (GroupRecord& group : Groups)
        group.Reset();
    GroupMemberLock.fill(0);
    GroupOutOfStep.fill(0);
    GroupWindowTop.fill(0);
    GroupWindowLeft.fill(0);
    Views = ViewHooks{};
}

} // namespace ModGroup

QTA_MODULE_RESET(ModGroup);
