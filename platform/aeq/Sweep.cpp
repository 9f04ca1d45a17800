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

Deconvolver::Deconvolver(std::span<const double> inverse, long longestRecording)
    : inverse_(inverse.begin(), inverse.end())
{
    Prepare(longestRecording);
}

Deconvolver::~Deconvolver() = default;

void Deconvolver::Prepare(long longestRecording)
{
    longest_ = std::max(longestRecording, 1L);
    fft_.reset();
    spectrum_.clear();
    filled_ = 0;
    const long full = longest_ + long(inverse_.size()) - 1;
    if (inverse_.empty() || full > kMaxTransform)
        return;
    // the whole linear convolution fits the circle: nothing of its tail (or of the distortion
    // products before the response) folds onto the response
    const long n = RealFft::GoodSize(full);
    fft_ = RealFft::Once(int(n));
    std::fill(fft_->Real(), fft_->Real() + n, 0.0);
    std::copy(inverse_.begin(), inverse_.end(), fft_->Real());
    fft_->Forward();
    spectrum_.assign(fft_->Spectrum(), fft_->Spectrum() + n / 2 + 1);
    for (auto& c : spectrum_)
        c /= double(n);
    std::fill(fft_->Real(), fft_->Real() + inverse_.size(), 0.0);
    // the inverse transform's plan and output buffer made now too
    fft_->InverseToOutput();
}

std::vector<double> Deconvolver::Run(std::span<const double> recording, int arrival, int preSamples, int lengthSamples,
                                     int* delay)
{
    if (delay)
        *delay = 0;
    const long full = long(recording.size() + inverse_.size()) - 1;
    if (recording.empty() || inverse_.empty() || full > kMaxTransform)
        return {0.0};
    if (long(recording.size()) > longest_ || !fft_)
        Prepare(long(recording.size()));
    RealFft& fft = *fft_;
    const long n = fft.Size();
    // the recording in, the rest of the circle zero: only what the last recording wrote past
    // this one is cleared again
    std::copy(recording.begin(), recording.end(), fft.Real());
    if (filled_ > long(recording.size()))
        std::fill(fft.Real() + recording.size(), fft.Real() + filled_, 0.0);
    filled_ = long(recording.size());
    fft.Forward();
    // the product bin by bin, as real and imaginary parts (a loop the compiler runs two bins at a
    // time; the same products and sums as a complex multiplication)
    double* s = reinterpret_cast<double*>(fft.Spectrum());
    const double* h = reinterpret_cast<const double*>(spectrum_.data());
    for (long k = 0; k <= n / 2; ++k) {
        const double a = s[2 * k], b = s[2 * k + 1], c = h[2 * k], d = h[2 * k + 1];
        s[2 * k] = a * c - b * d;
        s[2 * k + 1] = a * d + b * c;
    }
    fft.InverseToOutput();
    const std::span<const double> y(fft.Output(), size_t(full));
    const int from = std::clamp(arrival, 0, int(full) - 1);
    const int peak = from + AeqSignal::FindPeak(y.subspan(size_t(from)));
    if (delay)
        *delay = peak - from;
    const int start = std::max(0, peak - std::max(preSamples, 0));
    std::vector<double> out(size_t(peak - start) + size_t(std::max(lengthSamples, 0)), 0.0);
    const size_t available = size_t(std::max(0L, std::min(long(out.size()), full - start)));
    std::copy(y.begin() + start, y.begin() + start + long(available), out.begin());
    return out;
}

std::vector<double> Deconvolve(std::span<const double> recording, std::span<const double> inverse, int arrival,
                               int preSamples, int lengthSamples, int* delay)
{
    if (delay)
        *delay = 0;
    const long full = long(recording.size() + inverse.size()) - 1;
    if (recording.empty() || inverse.empty() || full > kMaxTransform)
        return {0.0};
    // the inverse's deconvolver is kept for the next recording: every measurement uses the same
    // inverse sweep
    static std::mutex cacheLock;
    static std::unique_ptr<Deconvolver> cached;
    std::lock_guard<std::mutex> lock(cacheLock);
    if (!cached || cached->Inverse().size() != inverse.size()
        || !std::equal(inverse.begin(), inverse.end(), cached->Inverse().begin()))
        cached = std::make_unique<Deconvolver>(inverse, long(recording.size()));
    return cached->Run(recording, arrival, preSamples, lengthSamples, delay);
}

} // namespace Sweep
