// The files of the application's "Sweep" folder: the calibration sweeps the amplifier plays,
// their inverse filters, the marker files and the last recording. Each is a SweepFile: the
// sample rate and the number of data bytes as 32-bit big-endian integers, then 16-bit
// big-endian two's complement samples, a word w reading as w / 32767 (32768 as -32768 / 32767).
// The sweeps are made at build time (MakeSweeps) from the plans below.
#pragma once

#include "platform/aeq/Sweep.h"

#include <cstdint>
#include <span>
#include <vector>

namespace SweepFile {

constexpr int HeaderBytes = 8;

struct Header {
    int32_t rate = 0;
    int32_t dataBytes = 0;
    int samples = 0;   // data bytes x 0.5, rounded half to even
};

// The header of a file; false when the file is shorter than its header or than the samples the
// header announces (nothing past the file is ever read).
bool ReadHeader(std::span<const uint8_t> file, Header& header);
// The value of one big-endian sample word.
double SampleValue(uint8_t high, uint8_t low);
// count samples from bytes (2 per sample, as many as bytes holds).
std::vector<double> Samples(std::span<const uint8_t> bytes, int count);
// The samples of a whole file (empty when its header is refused).
std::vector<double> Read(std::span<const uint8_t> file, Header* header = nullptr);
// The 8-byte header, then the samples rounded to words (clamped to full scale).
std::vector<uint8_t> HeaderBytesOf(int32_t rate, int32_t dataBytes);
std::vector<uint8_t> Encode(int32_t rate, std::span<const double> samples);

} // namespace SweepFile

// The calibration sweeps at the amplifier's 96 kHz: one from 500 Hz for the calibration and the
// tweeter and mid-range verification, one from 20 Hz for the full-range and woofer verification.
// Their inverses fade out inside the sweep's band (43 .. 45 kHz): above the sweep's end 1 / S
// is held only by the regularisation and grows into a burst some 40 dB above the rest, which
// then sets the stored scale, rounds the low-frequency end of the inverse to zero in 16 bits
// and rings before the response's peak. Their rise is linear-phase: a calibration cuts the
// response 43 ms before its peak and 128 ms after it, and a minimum-phase 20 .. 25 Hz rise would
// delay 25 Hz past that cut.
namespace CalibrationSweeps {

constexpr int Rate = 96000;
inline Sweep::Plan Plan() { return {Rate, 500.0, 45000.0, 1.0, 0.5, 45000.0, 43000.0, 0.0, false}; }
inline Sweep::Plan FullRangePlan() { return {Rate, 20.0, 45000.0, 2.0, 0.5, 45000.0, 43000.0, 25.0, false}; }

// File names in the "Sweep" folder.
constexpr const char* SweepName = "Sweep.swp";
constexpr const char* FullRangeSweepName = "SweepFr.swp";
constexpr const char* InverseName = "InvSweep.isw";
constexpr const char* FullRangeInverseName = "InvSweepFr.isw";
constexpr const char* MarkerName = "Sweep.bin";
constexpr const char* FullRangeMarkerName = "SweepFr.bin";
constexpr const char* RecordingName = "Rec.bin";

// The sweep as stored (16-bit words), the one the amplifier plays.
std::vector<double> StoredSweep(const Sweep::Plan& plan);
// The inverse filter as stored: scaled so that its largest sample is 0.9 of full scale.
std::vector<double> StoredInverse(std::span<const double> sweep, const Sweep::Plan& plan);
// The gain of the plan's sweep (x) inverse inside the sweep's band: the scale an inverse was
// stored with, 1 for an inverse as made; 0 when the inverse holds nothing there.
double InverseGain(std::span<const double> inverse, const Sweep::Plan& plan);

} // namespace CalibrationSweeps
