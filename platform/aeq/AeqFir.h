// FIR correction at 48 kHz: taps whose magnitude follows a wanted correction curve, as minimum
// phase (no latency), linear phase (half the taps of latency) or mixed phase (a magnitude and an
// excess-phase correction with a chosen latency).
//
// The wanted curve is first designed as it stands; the magnitude the taps reach, seen at a sixth
// of an octave, is then compared with the wanted one and the difference fed back into the design
// a few times, so that what the truncation to a few hundred taps costs is won back where the taps
// can still reach.
//
// A mixed-phase design takes out only the excess phase the taps can hold at its latency (the
// wanted all-pass cut to the taps and its phase taken back, so that no notch is left in the
// magnitude), and only when that costs the magnitude nothing: it is compared with the same design
// without the phase correction (at no latency when the latency is automatic, where a mixed design
// with nothing to take out of the phase is a minimum-phase one), halved once if it costs, and left
// out if it still does.
#pragma once

#include <complex>
#include <span>
#include <vector>

namespace AeqFir {

enum class Phase { Minimum, Linear, Mixed };

struct Input {
    std::span<const double> frequency;   // Hz, ascending (the design grid)
    std::span<const double> magnitudeDb; // wanted magnitude of the taps
    std::span<const double> phaseRad;    // wanted excess phase (Mixed only; empty = none)
    int taps = 512;
    Phase phase = Phase::Minimum;
    double latencyMs = 5;                // Mixed: the latency, unless autoLatency
    bool autoLatency = true;
    bool minimizeLatency = true, minimizeError = true;
    double bandLowHz = 20, bandHighHz = 20000;  // where the latencies' misses are judged
};

struct Result {
    std::vector<double> taps;  // 1.0 = unity gain
    int latencySamples = 0;    // at 48 kHz
    double latencyMs = 0;
};

Result Design(const Input& input);

// Makes ready on this thread what a design's transforms need (see RealFft::Prepare).
void PrepareThread();

// The minimum-phase impulse response (fftLength samples) of a magnitude given on the bins
// 0 .. fftLength / 2 (linear, not dB).
std::vector<double> MinimumPhaseImpulse(std::span<const double> magnitude, int fftLength);
// Its spectrum on those bins, taken without the round trip through time.
std::vector<std::complex<double>> MinimumPhaseSpectrum(std::span<const double> magnitude, int fftLength);

} // namespace AeqFir
