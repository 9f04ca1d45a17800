// The emulated amplifier's speaker library: the directory, the library calibrations and the
// active output calibrations live in its memory where the program reads them, and the assign,
// delete and rename commands change them as the amplifier does. The library blocks are the
// amplifier's to keep: a directory record written valid takes the active calibration it
// describes (taps and name give its check bytes) into its entry's block, so a store that writes
// the output's calibration before the record never leaves a valid record without its block.
#pragma once

#include "tools/emulator/AmpState.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace Emulator::SpeakerMemory {

// A valid library entry 1..64: its directory record (name, check bytes of the taps and name)
// and its library calibration (taps 0..479 as raw 24-bit patterns; missing taps are 0).
void PutSpeaker(AmpState& amp, int entry, const QByteArray& name, const std::vector<int32_t>& taps);
// The active calibration of output 0..7 (up to 512 taps).
void PutActiveCalibration(AmpState& amp, int output, const std::vector<int32_t>& taps);

// A library of count (up to 64) speakers named "SPEAKER n", whose calibrations peak at 24 x n
// samples; output 1 plays the first of them.
void PutDemoLibrary(AmpState& amp, int count);

} // namespace Emulator::SpeakerMemory
