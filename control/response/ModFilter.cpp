#include "control/response/ModFilter.h"

#include "platform/ModuleState.h"

#include "control/device/ModCommon.h"
#include "control/response/ResponseGrid.h"
#include "platform/aeq/PeqMath.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>

namespace ModFilter {

namespace {

using CurveKernels::Pi;
using CurveKernels::TwoPi;

// Padded trigonometric tables of one rate (see CurveKernels::RateTables).
struct RateData {
    std::vector<double> frequency, cos1, sin1, cos2, sin2;
};
RateData Rate96k;
RateData Rate48k;

void BuildRate(double sinSqRate, double rate, std::vector<double>& sinSq, RateData& data, int points)
{
    const double w = Pi / sinSqRate;
    sinSq.assign(points, 0.0);
    data = RateData{};
    data.frequency.resize(points);
    data.cos1.resize(points);
    data.sin1.resize(points);
    data.cos2.resize(points);
    data.sin2.resize(points);
    for (int k = 0; k < points; ++k) {
        const double f = ResponseGrid::GridFrequency[k];
        const double s = std::sin(f * w);
        sinSq[k] = s * s;
        const double w1 = TwoPi * f / rate;
        data.frequency[k] = f;
        data.cos1[k] = std::cos(w1);
        data.sin1[k] = std::sin(w1);
        data.cos2[k] = std::cos(2 * w1);
        data.sin2[k] = std::sin(2 * w1);
    }
}

double DesignRate()
{
    return Use48k != 0 ? 48000.0 : 96000.0;
}

int PointCount()
{
    return ResponseGrid::GridLastIndex + 1;
}

CurveKernels::Section ToSection(const BiquadRecord& r)
{
    return CurveKernels::Section{r.a1, r.a2, r.b0, r.b1, r.b2};
}

// Node values of the shelf design rate rows (Hz) at 2, 7, 11, 16 and 20 kHz.
constexpr double ShelfNodeX[5] = {2, 7, 11, 16, 20};
constexpr double ShelfNodes[24][5] = {
    {220000, 219000, 218000, 213000, 212000}, {190000, 186000, 180000, 174000, 170000},
    {145000, 145000, 143000, 140000, 136000}, {235000, 234000, 225000, 218000, 216000},
    {199000, 194000, 188000, 183000, 179000}, {144000, 144000, 142000, 139000, 135000},
    {132400, 132000, 131000, 127000, 125000}, {123000, 120000, 120000, 118000, 116000},
    {111000, 110000, 109000, 108000, 107000}, {132400, 132000, 131000, 127000, 124000},
    {121400, 121000, 120000, 118000, 116000}, {111000, 111000, 110000, 109000, 108000},
    {40000, 43000, 46000, 53000, 58000},      {48000, 51000, 53000, 58000, 63000},
    {60000, 63000, 65000, 67000, 71000},      {41000, 44000, 48000, 54000, 60000},
    {49000, 52000, 54000, 60000, 64000},      {62000, 64000, 66000, 70000, 73000},
    {69000, 70000, 72000, 74500, 77000},      {75500, 75500, 77500, 79000, 81500},
    {83000, 83000, 83500, 85000, 87000},      {68000, 71000, 71000, 75000, 77000},
    {75500, 76000, 77500, 80000, 81500},      {82000, 83000, 84000, 86000, 87000}};

bool ShelfTableBuilt = false;

// The table keeps its coefficients to 15 significant digits.
double Round15(double x)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", x);
    return std::strtod(text, nullptr);
}

double ShelfRow(int row, double x)
{
    const double* c = ShelfRateCoefficients[row];
    const double d0 = x - ShelfNodeX[0];
    const double d1 = x - ShelfNodeX[1];
    const double d2 = x - ShelfNodeX[2];
    const double d3 = x - ShelfNodeX[3];
    return c[0] + c[1] * d0 + c[2] * d0 * d1 + c[3] * d0 * d1 * d2 + c[4] * d0 * d1 * d2 * d3;
}

} // namespace

void InitSinTable96k()
{
    BuildRate(96000.0, 96000.0, ResponseGrid::SinSq96k, Rate96k, PointCount());
}

void InitSinTable48k()
{
    // fixed size: the 48 kHz family always covers points 0 to 8192
    BuildRate(48000.0, 48000.0, ResponseGrid::SinSq48k, Rate48k, ResponseGrid::PointCount);
}

// ---------------------------------------------------------------------------------------------
// Design

double DesignSampleRate(double)
{
    return 96000.0;
}

double PeqQCorrection(double q, double g)
{
    return PeqMath::QCorrection(q, g);
}

BiquadRecord DesignPeakingBiquad(double f, double q, double g)
{
    const PeqMath::Biquad s = PeqMath::DesignPeaking(f, q, g, DesignSampleRate(f));
    return BiquadRecord{s.a1, s.a2, s.b0, s.b1, s.b2};
}

void ShelfCorrectionTable()
{
    for (int row = 0; row < 24; ++row) {
        // Newton divided differences of the row's five nodes
        double dd[5];
        for (int i = 0; i < 5; ++i)
            dd[i] = ShelfNodes[row][i];
        ShelfRateCoefficients[row][0] = Round15(dd[0]);
        for (int order = 1; order < 5; ++order) {
            for (int i = 4; i >= order; --i)
                dd[i] = (dd[i] - dd[i - 1]) / (ShelfNodeX[i] - ShelfNodeX[i - order]);
            ShelfRateCoefficients[row][order] = Round15(dd[order]);
        }
    }
    ShelfTableBuilt = true;
}

double ShelfCorrection(int16_t shape, double g, double f)
{
    // the table is constant: built once rather than on every call
    if (!ShelfTableBuilt)
        ShelfCorrectionTable();
    if ((g >= -6 && g <= 6) || shape < 0 || shape > 3)
        return 96000.0;
    const int half = g > 6 ? 0 : 3;
    double x = f / 1000;
    if (x <= 2)
        x = 2;
    const int base = 6 * shape + half;
    const double p15 = ShelfRow(base, x);
    const double p12 = ShelfRow(base + 1, x);
    const double p9 = ShelfRow(base + 2, x);
    const double d1 = (p9 - 96000) / 3;
    const double d1b = (p12 - p9) / 3;
    const double d1c = (p15 - p12) / 3;
    const double d2 = (d1b - d1) / 6;
    const double d2b = (d1c - d1b) / 6;
    const double d3 = (d2b - d2) / 9;
    const double a = std::fabs(g);
    return 96000 + d1 * (a - 6) + d2 * (a - 6) * (a - 9) + d3 * (a - 6) * (a - 9) * (a - 12);
}

BiquadRecord DesignShelvingBiquad(int16_t type, double f, double q, double g)
{
    if (g == 0)
        return UnityRecord;
    if (type < 1 || type > 6)
        return ZeroRecord;
    const double A = std::sqrt(std::pow(10.0, g / 20));
    const double S = std::sqrt(A);
    double n = 0;
    double qNominal = 0;
    switch (type) {
    case 1:
    case 4:
        qNominal = 0.4;
        n = 0.9;
        break;
    case 2:
    case 5:
        qNominal = 1.3081;
        n = 1.578486;
        break;
    default:
        qNominal = q;
        n = q < 1 ? q + 0.5 : 0.06 * q + 1.5;
        break;
    }
    const double beta = (n / qNominal) * S;
    double rate = 96000.0;
    switch (type) {
    case 1: rate = ShelfCorrection(0, g, f); break;
    case 2: rate = ShelfCorrection(1, g, f); break;
    case 4: rate = ShelfCorrection(2, g, f); break;
    case 5: rate = ShelfCorrection(3, g, f); break;
    default: break;
    }
    const double w = TwoPi * f / rate;
    const double c = std::cos(w);
    const double s = std::sin(w);
    BiquadRecord r;
    if (type <= 3) {
        const double d = (A + 1) - (A - 1) * c + s * beta;
        r.b0 = A * ((A + 1) + (A - 1) * c + s * beta) / d;
        r.b1 = -2 * A * ((A - 1) + (A + 1) * c) / d;
        r.b2 = A * ((A + 1) + (A - 1) * c - s * beta) / d;
        r.a1 = -2 * ((A - 1) - (A + 1) * c) / d;
        r.a2 = -((A + 1) - (A - 1) * c - s * beta) / d;
    } else {
        const double d = (A + 1) + (A - 1) * c + s * beta;
        r.b0 = A * ((A + 1) - (A - 1) * c + s * beta) / d;
        r.b1 = 2 * A * ((A - 1) - (A + 1) * c) / d;
        r.b2 = A * ((A + 1) - (A - 1) * c - s * beta) / d;
        r.a1 = 2 * ((A - 1) + (A + 1) * c) / d;
        r.a2 = -((A + 1) + (A - 1) * c - s * beta) / d;
    }
    return r;
}

BiquadRecord DesignPassBiquad(int16_t order, int16_t lowPass, double f, double q)
{
    const double R = DesignRate();
    const bool lp = lowPass == 1;
    BiquadRecord r;
    if (order == 0)
        return UnityRecord;
    if (order == 1) {
        const double K = std::tan(Pi * f / R);
        const double c = (K - 1) / (K + 1);
        r.a1 = -c;
        r.a2 = 0;
        r.b2 = 0;
        if (lp) {
            r.b0 = r.b1 = (1 + c) / 2;
        } else {
            r.b0 = (1 - c) / 2;
            r.b1 = -(1 - c) / 2;
        }
        return r;
    }
    if (order == 2) {
        const double w = TwoPi * f / R;
        const double alpha = std::sin(w) / (2 * q);
        const double d = 1 + alpha;
        const double cw = std::cos(w);
        r.a1 = 2 * cw / d;
        r.a2 = -(1 - alpha) / d;
        if (lp) {
            r.b0 = r.b2 = (1 - cw) / (2 * d);
            r.b1 = (1 - cw) / d;
        } else {
            r.b0 = r.b2 = (1 + cw) / (2 * d);
            r.b1 = -(1 + cw) / d;
        }
        return r;
    }
    return ZeroRecord;
}

BiquadRecord DesignBandBiquad(int16_t type, double f, double q, double g)
{
    if (type != 13 && type != 14)
        return ZeroRecord;
    const double bw = f / q;
    const double K = std::tan(Pi * bw / 96000);
    const double c = (K - 1) / (K + 1);
    const double w = TwoPi * f / 96000;
    BiquadRecord r;
    r.a1 = (1 - c) * std::cos(w);
    r.a2 = c;
    if (type == 13) {
        r.b0 = (1 + c) / 2 * std::pow(10.0, g / 20);
        r.b1 = 0;
        r.b2 = -r.b0;
    } else {
        r.b0 = r.b2 = (1 - c) / 2;
        r.b1 = -(1 - c) * std::cos(w);
    }
    return r;
}

BiquadRecord DesignDlfBandPass(int16_t type, double f, double q, double g)
{
    return type == 13 ? DesignBandBiquad(13, f, q, g) : ZeroRecord;
}

BiquadRecord DesignAllPassBiquad(int16_t order, double f, double q)
{
    const double R = DesignRate();
    BiquadRecord r;
    if (order == 1) {
        const double K = std::tan(Pi * f / R);
        const double c = (K - 1) / (K + 1);
        r.b0 = c;
        r.b1 = 1;
        r.b2 = 0;
        r.a1 = -c;
        r.a2 = 0;
        return r;
    }
    if (order == 2) {
        const double w = TwoPi * f / R;
        const double alpha = std::sin(w) / (2 * q);
        const double d = 1 + alpha;
        r.b0 = (1 - alpha) / d;
        r.b1 = -2 * std::cos(w) / d;
        r.b2 = 1;  // not divided by d
        r.a1 = 2 * std::cos(w) / d;
        r.a2 = -(1 - alpha) / d;
        return r;
    }
    return ZeroRecord;
}

// ---------------------------------------------------------------------------------------------
// Evaluation

double Atan2(double y, double x)
{
    const double sgn = y > 0 ? 1.0 : (y < 0 ? -1.0 : 0.0);
    if (x > 0)
        return std::atan(y / x);
    if (x < 0) {
        double r = std::atan(y / x) + sgn * Pi;
        if (y == 0)
            r += Pi;
        return r;
    }
    return sgn * Pi / 2;
}

Rate PhaseRate()
{
    return Use48k != 0 ? Rate::Hz48k : Rate::Hz96k;
}

CurveKernels::RateTables Tables(Rate rate)
{
    const RateData& d = rate == Rate::Hz48k ? Rate48k : Rate96k;
    return CurveKernels::RateTables{d.frequency.data(), d.cos1.data(), d.sin1.data(), d.cos2.data(), d.sin2.data()};
}

const double* SinSqTable(Rate rate)
{
    return rate == Rate::Hz48k ? ResponseGrid::SinSq48k.data() : ResponseGrid::SinSq96k.data();
}

void MagnitudeDbInto(const BiquadRecord& section, Rate rate, float* out)
{
    if (!ResponseGrid::Ready())
        return;
    CurveKernels::SectionMagnitudeDb(ToSection(section), SinSqTable(rate), PointCount(), out);
}

void PhaseInto(const BiquadRecord& section, Rate rate, double scale, float* out)
{
    if (!ResponseGrid::Ready())
        return;
    CurveKernels::SectionPhase(ToSection(section), Tables(rate), PointCount(), scale, out);
}

void MagnitudeAndPhaseInto(const BiquadRecord& section, Rate magnitudeRate, Rate phaseRate, double scale,
                           float* magnitude, float* phase)
{
    if (!ResponseGrid::Ready())
        return;
    CurveKernels::SectionMagnitudePhase(ToSection(section), SinSqTable(magnitudeRate), Tables(phaseRate), PointCount(),
                                        scale, magnitude, phase);
}

void AddPlusOneDbInto(const BiquadRecord& section, Rate rate, float* out)
{
    if (!ResponseGrid::Ready())
        return;
    CurveKernels::AddPlusOneDb(ToSection(section), Tables(rate), PointCount(), out);
}

namespace {

struct PairPoint {
    std::complex<double> plus;   // (HA + HB)^2
    std::complex<double> minus;  // -(HA - HB)^2
};

PairPoint EvaluatePair(const BiquadRecord& a, const BiquadRecord& b, const CurveKernels::RateTables& t, int k)
{
    const std::complex<double> z1(t.Cos1[k], -t.Sin1[k]);  // e^-jw
    const std::complex<double> z2(t.Cos2[k], -t.Sin2[k]);  // e^-2jw
    const double c = a.b0;
    const std::complex<double> ha = (c + z1) / (1.0 + c * z1);
    const std::complex<double> hb = (b.b0 + b.b1 * z1 + b.b2 * z2) / (1.0 - b.a1 * z1 - b.a2 * z2);
    const std::complex<double> sum = ha + hb;
    const std::complex<double> diff = ha - hb;
    return PairPoint{sum * sum, -(diff * diff)};
}

bool Finite(std::complex<double> v)
{
    return std::isfinite(v.real()) && std::isfinite(v.imag());
}

} // namespace

void XoverPairRange(int16_t side, const BiquadRecord& a, const BiquadRecord& b, bool fixed48k, int first, int count,
                    float* magnitude, float* phase)
{
    if (!ResponseGrid::Ready())
        return;
    const CurveKernels::RateTables t = Tables(fixed48k ? Rate::Hz48k : PhaseRate());
    for (int i = 0; i < count; ++i) {
        const PairPoint p = EvaluatePair(a, b, t, first + i);
        if (!Finite(p.plus) || !Finite(p.minus))
            continue;  // left as it stands
        const double plusModulus = std::abs(p.plus);
        const double minusModulus = std::abs(p.minus);
        if (magnitude) {
            const double modulus = side == 1 ? plusModulus : minusModulus;
            const double db = fixed48k ? 10 * ModCommon::Log10(modulus * modulus * 0.0625)
                                       : 20 * ModCommon::Log10(modulus) - 12;
            if (std::isfinite(db))
                magnitude[i] = static_cast<float>(db);
        }
        if (phase) {
            // both have the same phase where both are non-zero: take the larger one's
            const std::complex<double> x =
                static_cast<float>(minusModulus) >= static_cast<float>(plusModulus) ? p.minus : p.plus;
            phase[i] = static_cast<float>(Atan2(x.imag(), x.real()));
        }
    }
}

void XoverPairInto(int16_t side, const BiquadRecord& a, const BiquadRecord& b, bool fixed48k, float* magnitude,
                   float* phase)
{
    XoverPairRange(side, a, b, fixed48k, 0, fixed48k ? ResponseGrid::PointCount : PointCount(), magnitude, phase);
}

namespace {

CurveArray NewCurve(int count)
{
    return CurveArray(static_cast<size_t>(count), 0.0f);
}

} // namespace

CurveArray BiquadMagnitudeDb96k(const BiquadRecord& section)
{
    CurveArray out = NewCurve(PointCount());
    MagnitudeDbInto(section, Rate::Hz96k, out.data());
    return out;
}

CurveArray BiquadMagnitudeDb48k(const BiquadRecord& section)
{
    CurveArray out = NewCurve(ResponseGrid::PointCount);
    MagnitudeDbInto(section, Rate::Hz48k, out.data());
    return out;
}

CurveArray BiquadPhase(const BiquadRecord& section)
{
    CurveArray out = NewCurve(PointCount());
    PhaseInto(section, PhaseRate(), 1.0, out.data());
    return out;
}

CurveArray BiquadPhaseDegGroup(const BiquadRecord& section)
{
    CurveArray out = NewCurve(PointCount());
    PhaseInto(section, PhaseRate(), CurveKernels::DegreesPerRadian, out.data());
    return out;
}

CurveArray BiquadPhase48k(const BiquadRecord& section)
{
    CurveArray out = NewCurve(ResponseGrid::PointCount);
    PhaseInto(section, Rate::Hz48k, 1.0, out.data());
    return out;
}

CurveArray XoverSectionMagnitudeDb(int16_t side, const BiquadRecord& a, const BiquadRecord& b)
{
    CurveArray out = NewCurve(PointCount());
    XoverPairInto(side, a, b, false, out.data(), nullptr);
    return out;
}

CurveArray XoverSectionMagnitudeDb48k(int16_t side, const BiquadRecord& a, const BiquadRecord& b)
{
    CurveArray out = NewCurve(ResponseGrid::PointCount);
    XoverPairInto(side, a, b, true, out.data(), nullptr);
    return out;
}

CurveArray XoverSectionPhase(int16_t, const BiquadRecord& a, const BiquadRecord& b)
{
    CurveArray out = NewCurve(PointCount());
    XoverPairInto(0, a, b, false, nullptr, out.data());
    return out;
}

CurveArray XoverSectionPhase48k(int16_t, const BiquadRecord& a, const BiquadRecord& b)
{
    CurveArray out = NewCurve(ResponseGrid::PointCount);
    XoverPairInto(0, a, b, true, nullptr, out.data());
    return out;
}

void Reset()
{
    Use48k = 0;
    CurrentSection = XoverSectionA = XoverSectionB = XoverSectionC = XoverSectionD = BiquadRecord{};
}

} // namespace ModFilter

QTA_MODULE_RESET(ModFilter);
