// The measurement sweep: an exponential sine sweep at 48 kHz and its inverse filter, so that a
// recording of the sweep through a system, convolved with the inverse, gives the system's impulse
// response (harmonic distortion lands before it, where the cut leaves it out).
//
// The inverse is a finite filter designed so that sweep (x) inverse, as a linear convolution, is
// the measurement's band limit and nothing else: flat between the band edges, a minimum-phase
// rise at the low edge (its ringing follows the arrival, none precedes it) and a short
// linear-phase fade at the top (its own ringing is below -80 dB of the peak beyond 2 ms).
// A digital loopback thus reads its true response in band and its noise floor before the arrival.
// A plan whose response is cut short around the peak may keep the low edge linear-phase: a
// narrow minimum-phase edge delays its lowest frequencies past such a cut.
#pragma once

#include <complex>
#include <memory>
#include <span>
#include <vector>

class RealFft;

namespace Sweep {

constexpr int kRate = 48000;
constexpr double kStartHz = 10.0;
constexpr double kEndHz = 22000.0;
constexpr double kSeconds = 5.0;
constexpr double kLevel = 0.5;  // -6 dB full scale

// The longest sweep an inverse is made for (87 s at 96 kHz); the design's transforms stay near
// twice this length.
constexpr int kMaxSamples = 1 << 23;

// A sweep's shape: sample rate, start and end frequency, length, level (full scale 1.0), where
// its inverse's band ends at the top (0 from there up), where that top fade begins (0: at the end
// frequency), where the inverse's rise from the start frequency ends (0: at twice the start), and
// whether that rise is minimum-phase. The top should lie where the sweep still plays.
struct Plan {
    int rate = kRate;
    double startHz = kStartHz, endHz = kEndHz, seconds = kSeconds, level = kLevel;
    double inverseTopHz = 21800.0;
    double inverseFadeHz = 20500.0;
    double inverseRiseHz = 0.0;
    bool minimumPhaseRise = true;
    bool operator==(const Plan&) const = default;
};

// The sweep, with short fades at both ends. Its samples are exact in 32-bit floats, the sweep
// file's format, so that the inverse inverts what plays.
std::vector<double> MakeSweep(const Plan& plan = Plan{});

// Samples from the start of the plan's inverse to where sweep (x) inverse peaks, beyond the
// sweep's own length: the lead that holds the band limit's ringing before the peak.
int InverseLead(const Plan& plan = Plan{});
// Where a response without latency peaks in recording (x) inverse: sweepLength + InverseLead.
int Arrival(int sweepLength, const Plan& plan = Plan{});

// The inverse filter of a sweep made with this plan (InverseLead + sweep length + the low edge's
// decay, in samples): sweep (x) inverse is the band limit described above, peaking at
// Arrival(sweep.size(), plan). Empty for an empty sweep or one longer than kMaxSamples.
std::vector<double> MakeInverse(std::span<const double> sweep, const Plan& plan = Plan{});

// The impulse response of a recording: recording (x) inverse (a linear convolution, nothing
// folded), cut from 'preSamples' before the response's peak (looked for from sample 'arrival' on)
// to 'lengthSamples' after it. delay, when given, receives the peak's distance from 'arrival':
// the way's latency in samples. {0.0} for an empty input or one past what a transform can take.
std::vector<double> Deconvolve(std::span<const double> recording, std::span<const double> inverse, int arrival,
                               int preSamples, int lengthSamples, int* delay = nullptr);

// Deconvolve for one inverse and recordings of up to a known length, with everything that does not
// depend on the recording made beforehand (while the sweep plays): the transform, its plans and
// buffers, and the inverse's spectrum. Each recording then costs a forward and an inverse
// transform; the same results as Deconvolve.
class Deconvolver {
public:
    Deconvolver(std::span<const double> inverse, long longestRecording);
    ~Deconvolver();
    Deconvolver(const Deconvolver&) = delete;
    Deconvolver& operator=(const Deconvolver&) = delete;

    // The inverse and the longest recording it was made for.
    std::span<const double> Inverse() const { return inverse_; }
    long LongestRecording() const { return longest_; }
    // As Deconvolve; a recording longer than the one prepared for is taken too, with a transform
    // made for it then.
    std::vector<double> Run(std::span<const double> recording, int arrival, int preSamples, int lengthSamples,
                            int* delay = nullptr);

private:
    void Prepare(long longestRecording);

    std::vector<double> inverse_;
    long longest_ = 0;
    std::unique_ptr<RealFft> fft_;                 // its input's tail stays zero from call to call
    std::vector<std::complex<double>> spectrum_;  // the inverse's, with the transform's scale
    long filled_ = 0;                              // samples of the input the last recording wrote
};

} // namespace Sweep
