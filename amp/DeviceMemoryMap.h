// Where things lie in the amplifier's flat memory, and the sizes of the pieces it is moved in.
// The program and the amplifier emulator both read this one map.
#pragma once

#include <cstdint>

namespace DeviceMemoryMap {

constexpr int32_t InfoAddress = 0;
constexpr int32_t ParamAddress = 192;
constexpr int32_t FirBase = 8192;
constexpr int32_t FirChannelBytes = 1536;        // 512 taps of 3 bytes
constexpr int32_t FirTaps = 512;
constexpr int32_t FirChannels = 16;
constexpr int32_t ProgramStride = 32768;         // stored program n at 32768 x (n + 1)
constexpr int StoredPrograms = 50;
constexpr int32_t ProgramEntryBytes = 17;        // name (16) and flag
constexpr int32_t SpeakerCalibrations = 0x198000;
constexpr int32_t SpeakerLibraryDirectory = 0x1FC000;
constexpr int32_t ActiveCalibrations = 0x1FD000;
constexpr int32_t BackupRange = 0x1B0000;        // a backup covers 0 .. BackupRange - 1
constexpr int32_t MemorySize = 0x200000;

constexpr int32_t ReadPiece = 384;               // data bytes per read command, any link
constexpr int32_t LanWritePiece = 384;
constexpr int32_t UsbWritePiece = 48;

constexpr int32_t ProgramBase(int program) { return ProgramStride * (program + 1); }
constexpr int32_t FirAddress(int channel) { return FirBase + channel * FirChannelBytes; }

} // namespace DeviceMemoryMap
