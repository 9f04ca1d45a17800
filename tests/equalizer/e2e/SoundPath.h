// The sound path of the end-to-end test, rebuilt from numbers: the room (a delay and three of
// the amplifier's bells at 48 kHz), the correction an amplifier channel runs (its bell bands as
// the amplifier designs them at 96 kHz, sampled in frequency, then its FIR taps) and the
// flatness of a response (the spread of its sixth-octave levels over a range).
#pragma once

#include "platform/aeq/PeqMath.h"

#include <algorithm>
#include <cmath>
#include <complex>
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

// A room with a boom, a hump and a dip inside the range an equalizer corrects.
inline std::vector<double> Room()
{
    std::vector<double> ir(1024, 0.0);   // rung out to far below -100 dB
    ir[10] = 0.5;
    ir = Filter(PeqMath::DesignPeaking(450, 1.5, 5, Rate), ir);
    ir = Filter(PeqMath::DesignPeaking(1200, 2.5, 4, Rate), ir);
    return Filter(PeqMath::DesignPeaking(3000, 2, -5, Rate), ir);
}

inline std::vector<double> Convolve(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> y(a.size() + b.size() - 1, 0.0);
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != 0)
            for (size_t j = 0; j < b.size(); ++j)
                y[i + j] += a[i] * b[j];
    return y;
}

// The impulse response at 48 kHz of coded bands run at 96 kHz: their response sampled on n
// points of the 48 kHz spectrum, back to time, its first keep samples (bands a correction
// uses have rung out by then).
inline std::vector<double> BandsResponse(const std::vector<CodedBand>& bands, int keep = 2048, int n = 16384)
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
    std::vector<double> c(static_cast<size_t>(n)), s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        c[size_t(i)] = std::cos(2 * std::numbers::pi * i / n);
        s[size_t(i)] = std::sin(2 * std::numbers::pi * i / n);
    }
    std::vector<double> out(size_t(std::min(keep, n)));
    for (int t = 0; t < int(out.size()); ++t) {
        double sum = h[0].real() + h[size_t(n / 2)].real() * (t % 2 ? -1 : 1);
        for (int k = 1; k < n / 2; ++k) {
            const size_t i = size_t((int64_t(k) * t) % n);
            sum += 2 * (h[size_t(k)].real() * c[i] - h[size_t(k)].imag() * s[i]);
        }
        out[size_t(t)] = sum / n;
    }
    return out;
}

// The spread (dB) of the sixth-octave mean levels of a response (frequencies in Hz, levels in
// dB) between low and high.
inline double Flatness(const std::vector<double>& f, const std::vector<double>& db, double low, double high)
{
    double lowest = 1e9, highest = -1e9;
    const double half = std::pow(2.0, 1.0 / 12);
    for (double centre = low * half; centre * half <= high * 1.0001; centre *= half * half) {
        double sum = 0;
        int count = 0;
        for (size_t i = 0; i < f.size() && i < db.size(); ++i)
            if (f[i] >= centre / half && f[i] < centre * half) {
                sum += db[i];
                ++count;
            }
        if (count == 0)
            continue;
        lowest = std::min(lowest, sum / count);
        highest = std::max(highest, sum / count);
    }
    return highest - lowest;
}

} // namespace SoundPath
