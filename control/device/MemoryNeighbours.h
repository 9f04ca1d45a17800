// State and tables of neighbouring modules that the device memory model reads before those
// modules are in the tree. Each item is the least this module needs, spelled as its owner
// spells it where the owner's name is known; it goes away as soon as the owner's header lands.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace ModDevice {
// -1: parameter-block bytes 1920..2303 are exchanged with the device (set at connect).
inline std::array<int16_t, 33> FwParamTail = [] { std::array<int16_t, 33> a{}; a.fill(-1); return a; }();
inline std::array<int16_t, 33> InputCounts{};
inline std::array<int16_t, 33> OutputCounts{};
int16_t InputCount(int16_t slot);
int16_t OutputCount(int16_t slot);
} // namespace ModDevice

namespace ModCommon {
inline std::array<int16_t, 33> FwAmpBoost = [] { std::array<int16_t, 33> a{}; a.fill(-1); return a; }();
// The six unique-ID bytes of each slot's last identify reply, and the byte its connect check gave.
inline std::array<std::array<uint8_t, 6>, 33> UniqueIdBytes{};
inline std::array<uint8_t, 33> TimeCheckByte{};
} // namespace ModCommon

namespace MemoryNeighbours {
QString ModelName(int code);
uint8_t ModelFlagA(int code);
uint8_t ModelFlagB(int code);
// The eight SpeakerIndex bytes of each stored program, per slot.
inline std::array<std::array<std::array<uint8_t, 8>, 50>, 33> StoredProgramRecords{};
} // namespace MemoryNeighbours
