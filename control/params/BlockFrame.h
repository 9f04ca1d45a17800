// The steps every block family shares: sending one command and keeping its result, the
// write-block transfer, the channel counts of a device, and the walk over the channels linked
// to an edited channel (written once here, used by every Linked procedure).
#pragma once

#include "amp/BlockCommands.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace BlockFrame {

// One device transaction; its result (0 / -1).
int16_t Send(int16_t device, uint8_t code, uint8_t p1 = 0, uint8_t p2 = 0, uint8_t p3 = 0, uint8_t p4 = 0,
             uint8_t p5 = 0, uint8_t p6 = 0, uint8_t p7 = 0, uint8_t p8 = 0);
// A block command of the table for channel 0..15, its payload built from the device's
// parameter image (the compressor's through TxDataBuffer).
int16_t SendBlock(int16_t device, const BlockCommands::Command& command, int channel,
                  const BlockCommands::Options& options = {});
// Command 21: `length` bytes to the amplifier's memory at `address` (parameter byte n is at
// n + 192). The bytes are copied into TxDataBuffer first.
int16_t WriteBlock(int16_t device, int address, const uint8_t* data, int length);
// A run of parameter image bytes written at their own device address.
int16_t WriteParamRange(int16_t device, int firstOffset, int length);
// The fields first to last of the layout (in its order), in the amplifier's order, written with
// one block write at their device address.
int16_t WriteParamFields(int16_t device, ParamField first, ParamField last);

// Channel codes 8..15 are the outputs (0..7 the inputs).
constexpr bool IsOutput(int code) { return code >= 8 && code <= 15; }

// Channels of each side of the device's model (2, 4 or 8; 0 for an unknown model).
int InputCount(int16_t device);
int OutputCount(int16_t device);
int SideCount(int16_t device, int side);   // side 0 inputs, 1 outputs

// The channels (index within the side) that an edit of channel e is repeated on: its partner
// e xor 1 for link word 2, every other member of the side's link group in ascending order for
// link word 1, none otherwise or when e is outside the model's channels.
int LinkTargets(int16_t device, int side, int e, int (&targets)[8]);

// Repeats an edit on every linked channel: apply(k) stores, redraws and sends for target k.
// Every target is stored even after a failed send; ModRxTx::FailedCommandCount tells whether
// any command of the edit did not go through.
void ForEachLinked(int16_t device, int side, int e, const std::function<void(int k)>& apply);

// Sync steps: the side of a code a Sync procedure accepts (0 for inputs of the model, 1 for
// outputs 8..15, -1 for anything else), and the compare-and-take of reported bytes or a bit.
int SyncSide(int16_t device, int code);
// Copies the compare copy's bytes at the offsets into the image when any of them differs;
// true when something changed.
bool TakeChanged(int16_t device, std::initializer_list<int> offsets);
bool TakeChangedBit(int16_t device, int offset, int bit);

// Channel groups: a group in use, its editor open, input c of the device one of its members.
bool GroupInUse(int group);
bool GroupEditorOpen(int group);
bool GroupMember(int group, int16_t device, int input);

// Resolves a channel code: 0..15 stay, `pageCode` becomes the device's edited channel, any
// other code gives -1.
int ResolveCode(int16_t device, int code, int pageCode = 16);

} // namespace BlockFrame

namespace BlockFrame {

// The page the channel window shows for the device and the channel of its channel page.
int16_t Page(int16_t device);
int16_t Edited(int16_t device);
// Twips of a computed position, rounded to a whole number.
int Twips(double value);

inline int Bit(uint8_t byte, int n) { return (byte >> n) & 1; }
// Sets bit n when v is 1 and clears it for any other value.
inline void SetBit(uint8_t& byte, int n, int v)
{
    byte = uint8_t(v == 1 ? (byte | (1u << n)) : (byte & ~(1u << n)));
}

} // namespace BlockFrame
