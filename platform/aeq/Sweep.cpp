#include "platform/aeq/Sweep.h"

#include "platform/FftPlans.h"
#include "platform/aeq/AeqSignal.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <mutex>

namespace Sweep {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

std::vector<double> MakeSweep(const Plan& plan)
{
    const int rate = plan.rate;
    const int n = int(plan.seconds * rate);
    const double k = std::log(plan.endHz / plan.startHz);
    const double l = plan.seconds / k;
    std::vector<double> s(static_cast<size_t>(n));
    const int fadeIn = rate / 20, fadeOut = rate / 200;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        double v = std::sin(2 * kPi * plan.startHz * l * (std::exp(t / l) - 1));
        if (i < fadeIn)
            v *= 0.5 - 0.5 * std::cos(kPi * i / fadeIn);
        if (i >= n - fadeOut)
            v *= 0.5 - 0.5 * std::cos(kPi * (n - 1 - i) / fadeOut);
        s[size_t(i)] = plan.level * v;
    }
    return s;
}

std::vector<double> MakeInverse(std::span<const double> sweep, const Plan& plan)
{
    const double startHz = plan.startHz, topHz = plan.inverseTopHz;
    const double riseHz = plan.inverseRiseHz > startHz ? plan.inverseRiseHz : 2 * startHz;
    const double endHz = plan.inverseFadeHz > 0 ? std::min(plan.inverseFadeHz, plan.endHz) : plan.endHz;
    const int length = int(sweep.size());
    const int n = AeqSignal::NextPow2(2 * length);
    RealFft& fft = RealFft::Get(n);
    std::fill(fft.Real(), fft.Real() + n, 0.0);
    std::copy(sweep.begin(), sweep.end(), fft.Real());
    fft.Forward();
    const int bins = n / 2 + 1;
    double peak = 0;
    for (int k = 0; k < bins; ++k)
        peak = std::max(peak, std::norm(fft.Spectrum()[k]));
    // 1 / S inside the sweep's band, faded out beyond it; delayed by the sweep's length
    const double binHz = double(plan.rate) / n;
    for (int k = 0; k < bins; ++k) {
        const double f = k * binHz;
        double band = 1;
        if (f < riseHz)
            band = f <= startHz ? 0.0 : 0.5 - 0.5 * std::cos(kPi * (f - startHz) / (riseHz - startHz));
        if (f > endHz)
            band = f >= topHz ? 0.0 : 0.5 + 0.5 * std::cos(kPi * (f - endHz) / (topHz - endHz));
        const std::complex<double> s = fft.Spectrum()[k];
        const std::complex<double> inverse = std::conj(s) / (std::norm(s) + peak * 1e-8) * band;
        fft.Spectrum()[k] = inverse * std::polar(1.0, -2 * kPi * double(k) * length / n);
    }
    fft.Inverse();
    std::vector<double> out(fft.Real(), fft.Real() + n);
    for (double& v : out)
        v /= n;
    return out;
}

std::vector<double> Deconvolve(std::span<const double> recording, std::span<const double> inverse, int sweepLength,
                               int preSamples, int lengthSamples, int* delay)
{
    if (delay)
        *delay = 0;
    if (recording.empty() || inverse.empty())
        return {0.0};
    // the whole linear convolution must fit: a shorter transform folds its tail onto the response
    // (the engine's cap on transform lengths is for its own spectra, not for long sweeps)
    int n = 1;
    while (size_t(n) < recording.size() + inverse.size())
        n <<= 1;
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
    for (int k = 0; k <= n / 2; ++k)
        fft.Spectrum()[k] *= cachedSpectrum[size_t(k)];
    fft.Inverse();
    const std::span<const double> y(fft.Real(), size_t(n));
    // the response starts at the sweep's length (plus the sound card's latency)
    const int from = std::clamp(sweepLength, 0, n - 1);
    const int peak = from + AeqSignal::FindPeak(y.subspan(size_t(from)));
    if (delay)
        *delay = peak - from;
    const int start = std::max(0, peak - preSamples);
    const int end = std::min(n, peak + lengthSamples);
    return std::vector<double>(y.begin() + start, y.begin() + end);
}

} // namespace Sweep
