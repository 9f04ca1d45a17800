#include "platform/aeq/Sweep.h"

#include "platform/FftPlans.h"
#include "platform/ResponseKernels.h"
#include "platform/aeq/AeqSignal.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <mutex>

namespace Sweep {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The low edge's magnitude below the start: low enough that the inverse never lifts what the
// sweep hardly plays, high enough to keep the log spectrum of the minimum phase well behaved.
constexpr double kClosedBand = 1e-5;
// The minimum-phase low edge has rung down (below -110 dB) within this many periods of the
// rise's width in hertz.
constexpr double kDecayPeriods = 10.0;
// recording + inverse beyond this (2^25 points, half a gigabyte of transform) is refused
constexpr long kMaxTransform = 1L << 25;

// 0 up to startHz, a raised cosine up to 1 at riseHz.
double LowRise(double hz, double startHz, double riseHz)
{
    if (hz <= startHz)
        return 0.0;
    if (hz >= riseHz)
        return 1.0;
    return 0.5 - 0.5 * std::cos(kPi * (hz - startHz) / (riseHz - startHz));
}

// The minimum-phase filter of the low edge's magnitude on the bins of fft's circle: causal, so it
// rings only after the arrival.
std::vector<std::complex<double>> MinimumPhaseLowEdge(RealFft& fft, double startHz, double riseHz, int rate)
{
    const long n = fft.Size(), bins = n / 2 + 1;
    const double binHz = double(rate) / double(n);
    for (long k = 0; k < bins; ++k)
        fft.Spectrum()[k] = std::log(std::max(LowRise(double(k) * binHz, startHz, riseHz), kClosedBand));
    fft.MinimumPhaseLog();
    ResponseKernels::Exp(fft.Spectrum(), int(bins));
    return std::vector<std::complex<double>>(fft.Spectrum(), fft.Spectrum() + bins);
}

// 1 up to fadeHz, a raised cosine down to 0 at topHz (zero phase).
double TopFade(double hz, double fadeHz, double topHz)
{
    if (hz <= fadeHz)
        return 1.0;
    if (hz >= topHz)
        return 0.0;
    return 0.5 + 0.5 * std::cos(kPi * (hz - fadeHz) / (topHz - fadeHz));
}

} // namespace

std::vector<double> MakeSweep(const Plan& plan)
{
    const int rate = plan.rate;
    const int n = int(plan.seconds * rate);
    const double k = std::log(plan.endHz / plan.startHz);
    const double l = plan.seconds / k;
    std::vector<double> s(static_cast<size_t>(std::max(n, 0)));
    const int fadeIn = rate / 20, fadeOut = rate / 200;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        double v = std::sin(2 * kPi * plan.startHz * l * (std::exp(t / l) - 1));
        if (i < fadeIn)
            v *= 0.5 - 0.5 * std::cos(kPi * i / fadeIn);
        if (i >= n - fadeOut)
            v *= 0.5 - 0.5 * std::cos(kPi * (n - 1 - i) / fadeOut);
        s[size_t(i)] = double(float(plan.level * v));
    }
    return s;
}

namespace {

double RiseHz(const Plan& plan)
{
    return plan.inverseRiseHz > plan.startHz ? plan.inverseRiseHz : 2 * plan.startHz;
}

// Samples the low edge takes to ring down (on one side only when it is minimum-phase).
long LowEdgeDecay(const Plan& plan)
{
    return long(std::ceil(kDecayPeriods * plan.rate / (RiseHz(plan) - plan.startHz)));
}

} // namespace

int InverseLead(const Plan& plan)
{
    // 50 ms for the top fade's ringing and the sweep's end; a linear-phase rise rings as long
    // before the peak as after it
    return plan.rate / 20 + (plan.minimumPhaseRise || !(plan.startHz > 0) ? 0 : int(LowEdgeDecay(plan)));
}

int Arrival(int sweepLength, const Plan& plan)
{
    return sweepLength + InverseLead(plan);
}

std::vector<double> MakeInverse(std::span<const double> sweep, const Plan& plan)
{
    const long length = long(sweep.size());
    const int rate = plan.rate;
    if (length == 0 || length > kMaxSamples || rate <= 0 || !(plan.startHz > 0))
        return {};
    const double topHz = std::min(plan.inverseTopHz, rate / 2.0);
    const double fadeHz = std::min(plan.inverseFadeHz > 0 ? plan.inverseFadeHz : plan.endHz, topHz);
    const double riseHz = RiseHz(plan);
    const long arrival = Arrival(int(length), plan);
    const long decay = LowEdgeDecay(plan);
    const long out = arrival + decay;
    // the design's circle holds the filter and as much again of the low edge's decay, so that
    // nothing of it wraps onto the lead
    const long n = RealFft::GoodSize(out + decay);
    const auto fft = RealFft::Once(int(n));
    std::vector<std::complex<double>> lowEdge;
    if (plan.minimumPhaseRise)
        lowEdge = MinimumPhaseLowEdge(*fft, plan.startHz, riseHz, rate);
    std::fill(fft->Real(), fft->Real() + n, 0.0);
    std::copy(sweep.begin(), sweep.end(), fft->Real());
    fft->Forward();
    const long bins = n / 2 + 1;
    std::complex<double>* spectrum = fft->Spectrum();
    double peak = 0;
    for (long k = 0; k < bins; ++k)
        peak = std::max(peak, std::norm(spectrum[k]));
    // band / S: the floor only keeps the division finite where the band has closed
    const double floor = peak * 1e-14;
    const double binHz = double(rate) / double(n);
    for (long k = 0; k < bins; ++k) {
        const double hz = double(k) * binHz;
        const std::complex<double> rise = lowEdge.empty() ? LowRise(hz, plan.startHz, riseHz) : lowEdge[size_t(k)];
        const std::complex<double> band = rise * TopFade(hz, fadeHz, topHz);
        const std::complex<double> s = spectrum[k];
        const double turns = double((k * arrival) % n) / double(n);
        spectrum[k] = band * std::conj(s) / (std::norm(s) + floor) * std::polar(1.0 / double(n), -2 * kPi * turns);
    }
    fft->Inverse();
    return std::vector<double>(fft->Real(), fft->Real() + out);
}

std::vector<double> Deconvolve(std::span<const double> recording, std::span<const double> inverse, int arrival,
                               int preSamples, int lengthSamples, int* delay)
{
    if (delay)
        *delay = 0;
    const long full = long(recording.size() + inverse.size()) - 1;
    if (recording.empty() || inverse.empty() || full > kMaxTransform)
        return {0.0};
    // the whole linear convolution fits the circle: nothing of its tail (or of the distortion
    // products before the response) folds onto the response
    const int n = int(RealFft::GoodSize(full));
    RealFft& fft = RealFft::Get(n);
    // the inverse's spectrum (with the transform's scale) is kept for the next recording: every
    // measurement uses the same inverse sweep
    static std::mutex cacheLock;
    static std::vector<double> cachedInverse;
    static std::vector<std::complex<double>> cachedSpectrum;
    std::lock_guard<std::mutex> lock(cacheLock);
    if (cachedSpectrum.size() != size_t(n / 2 + 1) || cachedInverse.size() != inverse.size() ||
        !std::equal(inverse.begin(), inverse.end(), cachedInverse.begin())) {
        std::fill(fft.Real(), fft.Real() + n, 0.0);
        std::copy(inverse.begin(), inverse.end(), fft.Real());
        fft.Forward();
        cachedSpectrum.assign(fft.Spectrum(), fft.Spectrum() + n / 2 + 1);
        for (auto& c : cachedSpectrum)
            c /= double(n);
        cachedInverse.assign(inverse.begin(), inverse.end());
    }
    std::fill(fft.Real(), fft.Real() + n, 0.0);
    std::copy(recording.begin(), recording.end(), fft.Real());
    fft.Forward();
    std::complex<double>* spectrum = fft.Spectrum();
    const std::complex<double>* kept = cachedSpectrum.data();
    for (int k = 0; k <= n / 2; ++k)
        spectrum[k] *= kept[k];
    fft.Inverse();
    const std::span<const double> y(fft.Real(), size_t(full));
    const int from = std::clamp(arrival, 0, int(full) - 1);
    const int peak = from + AeqSignal::FindPeak(y.subspan(size_t(from)));
    if (delay)
        *delay = peak - from;
    const int start = std::max(0, peak - std::max(preSamples, 0));
    std::vector<double> out(size_t(peak - start) + size_t(std::max(lengthSamples, 0)), 0.0);
    for (size_t i = 0; i < out.size() && start + long(i) < full; ++i)
        out[i] = y[size_t(start) + i];
    return out;
}

} // namespace Sweep
