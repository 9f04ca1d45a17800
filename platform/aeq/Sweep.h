// The measurement sweep: an exponential sine sweep at 48 kHz and its inverse filter, so that a
// recording of the sweep through a system, convolved with the inverse, gives the system's impulse
// response (harmonic distortion lands before it, where the cut leaves it out).
#pragma once

#include <span>
#include <vector>

namespace Sweep {

constexpr int kRate = 48000;
constexpr double kStartHz = 10.0;
constexpr double kEndHz = 22000.0;
constexpr double kSeconds = 5.0;
constexpr double kLevel = 0.5;  // -6 dB full scale

// A sweep's shape: sample rate, start and end frequency, length, level (full scale 1.0), where
// its inverse filter has faded out at the top, where that fade begins (0: at the end frequency),
// and where the inverse's fade-in from the start frequency ends (0: at twice the start).
struct Plan {
    int rate = kRate;
    double startHz = kStartHz, endHz = kEndHz, seconds = kSeconds, level = kLevel;
    double inverseTopHz = 23500.0;
    double inverseFadeHz = 0.0;
    double inverseRiseHz = 0.0;
};

// The sweep, with short fades at both ends.
std::vector<double> MakeSweep(const Plan& plan = Plan{});
// Its inverse filter: sweep (x) inverse is a band-limited unit impulse at sample sweep.size().
std::vector<double> MakeInverse(std::span<const double> sweep, const Plan& plan = Plan{});

// The impulse response of a recording: recording (x) inverse, cut from 'preSamples' before the
// response's peak (looked for from sample sweepLength on) to 'lengthSamples' after it. delay, when
// given, receives the peak's distance from sample sweepLength: the way's latency in samples.
std::vector<double> Deconvolve(std::span<const double> recording, std::span<const double> inverse, int sweepLength,
                               int preSamples, int lengthSamples, int* delay = nullptr);

} // namespace Sweep
