/*
 * Converts band settings to codes and peaking biquads, and evaluates a section's response.
 * DesignCodedPeaking looks up a band's Q and gain and hands them to DesignPeaking, whose bandwidth
 * comes from QCorrection; MagnitudeDb and Response then read the resulting Biquad. The functions
 * share no state, so call order is free.
 */
#include "platform/aeq/PeqMath.h"

#include <algorithm>

namespace PeqMath {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

int NearestGainCode(double gainDb)
{
    // Halves round to even in the default rounding mode: 0.25 dB gives 30.5, hence code 30 (0 dB).
    const double code = std::nearbyint((gainDb + 15.0) * 2.0);
    return int(std::clamp(code, 0.0, double(GainCodeCount - 1)));
}

int NearestQCode(double q)
{
    // Negated so that NaN also takes code 0; the logarithm needs a positive Q.
    if (!(q > 0))
        return 0;
    const double lq = std::log(q);
    int best = 0;
    double bestDistance = 1e300;
    for (int c = 0; c < QCodeCount; ++c) {
        const double d = std::fabs(std::log(BellQTable[c]) - lq);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

int QuantizeFrequency(double hz)
{
    // NaN would pass through the clamp into the int cast; infinities of either sign also return
    // 20.
    if (!std::isfinite(hz))
        return MinFrequency;
    return int(std::clamp(std::nearbyint(hz), double(MinFrequency), double(MaxFrequency)));
}

double QCorrection(double q, double g)
{
    // At 3 dB p is 1.9799, at 6 dB about 1.40; below 3 dB it would rise further, so the return
    // caps it.
    const double p =
        1.9799 + (g - 3) * (-0.19327634 + (g - 6) * (0.01610636 + (g - 9) * (-0.00052378412 + (g - 12) * -3.2736507e-5)));
    // no bound above 15 dB: kept as the amplifier's own display computes it
    return p <= 1.9799 ? p * q : 1.9799 * q;
}

Biquad DesignPeaking(double f, double q, double g, double rate)
{
    if (g == 0)
        return Biquad{};
    const double K = std::tan(f * kPi / rate);
    const double V = std::pow(10.0, std::fabs(g) / 20);
    const double k = K / QCorrection(q, std::fabs(g));
    const double K2 = K * K;
    Biquad r;
    if (g > 0) {
        // Boost and cut swap numerator and denominator, so equal gains of opposite sign cancel.
        const double d = 1 + k + K2;
        r.b0 = (1 + V * k + K2) / d;
        r.b1 = 2 * (K2 - 1) / d;
        r.b2 = (1 - V * k + K2) / d;
        r.a1 = -2 * (K2 - 1) / d;
        r.a2 = -(1 - k + K2) / d;
    } else {
        const double d = 1 + V * k + K2;
        r.b0 = (1 + k + K2) / d;
        r.b1 = 2 * (K2 - 1) / d;
        r.b2 = (1 - k + K2) / d;
        r.a1 = -2 * (K2 - 1) / d;
        r.a2 = -(1 - V * k + K2) / d;
    }
    return r;
}

Biquad DesignCodedPeaking(int frequency, int qCode, int gainCode)
{
    // Clamped to keep the table index valid: code 120 becomes 100, Q 128.
    const int q = std::clamp(qCode, 0, QCodeCount - 1);
    const int g = std::clamp(gainCode, 0, GainCodeCount - 1);
    return DesignPeaking(frequency, BellQTable[q], GainOfCode(g));
}

double MagnitudeDb(const Biquad& s, double f, double rate)
{
    const double w = 2 * kPi * f / rate;
    // PowerGain is already squared, hence 10; the floor turns a zero into -300 dB instead of minus
    // infinity.
    return 10 * std::log10(std::max(PowerGain(s, std::cos(w), std::sin(w), std::cos(2 * w), std::sin(2 * w)), 1e-30));
}

void Response(const Biquad& s, double f, double rate, double& re, double& im)
{
    const double w = 2 * kPi * f / rate;
    const double c1 = std::cos(w), s1 = -std::sin(w), c2 = std::cos(2 * w), s2 = -std::sin(2 * w);
    // numerator and denominator at z^-1 = e^{-jw}
    const double nr = s.b0 + s.b1 * c1 + s.b2 * c2, ni = s.b1 * s1 + s.b2 * s2;
    const double dr = 1 - s.a1 * c1 - s.a2 * c2, di = -s.a1 * s1 - s.a2 * s2;
    const double dd = dr * dr + di * di;
    re = (nr * dr + ni * di) / dd;
    im = (ni * dr - nr * di) / dd;
}

} // namespace PeqMath
