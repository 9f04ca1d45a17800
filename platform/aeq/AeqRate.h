// The equalizer core at another sample rate. The core works on samples and on frequencies as
// fractions of its own 48 kHz; a response sampled at another rate runs through it unchanged, and
// only the units at its edges change: at rate R = factor x 48 kHz a real frequency f is the
// core's f / factor, a real time t the core's t x factor. ToCore brings settings given in real
// units into the core's, FromCore brings the core's results back. Octave widths, dB, Q values,
// tap counts and sample indexes are the same at every rate.
#pragma once

#include "platform/aeq/AeqProcess.h"

namespace AeqRate {

constexpr int CoreRate = 48000;

inline double FactorOf(int rate) { return rate > 0 ? double(rate) / CoreRate : 1.0; }

// The core's own audio band scaled by the rate: what an engine at that rate keeps to unless it is
// given its own band.
Aeq::BandParams ScaledBand(double factor);

Aeq::AeqParams ToCore(Aeq::AeqParams params, double factor);
void FromCore(Aeq::Results& results, double factor);
void FromCore(Aeq::VerifyResult& result, double factor);

// Frequencies (Hz) and their log10 axis, and times (s) or delays (ms), from the core's units.
void ScaleFrequencies(std::vector<double>& hz, double factor);
void ScaleLogFrequencies(std::vector<double>& log10Hz, double factor);
void ScaleTimes(std::vector<double>& times, double factor);

} // namespace AeqRate
