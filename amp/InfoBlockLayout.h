// The amplifier's 192-byte information block (address 0): name, network settings, passwords,
// lock bits and the device-wide settings outside a program. One table of fields, in block
// order; the codec, the offsets and the factory contents all walk it.
#pragma once

#include "amp/BlockLayout.h"
#include "amp/FactorySecrets.h"

#include <QByteArray>
#include <array>

enum class InfoField : uint8_t {
    HeaderByte, FirmwareVersion, DeviceName, ReservedA, LanMode, IpAddress, SubnetMask, Gateway,
    CurrentProgram, AdminPassword, SessionByte, DeviceLockBits, UserPassword, GuiLock, PanelLock,
    RecallMode, DeviceByte57, NoiseGenEnable, NoiseGenType, NoiseGenLevel, SourceOption,
    AutoswitchEnable, SourcePriority, ExtPotEnable, DeviceByte88, ExtPotAssign, MasterMute, Standby,
    GroupGain, GroupDelayMsHigh, GroupDelayMsLow, GroupDelaySamples, GroupMembership,
    GroupedChannels, AutoswitchGain, CalibrationMode, BoostOff, BoostAmount, BoostApplied,
    SystemFlags, DeviceByte177, DeviceByte178, DeviceByte179, SpareCode, ParamMapVersion,
    BoostFrequency, DeviceBytes189,
    Count
};

namespace InfoBlock {

constexpr int Size = 192;
constexpr int FieldCount = int(InfoField::Count);
// One device's copy of the block, in block order.
using Image = std::array<uint8_t, Size>;

// offset, entries, bytes per entry, factory byte
inline constexpr std::array<BlockField, FieldCount> Layout{{
    {"HeaderByte", 0, 1, 1, 0},
    {"FirmwareVersion", 1, 1, 2, 0},
    {"DeviceName", 3, 1, 16, ' '},
    {"ReservedA", 19, 1, 6, 0},
    {"LanMode", 25, 1, 1, 0},
    {"IpAddress", 26, 1, 4, 0},
    {"SubnetMask", 30, 1, 4, 0},
    {"Gateway", 34, 1, 4, 0},
    {"CurrentProgram", 38, 1, 1, 0},
    {"AdminPassword", 39, 1, 6, 0},
    {"SessionByte", 45, 1, 1, 0},
    {"DeviceLockBits", 46, 1, 2, 0},
    {"UserPassword", 48, 1, 6, 0},
    {"GuiLock", 54, 1, 1, 0},
    {"PanelLock", 55, 1, 1, 0},
    {"RecallMode", 56, 1, 1, 48},
    {"DeviceByte57", 57, 1, 1, 0},
    {"NoiseGenEnable", 58, 1, 1, 0},
    {"NoiseGenType", 59, 1, 1, 1},
    {"NoiseGenLevel", 60, 1, 1, 0},
    {"SourceOption", 61, 1, 1, 1},
    {"AutoswitchEnable", 62, 1, 1, 0},
    {"SourcePriority", 63, 8, 3, 15},
    {"ExtPotEnable", 87, 1, 1, 0},
    {"DeviceByte88", 88, 1, 1, 0},
    {"ExtPotAssign", 89, 8, 1, 0},
    {"MasterMute", 97, 1, 1, 1},
    {"Standby", 98, 1, 1, 1},
    {"GroupGain", 99, 8, 1, 131},
    {"GroupDelayMsHigh", 107, 8, 1, 0},
    {"GroupDelayMsLow", 115, 8, 1, 0},
    {"GroupDelaySamples", 123, 8, 1, 0},
    {"GroupMembership", 131, 8, 2, 0},
    {"GroupedChannels", 147, 1, 1, 0},
    {"AutoswitchGain", 148, 24, 1, 0},
    {"CalibrationMode", 172, 1, 1, 0},
    {"BoostOff", 173, 1, 1, 1},
    {"BoostAmount", 174, 1, 1, 127},
    {"BoostApplied", 175, 1, 1, 1},
    {"SystemFlags", 176, 1, 1, 131},
    {"DeviceByte177", 177, 1, 1, 0},
    {"DeviceByte178", 178, 1, 1, 0},
    {"DeviceByte179", 179, 1, 1, 0},
    {"SpareCode", 180, 1, 6, 0},
    {"ParamMapVersion", 186, 1, 2, 0},
    {"BoostFrequency", 188, 1, 1, 6},
    {"DeviceBytes189", 189, 1, 3, 0},
}};
static_assert(BlockLayout::IsContiguous(Layout, Size));

constexpr const BlockField& Field(InfoField f) { return Layout[size_t(f)]; }

// The amplifier's own access codes (administrator and user password, spare code): kept in the
// images for the login checks, never written into a file of ours.
inline constexpr InfoField SecretFields[] = {InfoField::AdminPassword, InfoField::UserPassword, InfoField::SpareCode};

// The factory information block of a device named modelName (Windows-1252 bytes), in image
// order, carrying the factory codes (administrator and user password, spare code).
void BuildFactory(const QByteArray& modelName, const FactorySecrets::Codes& codes, uint8_t* image);

// Block order -> image order with the one decode rule (a stored boost frequency 0 reads as 6).
void Decode(const uint8_t* block, uint8_t* image);
// Image order -> block order; nothing changed on the way out.
void Encode(const uint8_t* image, uint8_t* block);

} // namespace InfoBlock
