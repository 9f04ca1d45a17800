// The sound path of the end-to-end test, rebuilt from numbers: a loudspeaker in a room (its
// high-pass, baffle step, a resonance and a crossover dip; the room's reflections, low modes and
// diffuse tail), the correction an amplifier channel runs (its bell bands as the amplifier designs
// them at 96 kHz, then its FIR taps), and how far a response is from flat in the band the
// loudspeaker plays, judged as the correction benchmark judges it (bench/aeq_benchmark.py).
#pragma once

#include "platform/FftPlans.h"
#include "platform/aeq/PeqMath.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

namespace SoundPath {

constexpr double Rate = 48000;

struct CodedBand {
    int frequency, qCode, gainCode;
};

// x through one section (the amplifier's convention: a1 and a2 with the opposite sign).
inline std::vector<double> Filter(const PeqMath::Biquad& s, const std::vector<double>& x)
{
    std::vector<double> y(x.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t n = 0; n < x.size(); ++n) {
        y[n] = s.b0 * x[n] + s.b1 * x1 + s.b2 * x2 + s.a1 * y1 + s.a2 * y2;
        x2 = x1;
        x1 = x[n];
        y2 = y1;
        y1 = y[n];
    }
    return y;
}

// Cookbook sections at 48 kHz in the same convention: high-pass, low-pass, high shelf.
enum class Kind { HighPass, LowPass, HighShelf };
inline PeqMath::Biquad Section(Kind kind, double f, double q, double gainDb = 0)
{
    const double w = 2 * std::numbers::pi * f / Rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    if (kind == Kind::HighShelf) {
        const double a = std::pow(10.0, gainDb / 40), root = 2 * std::sqrt(a) * alpha;
        b0 = a * ((a + 1) + (a - 1) * c + root);
        b1 = -2 * a * ((a - 1) + (a + 1) * c);
        b2 = a * ((a + 1) + (a - 1) * c - root);
        a0 = (a + 1) - (a - 1) * c + root;
        a1 = 2 * ((a - 1) - (a + 1) * c);
        a2 = (a + 1) - (a - 1) * c - root;
    } else {
        const double side = kind == Kind::HighPass ? 1 + c : 1 - c;
        b0 = b2 = side / 2;
        b1 = kind == Kind::HighPass ? -side : side;
        a0 = 1 + alpha;
        a1 = -2 * c;
        a2 = 1 - alpha;
    }
    return {-a1 / a0, -a2 / a0, b0 / a0, b1 / a0, b2 / a0};
}

// The spectrum (bins 0 .. n / 2) of x laid from time 0 on an n-point circle (its first n / 2
// samples).
inline std::vector<std::complex<double>> SpectrumOn(int n, const std::vector<double>& x)
{
    RealFft& fft = RealFft::Get(n);
    std::fill(fft.Real(), fft.Real() + n, 0.0);
    std::copy(x.begin(), x.begin() + long(std::min(x.size(), size_t(n / 2))), fft.Real());
    fft.Forward();
    return std::vector<std::complex<double>>(fft.Spectrum(), fft.Spectrum() + fft.Bins());
}

// The first 'length' samples of x through a response given on the bins of a circle (of twice as
// many points, less one, as the response has bins).
inline std::vector<double> Filtered(const std::vector<double>& x, const std::vector<std::complex<double>>& response,
                                    size_t length)
{
    const int n = int(2 * (response.size() - 1));
    const auto spectrum = SpectrumOn(n, x);
    RealFft& fft = RealFft::Get(n);
    for (int k = 0; k < fft.Bins(); ++k)
        fft.Spectrum()[k] = spectrum[size_t(k)] * response[size_t(k)] / double(n);
    fft.Inverse();
    return std::vector<double>(fft.Real(), fft.Real() + long(std::min(length, size_t(n))));
}

// The loudspeaker alone (1 s at 48 kHz, from sample 0): a fourth-order high-pass at 55 Hz, a
// 4 dB baffle step about 650 Hz, a resonance at 1.1 kHz, a crossover dip at 2.6 kHz and the top's
// own fall.
inline std::vector<double> Loudspeaker()
{
    std::vector<double> ir(48000, 0.0);
    ir[0] = 1;
    for (const PeqMath::Biquad& s : {Section(Kind::HighPass, 55, 0.541), Section(Kind::HighPass, 55, 1.307),
                                     Section(Kind::HighShelf, 650, 0.6, 4), PeqMath::DesignPeaking(1100, 5, 3, Rate),
                                     PeqMath::DesignPeaking(2600, 2, -5, Rate), Section(Kind::LowPass, 19000, 0.7)})
        ir = Filter(s, ir);
    return ir;
}

// The loudspeaker in a room, half a second: the direct sound after a millisecond, a dozen
// reflections in the first 18 ms, six low modes ringing down, and a diffuse tail with a
// reverberation time of 0.4 s (from a fixed seed: the same room every run).
inline std::vector<double> Room()
{
    constexpr int kLength = 24000, kDirect = 48;
    std::vector<double> room(kLength, 0.0);
    room[kDirect] = 0.5;
    const struct {
        double ms, gain;
    } reflections[] = {{1.7, 0.28}, {2.9, -0.22}, {4.1, 0.2}, {5.6, 0.15}, {6.8, -0.16}, {8.3, 0.12},
                       {9.9, 0.1},  {11.2, -0.09}, {12.8, 0.08}, {14.5, 0.07}, {16.1, -0.06}, {17.9, 0.05}};
    for (const auto& r : reflections)
        room[size_t(kDirect + std::lround(r.ms * Rate / 1000))] += r.gain;
    const struct {
        double hz, gain, decay;
    } modes[] = {{38, 0.004, 11}, {51, -0.0045, 13}, {67, 0.003, 14}, {84, 0.0035, 16}, {103, -0.0025, 17}, {126, 0.002, 18}};
    uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto uniform = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (double(state >> 11) + 0.5) / 9007199254740992.0;
    };
    for (int i = kDirect; i < kLength; ++i) {
        const double t = double(i - kDirect) / Rate;
        for (const auto& m : modes)
            room[size_t(i)] += m.gain * std::exp(-m.decay * t) * std::sin(2 * std::numbers::pi * m.hz * t);
        if (t > 0.02) {
            const double gauss = std::sqrt(-2 * std::log(uniform())) * std::cos(2 * std::numbers::pi * uniform());
            room[size_t(i)] += 0.02 * gauss * std::exp(-6.91 * t / 0.4);
        }
    }
    // the room's response to the loudspeaker, on a circle long enough for both
    return Filtered(room, SpectrumOn(65536, Loudspeaker()), kLength);
}

// The response (complex, at 48 kHz's bins of an n-point circle) of coded bands as the amplifier
// runs them at 96 kHz.
inline std::vector<std::complex<double>> BandsSpectrum(const std::vector<CodedBand>& bands, int n)
{
    std::vector<std::complex<double>> h(size_t(n / 2 + 1), 1.0);
    for (const CodedBand& b : bands) {
        const PeqMath::Biquad s = PeqMath::DesignCodedPeaking(b.frequency, b.qCode, b.gainCode);
        for (int k = 0; k <= n / 2; ++k) {
            double re = 0, im = 0;
            PeqMath::Response(s, k * Rate / n, PeqMath::DesignRate, re, im);
            h[size_t(k)] *= std::complex<double>(re, im);
        }
    }
    return h;
}

// ir through the FIR taps and the bands, on a circle long enough for the bands to ring out;
// 'length' samples of it.
inline std::vector<double> Corrected(const std::vector<double>& ir, const std::vector<double>& taps,
                                     const std::vector<CodedBand>& bands, size_t length)
{
    constexpr int kCircle = 131072;
    auto response = SpectrumOn(kCircle, taps);
    const auto h = BandsSpectrum(bands, kCircle);
    for (size_t k = 0; k < response.size(); ++k)
        response[k] *= h[k];
    return Filtered(ir, response, length);
}

// A response's level (dB) on a 1/48-octave grid from 20 Hz to 20 kHz as the benchmark judges it:
// 2048 samples before its peak to 24000 after, faded out over the last 2400, each point the power
// averaged over a sixth of an octave about it; 'bands' (if any) are applied to it first.
inline void Judged(const std::vector<double>& ir, const std::vector<CodedBand>& bands, std::vector<double>& hz,
                   std::vector<double>& db)
{
    RealFft& fft = RealFft::Get(131072);
    std::fill(fft.Real(), fft.Real() + fft.Size(), 0.0);
    const long peak = long(std::max_element(ir.begin(), ir.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); })
                           - ir.begin());
    constexpr long kBefore = 2048, kAfter = 24000, kFade = 2400;
    for (long i = 0; i < kBefore + kAfter; ++i) {
        const long at = peak - kBefore + i;
        if (at < 0 || at >= long(ir.size()))
            continue;
        const double fade = i >= kBefore + kAfter - kFade
                                ? 0.5 * (1 + std::cos(std::numbers::pi * double(i - (kBefore + kAfter - kFade)) / kFade))
                                : 1.0;
        fft.Real()[i] = ir[size_t(at)] * fade;
    }
    fft.Forward();
    const auto h = BandsSpectrum(bands, fft.Size());
    std::vector<double> cumulative(size_t(fft.Bins()) + 1, 0.0);
    for (int k = 0; k < fft.Bins(); ++k)
        cumulative[size_t(k) + 1] = cumulative[size_t(k)] + std::norm(fft.Spectrum()[k] * h[size_t(k)]);
    const double binHz = Rate / fft.Size();
    hz.clear();
    db.clear();
    for (int j = 0; 20 * std::exp2(j / 48.0) <= 20000 * 1.0001; ++j) {
        const double f = 20 * std::exp2(j / 48.0);
        const size_t lo = size_t(std::ceil(f * std::exp2(-1.0 / 12) / binHz));
        const size_t hi = std::max(size_t(std::ceil(f * std::exp2(1.0 / 12) / binHz)), lo + 1);
        hz.push_back(f);
        db.push_back(10 * std::log10((cumulative[hi] - cumulative[lo]) / double(hi - lo) + 1e-30));
    }
}

// RMS (dB) of a judged response from low to high, its level set over the same band.
inline double PlayedBandRms(const std::vector<double>& ir, const std::vector<CodedBand>& bands, double low, double high)
{
    std::vector<double> hz, db;
    Judged(ir, bands, hz, db);
    double sum = 0, sum2 = 0;
    int n = 0;
    for (size_t i = 0; i < hz.size(); ++i)
        if (hz[i] >= low && hz[i] <= high) {
            sum += db[i];
            sum2 += db[i] * db[i];
            ++n;
        }
    const double mean = sum / std::max(n, 1);
    return std::sqrt(std::max(sum2 / std::max(n, 1) - mean * mean, 0.0));
}

// The loudspeaker's own low -6 dB point (Hz): the lowest frequency where its judged response comes
// within 6 dB of its mean level from 300 Hz to 10 kHz.
inline double LoudspeakerLowRollOff()
{
    std::vector<double> hz, db;
    Judged(Loudspeaker(), {}, hz, db);
    double sum = 0;
    int n = 0;
    for (size_t i = 0; i < hz.size(); ++i)
        if (hz[i] >= 300 && hz[i] <= 10000) {
            sum += db[i];
            ++n;
        }
    for (size_t i = 0; i < hz.size(); ++i)
        if (db[i] >= sum / n - 6)
            return hz[i];
    return hz.front();
}

} // namespace SoundPath
