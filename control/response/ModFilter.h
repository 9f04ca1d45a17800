// Biquad design by the bilinear transform for every IIR filter a channel shows (PEQ bands of
// all types, crossover sections, the loudness filter's bands) and the evaluation of a section,
// or of the all-pass pair of the NXF crossovers, on the response grid.
//
// Designs run at 96000 Hz; the low-pass, high-pass and all-pass designs and the rate-following
// evaluations switch to 48000 Hz while Use48k is set (only around the 48 kHz crossover curve of
// the MIR path). The section records below are where a curve's design meets its evaluation, so
// one curve is designed and evaluated before the next one starts.
#pragma once

#include "control/response/CurveKernels.h"

#include <cstdint>
#include <vector>

// One second-order section, H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - a1 z^-1 - a2 z^-2): a1 and
// a2 carry the sign opposite to the usual denominator coefficients.
struct BiquadRecord {
    double a1 = 0;
    double a2 = 0;
    double b0 = 0;
    double b1 = 0;
    double b2 = 0;

    bool operator==(const BiquadRecord&) const = default;
};

namespace ModFilter {

// Rate flag: 0 False (96000 Hz), -1 True (48000 Hz).
inline int16_t Use48k = 0;

inline BiquadRecord CurrentSection;
inline BiquadRecord XoverSectionA;
inline BiquadRecord XoverSectionB;
inline BiquadRecord XoverSectionC;
inline BiquadRecord XoverSectionD;

constexpr BiquadRecord UnityRecord{0, 0, 1, 0, 0};  // flat 0 dB
constexpr BiquadRecord ZeroRecord{};

// Rate tables on the grid, built from ResponseGrid::GridFrequency.
void InitSinTable96k();
void InitSinTable48k();

// --- design ---
BiquadRecord DesignPeakingBiquad(double frequency, double q, double gain);
double PeqQCorrection(double q, double gainMagnitude);
double DesignSampleRate(double frequency);
BiquadRecord DesignShelvingBiquad(int16_t type, double frequency, double q, double gain);
double ShelfCorrection(int16_t shape, double gain, double frequency);
void ShelfCorrectionTable();
BiquadRecord DesignPassBiquad(int16_t order, int16_t lowPass, double frequency, double q);
BiquadRecord DesignBandBiquad(int16_t type, double frequency, double q, double gain);
BiquadRecord DesignDlfBandPass(int16_t type, double frequency, double q, double gain);
BiquadRecord DesignAllPassBiquad(int16_t order, double frequency, double q);

// Shelf design rate nodes as Newton coefficients, rows 6 x shape + (3 for cut) + j.
inline double ShelfRateCoefficients[24][5];

// --- evaluation: each returns a new array of GridLastIndex + 1 points ---
using CurveArray = std::vector<float>;
CurveArray BiquadMagnitudeDb96k(const BiquadRecord& section);
CurveArray BiquadMagnitudeDb48k(const BiquadRecord& section);
CurveArray BiquadPhase(const BiquadRecord& section);
CurveArray BiquadPhaseDegGroup(const BiquadRecord& section);
CurveArray BiquadPhase48k(const BiquadRecord& section);
CurveArray XoverSectionMagnitudeDb(int16_t side, const BiquadRecord& a, const BiquadRecord& b);
CurveArray XoverSectionMagnitudeDb48k(int16_t side, const BiquadRecord& a, const BiquadRecord& b);
CurveArray XoverSectionPhase(int16_t side, const BiquadRecord& a, const BiquadRecord& b);
CurveArray XoverSectionPhase48k(int16_t side, const BiquadRecord& a, const BiquadRecord& b);

double Atan2(double y, double x);

// --- the same evaluations writing into the caller's storage of GridLastIndex + 1 points ---
enum class Rate { Hz96k, Hz48k };
Rate PhaseRate();  // by Use48k
CurveKernels::RateTables Tables(Rate rate);
const double* SinSqTable(Rate rate);

void MagnitudeDbInto(const BiquadRecord& section, Rate rate, float* out);
void PhaseInto(const BiquadRecord& section, Rate rate, double scale, float* out);
// MagnitudeDbInto(magnitudeRate) and PhaseInto(phaseRate) together.
void MagnitudeAndPhaseInto(const BiquadRecord& section, Rate magnitudeRate, Rate phaseRate, double scale,
                           float* magnitude, float* phase);
// out[k] += 20 log10 |1 + H| (a loudness band: unity plus a band-pass), caller zeroes out first.
void AddPlusOneDbInto(const BiquadRecord& section, Rate rate, float* out);
// The NXF all-pass pair: record a is a first-order all-pass (only b0 read), b any section.
// The main form follows Use48k and subtracts 12 dB (not 20 log10 4, kept as the amplifier's
// display draws it); the fixed 48 kHz form subtracts 20 log10 4.
// Either output may be nullptr; points whose value is not finite are left as they stand.
void XoverPairInto(int16_t side, const BiquadRecord& a, const BiquadRecord& b, bool fixed48k, float* magnitude,
                   float* phase);
// The same over grid points first to first + count - 1, outputs from their first element.
void XoverPairRange(int16_t side, const BiquadRecord& a, const BiquadRecord& b, bool fixed48k, int first, int count,
                    float* magnitude, float* phase);

void Reset();

} // namespace ModFilter
