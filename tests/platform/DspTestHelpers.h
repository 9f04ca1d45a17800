// Reference evaluations for the DSP tests, written independently of the code under test:
// a direct DTFT instead of an FFT.
#pragma once

#include <cmath>
#include <complex>
#include <span>

namespace DspTest {

inline constexpr double kPi = 3.14159265358979323846;

inline std::complex<double> Dtft(std::span<const double> h, double f, double rate)
{
    std::complex<double> sum = 0;
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar(1.0, -2 * kPi * f / rate * double(n));
    return sum;
}

inline double DtftDb(std::span<const double> h, double f, double rate)
{
    return 20 * std::log10(std::abs(Dtft(h, f, rate)) + 1e-300);
}

// Angle difference folded into -pi..pi.
inline double PhaseDiff(double a, double b)
{
    return std::remainder(a - b, 2 * kPi);
}

} // namespace DspTest
