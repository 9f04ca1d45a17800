// The amplifier's parametric EQ band as it runs it: the Q tables of the Q code, the gain code, and
// the peaking ("Bell") biquad with the amplifier's gain-dependent bandwidth, designed at 96 kHz.
// The control program's response curves and the equalizer engines both use these, so a band shows,
// is fitted and is judged exactly as the amplifier will play it.
#pragma once

#include <array>
#include <cmath>
#include <span>

namespace PeqMath {

constexpr int QCodeCount = 101;   // Q codes 0 to 100
constexpr int GainCodeCount = 61; // gain codes 0 to 60: -15 dB to +15 dB in 0.5 dB steps
constexpr double DesignRate = 96000.0;
constexpr int MinFrequency = 20;
constexpr int MaxFrequency = 20000;

// Q of a "Bell" band by its Q code.
constexpr std::array<double, QCodeCount> BellQTable = {
    0.4,  0.42, 0.45, 0.47, 0.5,  0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.84, 0.89,
    0.94, 1,    1.06, 1.12, 1.19, 1.26, 1.3,  1.4,  1.5,  1.6,  1.7,  1.8,  1.9,  2,    2.1,
    2.2,  2.4,  2.5,  2.7,  2.8,  3,    3.2,  3.4,  3.6,  3.8,  4,    4.2,  4.5,  4.8,  5,
    5.3,  5.7,  6,    6.3,  6.7,  7.1,  7.6,  8,    8.5,  9,    9.5,  10.1, 10.7, 11.3, 12,
    12.7, 13.5, 14,   15,   16,   17,   18,   19,   20,   21,   23,   24,   25,   27,   29,
    30,   32,   34,   36,   38,   40,   43,   45,   48,   51,   54,   57,   60,   64,   68,
    72,   76,   81,   85,   91,   96,   102,  108,  114,  121,  128};

// Q of an "AP-1" / "AP-2" band: five lower values, then the bell table shifted by five codes.
constexpr std::array<double, QCodeCount> AllPassQTable = [] {
    std::array<double, QCodeCount> t{0.27, 0.3, 0.32, 0.35, 0.37};
    for (int q = 5; q < QCodeCount; ++q)
        t[q] = BellQTable[q - 5];
    return t;
}();

// Band gain in dB of a gain code ((byte and 127) / 2 - 15) and the nearest code of a gain.
constexpr double GainOfCode(int code) { return code * 0.5 - 15.0; }
int NearestGainCode(double gainDb);
// The code whose Q is nearest on a logarithmic scale.
int NearestQCode(double q);
// Whole hertz within 20 .. 20000.
int QuantizeFrequency(double hz);

// One second-order section, H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - a1 z^-1 - a2 z^-2): a1 and a2
// carry the sign opposite to the usual denominator coefficients (the amplifier's convention).
struct Biquad {
    double a1 = 0, a2 = 0, b0 = 1, b1 = 0, b2 = 0;
    bool operator==(const Biquad&) const = default;
};

// The amplifier widens its bell as the gain grows: the design divides K by this.
double QCorrection(double q, double gainMagnitudeDb);
// The bell the amplifier runs for frequency, Q and gain (0 dB gives the unity section).
Biquad DesignPeaking(double frequency, double q, double gainDb, double rate = DesignRate);
// The bell of a quantised band: integer frequency, Q code, gain code.
Biquad DesignCodedPeaking(int frequency, int qCode, int gainCode);

// |H|^2 at the normalised angular frequency w (radians per sample), from cos and sin of w and 2w.
// Numerator and denominator are summed as complex values first: the expanded power form loses
// most of its digits at low frequencies, where the coefficients nearly cancel.
inline double PowerGain(const Biquad& s, double cosW, double sinW, double cos2W, double sin2W)
{
    const double nr = s.b0 + s.b1 * cosW + s.b2 * cos2W, ni = s.b1 * sinW + s.b2 * sin2W;
    const double dr = 1 - s.a1 * cosW - s.a2 * cos2W, di = s.a1 * sinW + s.a2 * sin2W;
    return (nr * nr + ni * ni) / (dr * dr + di * di);
}
// 20 log10 |H(f)| for a section running at 'rate'.
double MagnitudeDb(const Biquad& s, double frequency, double rate = DesignRate);
// The complex response H(f).
void Response(const Biquad& s, double frequency, double rate, double& re, double& im);

} // namespace PeqMath
