#include "control/response/CurveKernels.h"

#include <cfloat>
#include <cmath>
#include <cstring>

// 32-byte vectors are passed only between always-inlined helpers; the ABI note does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

// The array loops are built twice, for AVX2/FMA processors and for any x86-64; the loader
// picks one at start. Elsewhere the same code is built once for the compiler's target.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define KERNEL_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define KERNEL_CLONES
#endif

#define KERNEL_INLINE static inline __attribute__((always_inline))

namespace CurveKernels {

namespace {

typedef double v4d __attribute__((vector_size(32)));
typedef long long v4i __attribute__((vector_size(32)));
typedef float v4f __attribute__((vector_size(16)));
typedef float v8f __attribute__((vector_size(32)));
constexpr int Lanes = 4;

KERNEL_INLINE v4d Load(const double* p)
{
    v4d v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Loads the last count < 4 values; the other lanes get pad.
KERNEL_INLINE v4d LoadTail(const double* p, int count, double pad)
{
    double tmp[Lanes] = {pad, pad, pad, pad};
    for (int i = 0; i < count; ++i)
        tmp[i] = p[i];
    return Load(tmp);
}

KERNEL_INLINE v4d LoadFloats(const float* p, int count)
{
    float tmp[Lanes] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i)
        tmp[i] = p[i];
    v4f f;
    std::memcpy(&f, tmp, sizeof f);
    return __builtin_convertvector(f, v4d);
}

KERNEL_INLINE void StoreFloats(float* p, v4d v, int count)
{
    v4f f = __builtin_convertvector(v, v4f);
    if (count == Lanes) {
        std::memcpy(p, &f, sizeof f);
        return;
    }
    float tmp[Lanes];
    std::memcpy(tmp, &f, sizeof f);
    for (int i = 0; i < count; ++i)
        p[i] = tmp[i];
}

KERNEL_INLINE v4d Splat(double x)
{
    return v4d{x, x, x, x};
}

KERNEL_INLINE v4d Abs(v4d x)
{
    return (v4d)((v4i)x & 0x7fffffffffffffffLL);
}

// Lanes that hold a finite value (not infinite, not a number).
KERNEL_INLINE v4i Finite(v4d x)
{
    return Abs(x) <= DBL_MAX;
}

// Natural logarithm of positive normal values: x = m 2^e with m in [sqrt(1/2), sqrt 2),
// ln m = 2 atanh t, t = (m - 1) / (m + 1), |t| <= 0.1716, series to t^21 (error below 1e-16).
KERNEL_INLINE v4d Ln(v4d x)
{
    const v4i bits = (v4i)x;
    v4i exponent = (bits >> 52) & 0x7ff;
    v4d m = (v4d)((bits & 0x000fffffffffffffLL) | 0x3ff0000000000000LL);
    const v4i high = m > 1.4142135623730951;
    m = high ? m * 0.5 : m;
    exponent -= high;  // high lanes are -1
    // exponent (0..2047) to double through the 2^52 bit pattern, then unbias
    const v4d e = (v4d)(exponent | 0x4330000000000000LL) - (4503599627370496.0 + 1023.0);
    const v4d t = (m - 1.0) / (m + 1.0);
    const v4d t2 = t * t;
    v4d p = Splat(1.0 / 21);
    p = p * t2 + 1.0 / 19;
    p = p * t2 + 1.0 / 17;
    p = p * t2 + 1.0 / 15;
    p = p * t2 + 1.0 / 13;
    p = p * t2 + 1.0 / 11;
    p = p * t2 + 1.0 / 9;
    p = p * t2 + 1.0 / 7;
    p = p * t2 + 1.0 / 5;
    p = p * t2 + 1.0 / 3;
    p = p * t2 + 1.0;
    return e * 0.6931471805599453 + 2.0 * t * p;
}

// Arc tangent of t in [0, 1] (rational approximation, relative error near 2e-16).
KERNEL_INLINE v4d AtanUnit(v4d t)
{
    const v4i upper = t > 0.66;
    const v4d x = upper ? (t - 1.0) / (t + 1.0) : t;
    const v4d base = upper ? Splat(0.78539816339744830962) : Splat(0.0);
    const v4d z = x * x;
    v4d p = Splat(-8.750608600031904122785E-1);
    p = p * z - 1.615753718733365076637E1;
    p = p * z - 7.500855792314704667340E1;
    p = p * z - 1.228866684490136173410E2;
    p = p * z - 6.485021904942025371773E1;
    v4d q = z + 2.485846490142306297962E1;
    q = q * z + 1.650270098316988542046E2;
    q = q * z + 4.328810604912902668951E2;
    q = q * z + 4.853903996359136964868E2;
    q = q * z + 1.945506571482613964425E2;
    const v4d r = x * (z * p / q) + x;
    return base + (upper ? r + 0.5 * 6.123233995736765886130E-17 : r);
}

// Quadrant arc tangent with the program's conventions: pi (not -pi) on the negative x axis
// whatever the sign of a zero y, 0 for (0, 0). Uses the program's pi constant.
KERNEL_INLINE v4d Atan2(v4d y, v4d x)
{
    const v4d ax = Abs(x);
    const v4d ay = Abs(y);
    const v4i swap = ay > ax;
    const v4d num = swap ? ax : ay;
    const v4d den = swap ? ay : ax;
    const v4d t = den > 0.0 ? num / den : Splat(0.0);
    v4d r = AtanUnit(t);
    r = swap ? Pi / 2 - r : r;
    r = x < 0.0 ? Pi - r : r;
    return y < 0.0 ? -r : r;
}

// Numerator and denominator of a section at (cos w, sin w, cos 2w, sin 2w): x + j y = N conj(D),
// d = |D|^2.
struct Response {
    v4d x, y, reD, sD;
};

KERNEL_INLINE Response Evaluate(const Section& s, v4d c1, v4d s1, v4d c2, v4d s2)
{
    const v4d reN = s.b0 + s.b1 * c1 + s.b2 * c2;
    const v4d sN = s.b1 * s1 + s.b2 * s2;
    const v4d reD = 1.0 - s.a1 * c1 - s.a2 * c2;
    const v4d sD = -s.a1 * s1 - s.a2 * s2;
    return Response{reD * reN + sN * sD, sD * reN - reD * sN, reD, sD};
}

} // namespace

KERNEL_CLONES
void SectionMagnitudeDb(const Section& s, const double* sinSq, int count, float* out)
{
    // Constants of |H|^2 / 4 as a function of s = sin^2(w/2) for numerator and denominator.
    const double A1 = -s.a1;
    const double A2 = -s.a2;
    const double sumB = (s.b0 + s.b1 + s.b2) * 0.5;
    const double sumA = (A1 + 1 + A2) * 0.5;
    const double P = sumB * sumB;
    const double Qd = sumA * sumA;
    const double t1 = 4 * s.b0 * s.b2;
    const double t2 = (s.b0 + s.b2) * s.b1;
    const double t3 = 4 * A2;
    const double t4 = (A2 + 1) * A1;
    const double dbPerLn = 10.0 / 2.302585092994045684;

    for (int k = 0; k < count; k += Lanes) {
        const int n = count - k < Lanes ? count - k : Lanes;
        const v4d sq = n == Lanes ? Load(sinSq + k) : LoadTail(sinSq + k, n, 0.0);
        const v4d num = P - sq * ((1.0 - sq) * t1 + t2);
        const v4d den = Qd - sq * ((1.0 - sq) * t3 + t4);
        const v4d ratio = num / den;
        const v4i positive = ratio >= DBL_MIN;
        const v4i finite = Finite(ratio);
        const v4d db = Ln(positive & finite ? ratio : Splat(1.0)) * dbPerLn;
        // finite but not positive: an exact zero, or below zero only by rounding
        v4d value = positive ? db : Splat(LinTodBFloor);
        value = finite ? value : Splat(0.0);
        StoreFloats(out + k, value, n);
    }
    if (count > 0)
        out[0] = static_cast<float>(LinTodBFloor);  // the 0 Hz point is taken as linear 0
}

KERNEL_CLONES
void SectionPhase(const Section& s, const RateTables& t, int count, double scale, float* out)
{
    for (int k = 0; k < count; k += Lanes) {
        const int n = count - k < Lanes ? count - k : Lanes;
        const bool full = n == Lanes;
        const v4d f = full ? Load(t.Frequency + k) : LoadTail(t.Frequency + k, n, 0.0);
        const v4d c1 = full ? Load(t.Cos1 + k) : LoadTail(t.Cos1 + k, n, 1.0);
        const v4d s1 = full ? Load(t.Sin1 + k) : LoadTail(t.Sin1 + k, n, 0.0);
        const v4d c2 = full ? Load(t.Cos2 + k) : LoadTail(t.Cos2 + k, n, 1.0);
        const v4d s2 = full ? Load(t.Sin2 + k) : LoadTail(t.Sin2 + k, n, 0.0);
        const Response r = Evaluate(s, c1, s1, c2, s2);
        const v4i valid = Finite(r.x) & Finite(r.y) & (f > 0.0);
        const v4d value = Atan2(valid ? r.y : Splat(0.0), valid ? r.x : Splat(1.0)) * scale;
        StoreFloats(out + k, valid ? value : Splat(0.0), n);
    }
}

KERNEL_CLONES
void AddPlusOneDb(const Section& s, const RateTables& t, int count, float* out)
{
    const double dbPerLn = 10.0 / 2.302585092994045684;
    for (int k = 0; k < count; k += Lanes) {
        const int n = count - k < Lanes ? count - k : Lanes;
        const bool full = n == Lanes;
        const v4d c1 = full ? Load(t.Cos1 + k) : LoadTail(t.Cos1 + k, n, 1.0);
        const v4d s1 = full ? Load(t.Sin1 + k) : LoadTail(t.Sin1 + k, n, 0.0);
        const v4d c2 = full ? Load(t.Cos2 + k) : LoadTail(t.Cos2 + k, n, 1.0);
        const v4d s2 = full ? Load(t.Sin2 + k) : LoadTail(t.Sin2 + k, n, 0.0);
        const Response r = Evaluate(s, c1, s1, c2, s2);
        const v4d d = r.reD * r.reD + r.sD * r.sD;
        // 1 + H = 1 + N conj(D) / |D|^2, real and imaginary parts rounded to single
        const v4d re = __builtin_convertvector(__builtin_convertvector(1.0 + r.x / d, v4f), v4d);
        const v4d im = __builtin_convertvector(__builtin_convertvector(r.y / d, v4f), v4d);
        const v4d power = im * im + re * re;
        const v4i finite = Finite(power);
        const v4i positive = power >= DBL_MIN;
        const v4d db = Ln(positive & finite ? power : Splat(1.0)) * dbPerLn;
        // 10 log10 of 0 is 10 x 1e-9 by the logarithm's convention
        v4d add = positive ? db : Splat(1e-8);
        const v4d previous = LoadFloats(out + k, n);
        StoreFloats(out + k, finite ? previous + add : previous, n);
    }
}

KERNEL_CLONES
void Accumulate(float* acc, const float* x, int count)
{
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        v8f a;
        v8f b;
        std::memcpy(&a, acc + k, sizeof a);
        std::memcpy(&b, x + k, sizeof b);
        a += b;
        std::memcpy(acc + k, &a, sizeof a);
    }
    for (; k < count; ++k)
        acc[k] = acc[k] + x[k];
}

void Fill(float* out, float value, int count)
{
    for (int k = 0; k < count; ++k)
        out[k] = value;
}

void UnwrapPhase(const float* in, float* out, int count)
{
    if (count <= 0)
        return;
    double turns = 0;  // whole turns added so far, times 2 pi
    double previous = in[0];
    out[0] = in[0];
    for (int k = 1; k < count; ++k) {
        const double value = in[k];
        if (!std::isfinite(value)) {
            out[k] = out[k - 1];
            continue;
        }
        const double step = value - previous;
        previous = value;
        if (!(std::fabs(step) < Pi)) {
            // bring the step into -pi..pi (a step of exactly +pi stays +pi)
            double n = std::floor((step + Pi) / TwoPi);
            if (step - n * TwoPi <= -Pi && step > 0)
                n -= 1;
            turns -= n * TwoPi;
        }
        out[k] = static_cast<float>(value + turns);
    }
}

double WrapOne(double radians)
{
    if (!std::isfinite(radians))
        return 0;
    if (radians >= -Pi && radians <= Pi)
        return radians;
    const double wrapped = radians - TwoPi * std::nearbyint(radians / TwoPi);
    // rounding may leave a value just outside by one step
    if (wrapped > Pi)
        return wrapped - TwoPi;
    if (wrapped < -Pi)
        return wrapped + TwoPi;
    return wrapped;
}

void WrapPhase(float* inout, int count, double scale)
{
    for (int k = 0; k < count; ++k)
        inout[k] = static_cast<float>(WrapOne(inout[k]) * scale);
}

double Log10(double x)
{
    if (!(x > 0))
        return 1e-9;
    return std::log(x) / std::log(10.0);
}

KERNEL_CLONES
void LogArray(const double* in, double* out, int count)
{
    for (int k = 0; k < count; k += Lanes) {
        const int n = count - k < Lanes ? count - k : Lanes;
        const v4d v = Ln(n == Lanes ? Load(in + k) : LoadTail(in + k, n, 1.0));
        double tmp[Lanes];
        std::memcpy(tmp, &v, sizeof v);
        for (int i = 0; i < n; ++i)
            out[k + i] = tmp[i];
    }
}

KERNEL_CLONES
void Atan2Array(const double* y, const double* x, double* out, int count)
{
    for (int k = 0; k < count; k += Lanes) {
        const int n = count - k < Lanes ? count - k : Lanes;
        const v4d yv = n == Lanes ? Load(y + k) : LoadTail(y + k, n, 0.0);
        const v4d xv = n == Lanes ? Load(x + k) : LoadTail(x + k, n, 1.0);
        const v4d v = Atan2(yv, xv);
        double tmp[Lanes];
        std::memcpy(tmp, &v, sizeof v);
        for (int i = 0; i < n; ++i)
            out[k + i] = tmp[i];
    }
}

} // namespace CurveKernels
