// Where an amplifier keeps its speaker library and how those bytes are laid out, described
// once as field tables and shared by the program and the amplifier emulator:
// - the directory: 64 records of 24 bytes from 0x1FC000 (entry n at (n - 1) x 24);
// - the library calibration of entry n: a 1,536-byte block from 0x198000 whose bytes 17..1456
//   hold the 480 taps (the other bytes belong to the amplifier);
// - the active calibration of output o: a 1,536-byte block from 0x1FD000; bytes 0..1439 are
//   480 taps, the rest is not read (a writer sends 512 taps);
// - the 1,536-byte part of one output in the speaker block of session and project files.
// A tap is 24-bit big-endian two's complement (value / 2^21); the program holds it as the raw
// unsigned pattern and applies the sign only where it needs a value.
#pragma once

#include "amp/BlockLayout.h"
#include "amp/DeviceMemoryMap.h"

#include <array>
#include <cstdint>

namespace SpeakerLayout {

constexpr int Entries = 64;              // library entries 1..64; 0 is the built-in GENERIC
constexpr bool LibraryEntry(int entry) { return entry >= 1 && entry <= Entries; }
constexpr int Outputs = 8;
constexpr int RecordBytes = 24;
constexpr int DirectoryBytes = Entries * RecordBytes;
constexpr int BlockBytes = 1536;         // a library or active calibration block
constexpr int CheckedTaps = 480;         // taps a record's check bytes and the files cover
constexpr int CalibrationTaps = 512;     // taps of an output calibration
constexpr int TapBytes = 3;
constexpr int NameBytes = 16;
constexpr int32_t UnitTap = 0x200000;    // 1.0

constexpr int32_t DirectoryAddress(int entry)
{
    return DeviceMemoryMap::SpeakerLibraryDirectory + (entry - 1) * RecordBytes;
}
constexpr int32_t LibraryBlockAddress(int entry)
{
    return DeviceMemoryMap::SpeakerCalibrations + (entry - 1) * BlockBytes;
}
constexpr int32_t ActiveCalibrationAddress(int output)
{
    return DeviceMemoryMap::ActiveCalibrations + output * BlockBytes;
}
static_assert(LibraryBlockAddress(Entries + 1) == 0x1B0000);
static_assert(ActiveCalibrationAddress(Outputs) == DeviceMemoryMap::MemorySize);
static_assert(DirectoryAddress(Entries + 1) <= DeviceMemoryMap::ActiveCalibrations);

// One directory record. Valid when both in-use flags are 1, empty when both are 0, invalid
// otherwise.
enum class RecordField : uint8_t { InUse, Name, Reserved, CheckBytes, InUseEnd, Count };
inline constexpr std::array<BlockField, size_t(RecordField::Count)> Record{{
    {"InUse", 0, 1, 1, 0},
    {"Name", 1, 1, NameBytes, ' '},
    {"Reserved", 17, 1, 2, 0},           // always written 0, never interpreted
    {"CheckBytes", 19, 1, 4, 0},
    {"InUseEnd", 23, 1, 1, 0},
}};
static_assert(BlockLayout::IsContiguous(Record, RecordBytes));

enum class LibraryBlockField : uint8_t { Head, Taps, Tail, Count };
inline constexpr std::array<BlockField, size_t(LibraryBlockField::Count)> LibraryBlock{{
    {"Head", 0, 1, 17, 0},
    {"Taps", 17, CheckedTaps, TapBytes, 0},
    {"Tail", 1457, 1, 79, 0},
}};
static_assert(BlockLayout::IsContiguous(LibraryBlock, BlockBytes));

enum class ActiveBlockField : uint8_t { Taps, Ignored, Count };
inline constexpr std::array<BlockField, size_t(ActiveBlockField::Count)> ActiveBlock{{
    {"Taps", 0, CheckedTaps, TapBytes, 0},
    {"Ignored", 1440, 1, 96, 0},         // read as zeros
}};
static_assert(BlockLayout::IsContiguous(ActiveBlock, BlockBytes));

// One output's part of the session and project files' speaker block.
enum class SessionPartField : uint8_t { InUse, Name, Taps, Spare, CheckBytes, InUseEnd, Count };
inline constexpr std::array<BlockField, size_t(SessionPartField::Count)> SessionPart{{
    {"InUse", 0, 1, 1, 0},
    {"Name", 1, 1, NameBytes, 0},
    {"Taps", 17, CheckedTaps, TapBytes, 0},
    {"Spare", 1457, 1, 74, 0},
    {"CheckBytes", 1531, 1, 4, 0},
    {"InUseEnd", 1535, 1, 1, 0},
}};
static_assert(BlockLayout::IsContiguous(SessionPart, BlockBytes));

constexpr int SessionSlots = 33;
constexpr int SessionSlotBytes = Outputs * BlockBytes;
constexpr int SessionBlockBytes = SessionSlots * SessionSlotBytes;   // 405,504
constexpr int SessionPartOffset(int slot, int output) { return slot * SessionSlotBytes + output * BlockBytes; }

// The speaker section of a program image (program files and channel presets): per output its
// active calibration (512 taps), the name bytes and check bytes of its library speaker.
namespace SpeakerSection {
constexpr int Bytes = 16384;
constexpr int TapsOffset(int output) { return output * BlockBytes; }
constexpr int NameOffset(int output) { return 12288 + output * NameBytes; }
constexpr int CheckOffset(int output) { return 12416 + output * 4; }
static_assert(CheckOffset(Outputs) == 12448 && NameOffset(Outputs) == CheckOffset(0));
} // namespace SpeakerSection

// A staging record of a loaded file's speaker: name, taps 0..479 and check bytes, at the
// places the session part keeps them.
namespace Staging {
constexpr int Bytes = BlockBytes;
constexpr int Name = 1;
constexpr int Taps = 17;
constexpr int Check = 1531;
} // namespace Staging

template <class Table, class Field>
constexpr const BlockField& Of(const Table& table, Field field)
{
    return table[size_t(field)];
}

// count taps from 3-byte big-endian groups at bytes, as raw 24-bit patterns.
void ReadTaps(const uint8_t* bytes, int count, int32_t* taps);
// count taps (their low 24 bits) as 3-byte big-endian groups at bytes.
void WriteTaps(const int32_t* taps, int count, uint8_t* bytes);
// A raw pattern as its value, in units of 2^-21.
constexpr int32_t SignedTap(int32_t raw)
{
    raw &= 0xFFFFFF;
    return raw > 0x7FFFFF ? raw - 0x1000000 : raw;
}

// XOR of the first 480 taps laid out as 1,440 big-endian bytes, then of the 16 name bytes,
// four bytes at a time: how the program recognises a speaker by name and calibration.
std::array<uint8_t, 4> CheckBytes(const int32_t* taps, const uint8_t* nameBytes);

} // namespace SpeakerLayout
