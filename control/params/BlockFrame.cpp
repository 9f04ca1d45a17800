/*
 * Carries parameter edits from a device's image to the transport and reported bytes back into the
 * image. Outgoing calls end in Send; block data goes into the shared ModRxTx::TxDataBuffer first,
 * so nothing else may fill that buffer between the copy and the Send. The Take functions work the
 * other way, from the compare copy into the image. The channel, link and group lookups answer -1,
 * 0 or false for arguments outside their range.
 */
#include "control/params/BlockFrame.h"

#include "amp/DeviceCommand.h"
#include "amp/DeviceMemoryMap.h"
#include "control/device/ModDevice.h"
#include "control/groups/ModGroup.h"
#include "control/device/ModRxTx.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ParamDeps.h"

#include <algorithm>
#include <cmath>

namespace BlockFrame {

int16_t Send(int16_t device, uint8_t code, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5,
             uint8_t p6, uint8_t p7, uint8_t p8)
{
    return ModRxTx::RxTxCommand(device, code, p1, p2, p3, p4, p5, p6, p7, p8);
}

int16_t SendBlock(int16_t device, const BlockCommands::Command& command, int channel, const BlockCommands::Options& options)
{
    const BlockCommands::Payload p = BlockCommands::Build(command, ParamDeps::ParamImage(device), channel, options);
    // A payload for the data buffer leaves the eight command parameters at 0; any other payload
    // travels in those parameters and leaves the buffer alone.
    if (BlockCommands::CarriesData(command.code)) {
        std::copy(p.begin(), p.end(), ModRxTx::TxDataBuffer.begin());
        return Send(device, command.code);
    }
    return Send(device, command.code, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

int16_t WriteBlock(int16_t device, int address, const uint8_t* data, int length)
{
    length = std::clamp(length, 0, int(ModRxTx::TxDataBuffer.size()));
    std::copy(data, data + length, ModRxTx::TxDataBuffer.begin());
    // Address and length go high byte first: a length of 401 is sent as 1 and 145.
    return Send(device, CmdWriteBlock, uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address), uint8_t(length >> 8),
                uint8_t(length));
}

int16_t WriteParamRange(int16_t device, int firstOffset, int length)
{
    uint8_t data[401];
    length = std::clamp(length, 0, 401);
    for (int k = 0; k < length; ++k)
        data[k] = ParamDeps::P(device, firstOffset + k);
    return WriteBlock(device, firstOffset + DeviceMemoryMap::ParamAddress, data, length);
}

// Converts the whole layout run into a scratch block at device offsets, then sends only the span
// from the start of the first field to the end of the last. The first field must not come after
// the last in the layout, and their offsets must ascend.
int16_t WriteParamFields(int16_t device, ParamField first, ParamField last)
{
    const auto fields = std::span(ParamBlock::Layout).subspan(size_t(first), size_t(last) - size_t(first) + 1);
    ParamBlock::Image block{};
    BlockLayout::ImageToBlock(fields, ParamDeps::ParamImage(device).data(), block.data());
    const int from = fields.front().offset;
    const int to = fields.back().offset + fields.back().size();
    return WriteBlock(device, DeviceMemoryMap::ParamAddress + from, block.data() + from, to - from);
}

int InputCount(int16_t device) { return ParamDeps::InputCountOf(ParamDeps::Model(device)); }
int OutputCount(int16_t device) { return ParamDeps::OutputCountOf(ParamDeps::Model(device)); }
int SideCount(int16_t device, int side) { return side == 0 ? InputCount(device) : OutputCount(device); }

int LinkTargets(int16_t device, int side, int e, int (&targets)[8])
{
    const int n = SideCount(device, side);
    if (e < 0 || e >= n)
        return 0;
    switch (ParamDeps::LinkWord(device, side, e)) {
    case 2:
        // Flipping the lowest bit pairs 0 with 1, 2 with 3 and so on: an edit of 5 goes to 4.
        targets[0] = e ^ 1;
        return 1;
    case 1: {
        // With link words 1, 0, 1, 1 and e = 2 the targets are 0 and 3.
        int count = 0;
        for (int k = 0; k < n; ++k)
            if (k != e && ParamDeps::LinkWord(device, side, k) == 1)
                targets[count++] = k;
        return count;
    }
    default:
        return 0;
    }
}

// The targets are collected before the first apply, so an apply that changes link words does not
// alter the walk.
void ForEachLinked(int16_t device, int side, int e, const std::function<void(int k)>& apply)
{
    int targets[8];
    const int count = LinkTargets(device, side, e, targets);
    for (int i = 0; i < count; ++i)
        apply(targets[i]);
}

int16_t Page(int16_t device) { return ParamDeps::ValidSlot(device) ? ModDevice::EditorPage[size_t(device)] : -1; }
int16_t Edited(int16_t device) { return ParamDeps::ValidSlot(device) ? ModDevice::EditorChannel[size_t(device)] : -1; }
int Twips(double value) { return int(std::lround(value)); }

// Inputs are checked against the model, so with four inputs code 3 gives 0 and code 5 gives -1.
// Outputs are accepted for all of 8 to 15, whatever the model's output count.
int SyncSide(int16_t device, int code)
{
    if (code >= 0 && code < InputCount(device))
        return 0;
    return (code >= 8 && code <= 15) ? 1 : -1;
}

// One differing byte is enough to copy all the offsets, which keeps values made of several bytes
// whole. The compare copy is addressed without a device, so it must hold this device's report at
// the time of the call.
bool TakeChanged(int16_t device, std::initializer_list<int> offsets)
{
    bool changed = false;
    for (int offset : offsets)
        changed = changed || ParamDeps::P(device, offset) != ParamDeps::CP(offset);
    if (changed)
        for (int offset : offsets)
            ParamDeps::P(device, offset) = ParamDeps::CP(offset);
    return changed;
}

bool TakeChangedBit(int16_t device, int offset, int bit)
{
    const int reported = Bit(ParamDeps::CP(offset), bit);
    if (Bit(ParamDeps::P(device, offset), bit) == reported)
        return false;
    // The byte's other bits keep their stored values: 0x05 with 0x0E reported and bit 1 taken
    // becomes 0x07.
    SetBit(ParamDeps::P(device, offset), bit, reported);
    return true;
}

bool GroupInUse(int group) { return group >= 0 && group < ModGroup::GroupCount && ModGroup::Groups[size_t(group)].Used != 0; }

bool GroupEditorOpen(int group)
{
    return group >= 0 && group < ModGroup::GroupCount && ModGroup::Groups[size_t(group)].EditorOpen != 0;
}

bool GroupMember(int group, int16_t device, int input)
{
    const int slot = GroupRecord::ChannelSlot(device, input);
    if (group < 0 || group >= ModGroup::GroupCount || input < 0 || input > 7 || slot < 0 ||
        slot >= GroupRecord::ChannelSlots)
        return false;
    return ModGroup::Groups[size_t(group)].Member[size_t(slot)] != 0;
}

// Codes 0 to 15 are tested first, so a pageCode has to lie outside that range to have an effect.
// The edited channel is checked again before it is returned.
int ResolveCode(int16_t device, int code, int pageCode)
{
    if (code >= 0 && code <= 15)
        return code;
    if (code == pageCode && ParamDeps::ValidSlot(device)) {
        const int e = ModDevice::EditorChannel[size_t(device)];
        return (e >= 0 && e <= 15) ? e : -1;
    }
    return -1;
}

} // namespace BlockFrame
