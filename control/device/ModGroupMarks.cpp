/*
 * Reads the group records to find which device channels belong to used groups, and clears the
 * matching group bits in the amplifiers. Releasing a device or ending a session leaves the
 * membership records themselves unchanged. The used flags can also be set aside and put back, and
 * while they are held every function here sees no used group.
 */
#include "control/device/ModGroupMarks.h"

#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"

namespace ModGroupMarks {

namespace {

bool Used(const GroupRecord& group) { return group.Used == -1; }

} // namespace

bool ChannelInUsedGroup(int channelSlot)
{
    // An out-of-range slot counts as not grouped.
    if (channelSlot < 0 || channelSlot >= GroupRecord::ChannelSlots)
        return false;
    for (const GroupRecord& group : ModGroup::Groups)
        if (Used(group) && group.Member[size_t(channelSlot)] == -1)
            return true;
    return false;
}

int16_t ClearGroupBit(int16_t device, int c)
{
    uint8_t& grouped = ModVar::InfoByte(device, InfoField::GroupedChannels);
    ModCommon::SetFlagBit(c, 0, 0, 0, 0, grouped);
    // The changed byte is picked up from ValueBytes[3] and stored through the reference into the
    // image, before WriteInfoField writes that field.
    grouped = ModRxTx::ValueBytes[3];
    return ModVar::WriteInfoField(device, InfoField::GroupedChannels);
}

void ReleaseDeviceGroups(int16_t device)
{
    if (device < 1 || device > 32)
        return;
    for (int16_t g = 0; g < ModGroup::GroupCount; ++g) {
        const GroupRecord& group = ModGroup::Groups[size_t(g)];
        if (!Used(group))
            continue;
        bool anyMember = false;
        for (int c = 0; c < GroupRecord::InputsPerDevice; ++c) {
            const int k = GroupRecord::ChannelSlot(device, c);
            if (group.Member[size_t(k)] != -1)
                continue;
            anyMember = true;
            // A locked channel only loses its lock here and keeps its group bit; the bit is
            // cleared when there was no lock.
            if (ModGroup::GroupMemberLock[size_t(k)] == -1)
                ModGroup::GroupMemberLock[size_t(k)] = 0;
            else
                ClearGroupBit(device, c);
        }
        if (anyMember)
            ModGroup::RefreshListFrmGroup(g);
    }
}

void ClearAllGroupMarks()
{
    for (const GroupRecord& group : ModGroup::Groups) {
        if (!Used(group))
            continue;
        for (int k = 0; k < GroupRecord::ChannelSlots; ++k)
            if (group.Member[size_t(k)] == -1)
                ClearGroupBit(GroupRecord::DeviceOfSlot(k), GroupRecord::InputOfSlot(k));
    }
}

// The returned array is the only copy: a second call before RestoreUsedFlags would return all
// zeros.
UsedFlags HoldUsedFlags()
{
    UsedFlags flags{};
    for (int g = 0; g < ModGroup::GroupCount; ++g) {
        flags[size_t(g)] = ModGroup::Groups[size_t(g)].Used;
        ModGroup::Groups[size_t(g)].Used = 0;
    }
    return flags;
}

void RestoreUsedFlags(const UsedFlags& flags)
{
    for (int g = 0; g < ModGroup::GroupCount; ++g)
        ModGroup::Groups[size_t(g)].Used = flags[size_t(g)];
}

} // namespace ModGroupMarks
