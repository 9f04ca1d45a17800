// The emulated amplifier's memory as the program expects to find it: factory contents of its
// model (information block, live and 50 stored programs, unit FIRs), stored-program store and
// recall, the factory program, the connect check (command 96) and the scrambling of FIR reads.
#pragma once

#include "tools/emulator/AmpState.h"

#include <array>
#include <cstdint>

namespace Emulator::MemoryContents {

// Fills the memory of amp with the factory contents of its model; the device name already
// written (bytes 3..18) is kept.
void FillFactory(AmpState& amp);

// The time-check byte the amplifier gave out at its last connect check (0 before the first).
uint8_t TimeCheckByte(const AmpState& amp);
// The key FIR reads are scrambled with.
std::array<uint8_t, 6> FirReadKey(const AmpState& amp);
// Reads that start inside the live FIR area come back scrambled.
bool ScrambledRead(int address);

} // namespace Emulator::MemoryContents
