/*
 * Copies one slot's entries out of the program's global per-slot arrays into a heap block, and
 * later writes them back over whatever those arrays then hold. The constructor takes the copy.
 * PutBack first compares the live data with it, then stores every part, and lets the comparison
 * decide which derived curves and windows are brought up to date. Group marks lie in arrays
 * indexed by channel slot rather than device slot, so they are gathered and restored input by
 * input.
 */
#include "control/device/DeviceRecordCopy.h"

#include "control/channel_window/ChannelEditor.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/groups/ModGroup.h"
#include "control/response/ModGraph.h"
#include "control/speakers/ModCalibrate.h"

#include <array>

namespace {

constexpr int InputsPerDevice = GroupRecord::InputsPerDevice;

// The group marks of a device's inputs (channel slots (slot - 1) x 8 + input).
struct GroupMarks {
    std::array<int16_t, InputsPerDevice> held{};
    std::array<int16_t, InputsPerDevice> outOfStep{};
    std::array<uint8_t, InputsPerDevice> pendingClears{};
    // Indexed by group first, then by input of this device.
    std::array<std::array<int16_t, InputsPerDevice>, ModGroup::GroupCount> syncFlags{};

    // Memberwise comparison, so PutBack sees a change in any single mark.
    bool operator==(const GroupMarks&) const = default;
};

bool HasInputSlots(int16_t slot) { return GroupRecord::HasChannelSlots(slot); }
int FirstInputSlot(int16_t slot) { return GroupRecord::ChannelSlot(slot, 0); }

// A slot without channel slots yields all zeros, which compare equal later and so cause no group
// refresh.
GroupMarks MarksOf(int16_t slot)
{
    GroupMarks marks;
    for (int c = 0; HasInputSlots(slot) && c < InputsPerDevice; ++c) {
        const auto s = size_t(FirstInputSlot(slot) + c);
        marks.held[size_t(c)] = ModGroup::GroupMemberLock[s];
        marks.outOfStep[size_t(c)] = ModGroup::GroupOutOfStep[s];
        marks.pendingClears[size_t(c)] = ModGroup::PendingClears[s];
        for (int g = 0; g < ModGroup::GroupCount; ++g)
            marks.syncFlags[size_t(g)][size_t(c)] = ModGroup::Groups[size_t(g)].SyncFlag[s];
    }
    return marks;
}

// The pending clears and sync flags are assigned after the two calls, so the kept values stand
// whatever those calls do to them.
void PutBackMarks(int16_t slot, const GroupMarks& marks)
{
    for (int c = 0; HasInputSlots(slot) && c < InputsPerDevice; ++c) {
        const int s = FirstInputSlot(slot) + c;
        ModGroup::HoldMember(s, marks.held[size_t(c)] != 0);
        ModGroup::MarkOutOfStep(s, marks.outOfStep[size_t(c)] != 0);
        ModGroup::PendingClears[size_t(s)] = marks.pendingClears[size_t(c)];
        for (int g = 0; g < ModGroup::GroupCount; ++g)
            ModGroup::Groups[size_t(g)].SyncFlag[size_t(s)] = marks.syncFlags[size_t(g)][size_t(c)];
    }
}

// The group windows show the sync state of their members: those on this device again.
void RefreshGroupWindows(int16_t slot)
{
    for (int16_t g = 0; g < ModGroup::GroupCount; ++g) {
        const GroupRecord& group = ModGroup::Groups[size_t(g)];
        if (group.Used == 0)
            continue;
        bool member = false;
        for (int s = FirstInputSlot(slot); HasInputSlots(slot) && s < FirstInputSlot(slot) + InputsPerDevice; ++s) {
            if (!group.IsMember(s))
                continue;
            member = true;
            ModGroup::RefreshStatusSyncSingleDevice(g, int16_t(s));
        }
        // Once per group, after its members' states are refreshed, and only for groups with a
        // member on this device.
        if (member)
            ModGroup::RefreshListFrmGroup(g);
    }
}

bool SameLibrary(const ModCalibrate::SpeakerLibrary& a, const ModCalibrate::SpeakerLibrary& b)
{
    return a.Records == b.Records && a.Names == b.Names && a.Delays == b.Delays && a.Calibrations == b.Calibrations;
}

} // namespace

struct DeviceRecordCopy::Parts {
    int16_t slot = 0;
    ModVar::InfoImage info{};
    ModVar::ParamImage params{};
    DeviceStateRecord state;
    // Must keep the element type and size of a StoredProgramRecords entry, or the assignments both
    // ways no longer compile.
    std::array<std::array<uint8_t, 8>, 50> programSpeakers{};
    ModCalibrate::SpeakerLibrary library;
    GroupMarks marks;
};

DeviceRecordCopy::DeviceRecordCopy(int16_t slot)
{
    auto parts = std::make_unique<Parts>();
    parts->slot = slot;
    // An invalid slot leaves the parts at their defaults; PutBack makes the same check and then
    // does nothing.
    if (ModVar::ValidSlot(slot)) {
        const auto s = size_t(slot);
        parts->info = ModVar::InfoImages[s];
        parts->params = ModVar::ParamImages[s];
        parts->state = ModVar::DeviceStates[s];
        parts->programSpeakers = ModVar::StoredProgramRecords[s];
        parts->library = ModCalibrate::Libraries[s];
        parts->marks = MarksOf(slot);
    }
    parts_ = std::move(parts);
}

// Defined here, where Parts is complete: unique_ptr cannot delete an incomplete type.
DeviceRecordCopy::~DeviceRecordCopy() = default;

void DeviceRecordCopy::PutBack() const
{
    const Parts& kept = *parts_;
    const int16_t slot = kept.slot;
    if (!ModVar::ValidSlot(slot))
        return;
    const auto s = size_t(slot);
    // The FIR responses follow the taps and the parameter block's FIR switches, the channel
    // totals everything in both blocks.
    const bool images = ModVar::InfoImages[s] != kept.info || ModVar::ParamImages[s] != kept.params
                        || ModVar::DeviceStates[s].FirTaps != kept.state.FirTaps;
    // All three comparisons must run before the stores below, after which live data and copy would
    // no longer differ.
    const bool library = !SameLibrary(ModCalibrate::Libraries[s], kept.library);
    const bool marks = MarksOf(slot) != kept.marks;

    ModVar::StoreInfoImage(slot, kept.info);
    ModVar::StoreParamImage(slot, kept.params);
    ModVar::StoreDeviceState(slot, kept.state);
    ModVar::StoredProgramRecords[s] = kept.programSpeakers;
    ModCalibrate::Libraries[s] = kept.library;
    PutBackMarks(slot, kept.marks);

    if (images) {
        // Runs after the stores, so the responses come from the restored taps and parameters.
        // Inputs are FIR channels from 0, outputs start at 8: output 2 is channel 10.
        for (int16_t c = 0; c < ModDevice::InputCount(slot); ++c)
            ModVar::UpdateFirResponse(slot, c);
        for (int16_t o = 0; o < ModDevice::OutputCount(slot); ++o)
            ModVar::UpdateFirResponse(slot, int16_t(8 + o));
        ModGraph::UpdateChannelCurves({slot});
    }
    if (marks)
        RefreshGroupWindows(slot);
    // EditorOpen is -1 while the channel window is open. A changed library alone refreshes that
    // window without recomputing curves; changed marks alone do not touch it.
    if ((images || library) && ModVar::DeviceConn[s].EditorOpen == -1)
        ChannelEditor::InitGUIRefresh(slot);
}
