// What the amplifier keeps of its own when a block from elsewhere replaces it (a backup's, the
// program's images at a connect, another program at a recall or a file load), named once by the
// block layouts' fields. Whole fields lie at the same bytes in block and image order, so the
// sets copy either.
#pragma once

#include "amp/InfoBlockLayout.h"
#include "amp/ParamBlockLayout.h"

#include <cstdint>
#include <span>

namespace KeptFields {

using I = InfoField;

// The network settings: address mode, IP address, subnet mask, gateway.
inline constexpr InfoField Network[] = {I::LanMode, I::IpAddress, I::SubnetMask, I::Gateway};

// A restore of a backup's system data: the amplifier keeps its identity, network settings,
// program number and passwords ...
inline constexpr InfoField RestoreKeeps[] = {I::HeaderByte, I::FirmwareVersion, I::ReservedA, I::LanMode,
                                             I::IpAddress, I::SubnetMask, I::Gateway, I::CurrentProgram,
                                             I::AdminPassword, I::UserPassword, I::GuiLock, I::DeviceByte57,
                                             I::SourceOption, I::SpareCode, I::ParamMapVersion};
// ... and its function locks, which only the administrator may lift.
inline constexpr InfoField RestoreKeepsLocks[] = {I::DeviceLockBits};
// A clone keeps the target's identity, program number, audio board and spare code; its network
// settings are sent apart (Network).
inline constexpr InfoField CloneKeeps[] = {I::HeaderByte, I::FirmwareVersion, I::ReservedA, I::CurrentProgram,
                                           I::SourceOption, I::SpareCode, I::ParamMapVersion};
// A restored or cloned amplifier starts without channel groups.
inline constexpr InfoField RestoreClears[] = {I::GroupMembership, I::GroupedChannels};

// A connect that loads the program's settings into the amplifier merges these fields of the
// program's image into the amplifier's information block ...
inline constexpr InfoField ConnectMerges[] = {
    I::DeviceName,      I::RecallMode,       I::DeviceByte57,     I::NoiseGenEnable,    I::NoiseGenType,
    I::NoiseGenLevel,   I::AutoswitchEnable, I::SourcePriority,   I::ExtPotEnable,      I::DeviceByte88,
    I::ExtPotAssign,    I::MasterMute,       I::Standby,          I::GroupGain,         I::GroupDelayMsHigh,
    I::GroupDelayMsLow, I::GroupDelaySamples, I::GroupMembership, I::GroupedChannels,   I::ParamMapVersion};
// ... and, for the administrator, its locks.
inline constexpr InfoField ConnectMergesLocks[] = {I::DeviceLockBits, I::GuiLock, I::PanelLock};

// Copies the fields from one information image (or block) to another.
void Copy(std::span<const InfoField> fields, const uint8_t* from, uint8_t* to);
// Sets every byte of the fields to 0.
void Clear(std::span<const InfoField> fields, uint8_t* image);

// A recall (or a program loaded from a file) keeps the live program's fields whose bit is set
// in the recall mode (information field RecallMode). Per-channel fields are kept for the
// model's channels only. Bit 3 (come up muted) keeps no field: it sets the master mute.
enum class Entries : uint8_t { All, Inputs, Outputs };
struct RecallKept {
    int bit;
    ParamField field;
    Entries entries;
};
inline constexpr RecallKept RecallKeeps[] = {
    {0, ParamField::InputMuteBits, Entries::All},  {1, ParamField::InputSource, Entries::Inputs},
    {2, ParamField::OutputMuteBits, Entries::All}, {4, ParamField::InputLinks, Entries::All},
    {4, ParamField::OutputLinks, Entries::All},    {5, ParamField::AmpGain, Entries::All},
    {6, ParamField::SpeakerDrive, Entries::All},   {6, ParamField::SpeakerIndex, Entries::Outputs},
    {7, ParamField::BridgeBits, Entries::All},
};
constexpr int RecallMutedBit = 3;
constexpr int RecallSpeakersBit = 6;

// Copies what the recall mode keeps from one parameter image to another (image order).
void KeepRecalled(uint8_t recallMode, const uint8_t* from, uint8_t* to, int inputs, int outputs);

} // namespace KeptFields
