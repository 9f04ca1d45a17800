// Signal plumbing of the equalizer engines, as plain functions on arrays at 48 kHz: the impulse
// response and the stored frequency response it is kept as, the peak and the cut window, the
// design frequency grid, fractional-octave smoothing by segments, dB time responses, unwrapped
// phase and group delay.
//
// Time zero is the impulse response's peak: a stored response keeps the peak at sample 0 of its
// circle, and the time axis shows the last quarter of the circle as negative times (what arrives
// before the peak).
#pragma once

#include <complex>
#include <span>
#include <string>
#include <vector>

namespace AeqSignal {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;
constexpr int kDesignPoints = 1024;      // points of the design grid the results are given on
constexpr double kGridLowHz = 5.0;       // the design grid runs from here ...
constexpr double kGridHighHz = 24000.0;  // ... to here, evenly on a logarithmic axis
constexpr int kMaxFftLength = 1 << 20;
// The shortest run of a long per-point loop worth handing to another thread.
constexpr size_t kLeastSpan = 16384;
// Cuts of a loop over a vector kernel lie on multiples of its widest width (ResponseKernels), so
// that each point takes the same code wherever they lie.
constexpr size_t kVectorStep = 8;

// The smallest power of two from n on (1 for n below 2), for n up to 2^30; a caller whose
// transform must stay within kMaxFftLength caps the result itself.
int NextPow2(int n);

// Index of the largest absolute value (0 for an empty array).
int FindPeak(std::span<const double> x);

// A stored response: frequency (Hz), magnitude (dB) and phase (degrees), point by point.
struct Spectrum {
    std::vector<double> frequency, magnitudeDb, phaseDeg;
};

// A measured impulse response as a stored response: the peak (the largest sample of the whole
// response) is moved to time 0, the response is zero-padded to a power of two (the part before
// the peak wrapped to the end of the circle) and given at the N / 2 + 1 points 0 .. 24000 Hz. A
// response longer than half the largest circle keeps what lies about its peak: a quarter of the
// circle before it, the rest after.
Spectrum ImpulseToSpectrum(std::span<const double> samples);

// Why a response cannot be designed for, or empty when it can: an impulse response that is empty,
// holds a sample that is not a finite number, or is silent (every sample 0); a stored response
// whose arrays differ in length or hold fewer than two points, that holds a value that is not a
// finite number, whose magnitude lies at the floor everywhere (silent) or anywhere above
// kMaxResponseDb (no measurement comes near it, and its powers would overflow).
constexpr double kMaxResponseDb = 1000;
std::string ImpulseProblem(std::span<const double> samples);
std::string SpectrumProblem(std::span<const double> frequency, std::span<const double> magnitudeDb,
                            std::span<const double> phaseDeg);

// The impulse response of a stored response, on a circle of a power-of-two length: directly when
// the points are the bins 0 .. 24000 Hz of such a circle, else interpolated onto a 65536-point
// circle (magnitude over log frequency, phase over frequency). Fewer than two usable points give
// a unit impulse.
// 'spectrum', when given, receives the circle's spectrum (its bins 0 .. N / 2) as it was transformed.
std::vector<double> SpectrumToImpulse(std::span<const double> frequency, std::span<const double> magnitudeDb,
                                      std::span<const double> phaseDeg,
                                      std::vector<std::complex<double>>* spectrum = nullptr);

// Samples of the circle before time 0 on the time axis.
inline int PreSamples(int circleLength) { return circleLength / 4; }

// The tapered-cosine window of the cut: nl + nr + 2 points, 0 at both ends, rising over the first
// taper x nl points and falling over the last taper x nr (the page draws the same curve). Negative
// lengths count as 0; a taper above 0 with nl or nr 0 leaves the window at 1 (no flank to shape).
std::vector<double> TukeyWindow(int nl, int nr, int taperPercent);

// The design grid of n points (the same for every n-point result of the engines) in Hz, and its
// values on a logarithmic axis (log10 Hz).
double GridFrequency(int i, int n);
void FrequencyAxes(std::span<double> linear, std::span<double> logarithmic);
std::vector<double> DesignGrid(int n = kDesignPoints);

// 20 log10 |x| relative to the largest value, floored at -150 dB.
void TimeDb(std::span<const double> in, std::span<double> out);
// Time axis of a response of out.size() samples at 48 kHz starting at firstTime (s).
void TimeAxis(std::span<double> out, double firstTime);
// Unwrapped phase (radians) of a phase in radians.
void UnwrapPhase(std::span<const double> in, std::span<double> out);
// Group delay in ms, -d(phase)/d(omega), from an unwrapped phase (radians) over frequency (Hz).
void GroupDelayMs(std::span<const double> frequency, std::span<const double> unwrapped, std::span<double> out);
// Wraps radians into -pi .. pi.
double WrapPhase(double x);

// The spectrum of a real signal laid on a circle of fftLength (time 0 at index 0; samples with
// negative times given by their position in 'times' are wrapped): bins 0 .. fftLength / 2.
std::vector<std::complex<double>> SpectrumOf(std::span<const double> samples, int firstSample, int fftLength);

// Bin values (any quantity over the bins 0 .. bins - 1 of a 48 kHz circle with binHz spacing)
// sampled at the frequencies of 'grid' by linear interpolation.
void SampleBins(std::span<const double> bins, double binHz, std::span<const double> grid, std::span<double> out);
// Unwrapped phase of bins.
std::vector<double> UnwrappedBinPhase(std::span<const std::complex<double>> spectrum);

// Fractional-octave smoothing by segments: each segment (start Hz, stop Hz, width in octaves, 0 =
// none) smooths the points inside it; later segments work on what the earlier ones left. Power is
// averaged for a magnitude (linear in, linear out), phase (unwrapped radians) as it is.
struct Segments {
    std::vector<double> starts, stops, widths;
};
void SmoothMagnitude(std::vector<double>& magnitude, double binHz, int fftLength, const Segments& segments);
void SmoothPhase(std::vector<double>& phase, double binHz, int fftLength, const Segments& segments);

// A band-limited change of sample rate, for a signal of any length: through one long FFT of the
// whole signal (zero-padded so that its tail does not wrap) while that FFT stays within bounds,
// else through a polyphase windowed-sinc filter.
std::vector<double> Resample(std::span<const double> samples, int fromRate, int toRate);

} // namespace AeqSignal
