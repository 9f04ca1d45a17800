// The emulated amplifier's memory as the program expects to find it: factory contents of its
// model (information block, live and 50 stored programs, unit FIRs), stored-program store and
// recall, the factory program, the connect check (command 96) and the scrambling of FIR reads.
#pragma once

#include "tools/emulator/AmpState.h"

#include <array>
#include <cstdint>

namespace Emulator::MemoryContents {

// Fills the memory of a new amplifier (all zeros but its name) with the factory contents of
// its model; the device name already written (bytes 3..18) is kept.
void FillFactory(AmpState& amp);

// The time-check byte the amplifier gave out at its last connect check (0 before the first).
uint8_t TimeCheckByte(const AmpState& amp);
// The key FIR reads are scrambled with.
std::array<uint8_t, 6> FirReadKey(const AmpState& amp);
// FIR reads come back scrambled: reads of one whole 384-byte piece of a channel's live FIR
// area. Other reads of that memory (a backup's pieces never start there) come back plain.
bool ScrambledRead(int address, int length);

} // namespace Emulator::MemoryContents
