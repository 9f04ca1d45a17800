// What the device windows, the tool bar and the shutdown do to the channel groups: whether a
// device's channel is a member of a used group, releasing a device's memberships when it is
// disconnected, clearing every member's group bit in its amplifier at the end, and holding the
// used flags aside while windows are reopened. A channel slot is (device - 1) x 8 + input.
#pragma once

#include "control/groups/ModGroup.h"
#include <array>
#include <cstdint>

namespace ModGroupMarks {

using UsedFlags = std::array<int16_t, ModGroup::GroupCount>;

bool ChannelInUsedGroup(int channelSlot);

// Clears input c's bit of the device's grouped-channels byte in its image and writes the byte to
// the amplifier (nothing is sent to an off-line one); the write's 0 / -1.
int16_t ClearGroupBit(int16_t device, int c);

// Disconnecting a device: each of its member channels in a used group loses its hold, or, when it
// had none, its group bit; every group that had one of them rebuilds its window's list.
void ReleaseDeviceGroups(int16_t device);

// The end of a session: every member of every used group gets its group bit cleared, once per
// group it belongs to.
void ClearAllGroupMarks();

// The used flags of the 16 groups, cleared while device windows are reopened, and put back.
UsedFlags HoldUsedFlags();
void RestoreUsedFlags(const UsedFlags& flags);

} // namespace ModGroupMarks
