// The amplifier's calibration sweep: command 0x30 sub-code 0 announces a sweep of N samples to
// be played on an output at a level step (16 = full level, each half step 6 dB down), 0x31
// pieces carry the sweep's 16-bit samples, and once all 2N bytes are in the amplifier plays the
// sweep and records the output's response: N samples and a tail. 0x30 sub-code 1 answers the
// recorded sample count in bytes 4..6 (0 before), and each 0x32 hands out the next 384 bytes of
// the recording (zeros past its end).
//
// The emulated output answers through a speaker of a known response (ResponseOf), so tests can
// tell what a calibration should correct; its gain and the tail's length can be set per
// amplifier, and a recording can be held back for ever.
#pragma once

#include "tools/emulator/AmpState.h"

#include <complex>
#include <vector>

namespace Emulator::CalibrationSweep {

struct Settings {
    double gain = 1.0;          // of the recorded response at level 16
    int tailSamples = 4800;     // recorded after the sweep's own N samples
    bool neverDone = false;     // the status stays 0
};
void Configure(AmpState& amp, const Settings& settings);

// The emulated speaker at 96 kHz: +5 dB at 3 kHz, -4 dB at 12 kHz, 24 samples late.
constexpr int ResponseDelay = 24;
std::complex<double> ResponseOf(double hz);
// The samples the amplifier records for a sweep played at a level step.
std::vector<double> Record(const std::vector<double>& sweep, int level, const Settings& settings);

// What the last sweep command asked and what arrived.
struct Seen {
    int samples = 0, output = -1, level = 0, mode = -1;
    QByteArray uploaded;
};
Seen LastSweep(AmpState& amp);

} // namespace Emulator::CalibrationSweep
