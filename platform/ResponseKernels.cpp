/*
 * Turns complex points into levels and phases, and log spectra into spectra, with the same
 * arithmetic on eight, four or one points at a time. The processor's features select the width
 * once per process; the vector templates take whole groups and leave the remaining points to the
 * scalar functions, which do all the work where no vector unit is used. The path response first
 * fills the calling thread's rotation tables if the full band is wanted, then computes points 0 to
 * half, and last mirrors them into the upper half, which therefore needs the lower half complete.
 */
#include "platform/ResponseKernels.h"

#include <cmath>
#include <cstring>
#include <vector>

#if defined(QTA_HAVE_LIBMVEC) && defined(__x86_64__) && defined(__GNUC__)
// Without this macro the vector code and its switch cases drop out and Chosen returns Scalar.
#define QTA_VECTOR_PATH 1
#include <immintrin.h>
// glibc's vector maths library (libmvec, glibc 2.35 on) under its vector-ABI names: the same
// functions as atan2 and log10, four (AVX2) or eight (AVX-512) points per call, within 4 ulp.
extern "C" {
// In these names d or e is the unit (AVX2 or AVX-512), N means unmasked, the digit is the number
// of points and each v is one vector argument. The target attributes allow the wide registers here
// while the rest of the file is built for a plain processor.
__attribute__((target("avx2"))) __m256d _ZGVdN4vv_atan2(__m256d y, __m256d x);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_log10(__m256d x);
__attribute__((target("avx512f"))) __m512d _ZGVeN8vv_atan2(__m512d y, __m512d x);
__attribute__((target("avx512f"))) __m512d _ZGVeN8v_log10(__m512d x);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_exp(__m256d x);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_sin(__m256d x);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_cos(__m256d x);
__attribute__((target("avx512f"))) __m512d _ZGVeN8v_exp(__m512d x);
__attribute__((target("avx512f"))) __m512d _ZGVeN8v_sin(__m512d x);
__attribute__((target("avx512f"))) __m512d _ZGVeN8v_cos(__m512d x);
}
#endif

namespace ResponseKernels {

namespace {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr int kFineSteps = 256;   // the band rotation is taken afresh every 256 points

// Brings an angle into -pi .. pi by taking off whole turns: 3.5 lies in turn floor(6.64 / 6.28) =
// 1 and becomes -2.78. Exactly pi becomes -pi.
double Wrap(double x)
{
    return x - kTwoPi * std::floor((x + kPi) / kTwoPi);
}

// e^(-jw bandDelay k) = coarse[k / 256] x fine[k % 256]: exact angles every 256 points, short
// products in between, and no chain from one point to the next (so points go side by side).
struct BandRotation {
    std::vector<double> fineRe, fineIm, coarseRe, coarseIm;

    // Fills both tables for points 0 .. points, the last one included: 512 points give 512 / 256 +
    // 1 = 3 blocks, and point 512 reads coarse[2]. Point 600 of a longer table is coarse[2] x
    // fine[88].
    void Make(int bandDelay, int points, double w)
    {
        fineRe.resize(kFineSteps);
        fineIm.resize(kFineSteps);
        const cplx step = std::polar(1.0, -w * bandDelay);
        cplx r = 1.0;
        for (int j = 0; j < kFineSteps; ++j) {
            fineRe[size_t(j)] = r.real();
            fineIm[size_t(j)] = r.imag();
            // r is step to the power j. Rounding errors build up over these 256 entries at most,
            // since the coarse table supplies a fresh angle for each block.
            r = cplx(r.real() * step.real() - r.imag() * step.imag(), r.real() * step.imag() + r.imag() * step.real());
        }
        const int blocks = points / kFineSteps + 1;
        coarseRe.resize(size_t(blocks));
        coarseIm.resize(size_t(blocks));
        for (int b = 0; b < blocks; ++b) {
            const cplx c = std::polar(1.0, -w * double(bandDelay) * (double(b) * kFineSteps));
            coarseRe[size_t(b)] = c.real();
            coarseIm[size_t(b)] = c.imag();
        }
    }
};

// One set of tables per thread, so calls on different threads don't overwrite each other's. The
// next full-band call on the same thread refills it, reusing its memory.
BandRotation& Rotation()
{
    thread_local BandRotation rotation;
    return rotation;
}

// Points [from, to) of the lower half, one at a time; the code every processor can run.
void ScalarPoints(const PathArgs& a, const BandRotation& band, int from, int to, double* magnitudeDb, double* phase)
{
    const double w = kTwoPi / a.fftLength;
    const double slope = w * double(a.pathDelay);
    // The floor is compared with the squared magnitude, hence the division by 10 and not 20: -120
    // dB gives 1e-12.
    const double floorNorm = std::pow(10.0, a.floorDb / 10.0);
    for (int k = from; k < to; ++k) {
        const double gr = a.pathFilter[2 * size_t(k)], gi = a.pathFilter[2 * size_t(k) + 1];
        const double cr = a.core[k].real(), ci = a.core[k].imag();
        double hr = cr * gr - ci * gi;
        double hi = cr * gi + ci * gr;
        if (a.fullBand) {
            const double bcr = band.coarseRe[size_t(k / kFineSteps)], bci = band.coarseIm[size_t(k / kFineSteps)];
            const double bfr = band.fineRe[size_t(k % kFineSteps)], bfi = band.fineIm[size_t(k % kFineSteps)];
            const double br = bcr * bfr - bci * bfi, bi = bcr * bfi + bci * bfr;
            // Adds (1 - G) x B, with G = gr + j gi and B the band's rotation. The real part of 1 -
            // G is 1 - gr and its imaginary part -gi, which gives the signs here.
            hr += (1.0 - gr) * br + gi * bi;
            hi += (1.0 - gr) * bi - gi * br;
        }
        const double norm = hr * hr + hi * hi;
        // The comparison is false for 0 and NaN as well, so both get the floor and the logarithm
        // sees positive values above it.
        magnitudeDb[k] = norm > floorNorm ? 10.0 * std::log10(norm) : a.floorDb;
        // The path delay turns the phase and leaves the magnitude alone, so it is subtracted as an
        // angle instead of being multiplied into H. The difference can be many turns, hence the
        // wrap.
        phase[k] = Wrap(std::atan2(hi, hr) - slope * k);
    }
}

// from and to index the whole arrays, so a vector loop can hand over its remainder without
// shifting pointers.
void ScalarDbAndPhase(const cplx* h, int from, int to, double floorDb, double* magnitudeDb, double* phase)
{
    const double floorNorm = std::pow(10.0, floorDb / 10.0);
    for (int k = from; k < to; ++k) {
        const double norm = std::norm(h[k]);
        magnitudeDb[k] = norm > floorNorm ? 10.0 * std::log10(norm) : floorDb;
        phase[k] = std::atan2(h[k].imag(), h[k].real());
    }
}

void ScalarLog10(const double* in, int from, int to, double* out)
{
    // No floor here: 0 gives minus infinity and a negative value NaN.
    for (int k = from; k < to; ++k)
        out[k] = std::log10(in[k]);
}

void ScalarExp(cplx* h, int from, int to)
{
    for (int k = from; k < to; ++k)
        h[k] = std::polar(std::exp(h[k].real()), h[k].imag());
}

void ScalarMirror(int n, int from, int to, double* magnitudeDb, double* phase)
{
    // With n = 8, points 5, 6 and 7 take 3, 2 and 1; points 0 and 4 have no twin. The source
    // points must already be written.
    for (int k = from; k < to; ++k) {
        magnitudeDb[k] = magnitudeDb[n - k];
        phase[k] = phase[n - k] == -kPi ? -kPi : -phase[n - k];   // -pi stays: phases lie in -pi .. pi
    }
}

#ifdef QTA_VECTOR_PATH

// W points side by side in GCC's generic vectors, compiled inside a function built for the
// vector unit whose libmvec functions it calls.
typedef double V4 __attribute__((vector_size(32)));
// The integer vectors hold shuffle indices; __builtin_shuffle wants them as wide and as many as
// the doubles they move.
typedef long long I4 __attribute__((vector_size(32)));
typedef double V8 __attribute__((vector_size(64)));
typedef long long I8 __attribute__((vector_size(64)));

template <int W>
struct VectorTypes;
template <>
struct VectorTypes<4> {
    using V = V4;
    using I = I4;
};
template <>
struct VectorTypes<8> {
    using V = V8;
    using I = I8;
};

// The operations on W points that the templates below share. They carry no target of their own, so
// they must be inlined: only then are they compiled for the vector unit of the entry that uses
// them.
template <int W>
struct Lanes {
    using V = typename VectorTypes<W>::V;
    using I = typename VectorTypes<W>::I;

    [[gnu::always_inline]] static V Load(const double* p)
    {
        V v;
        // The copy allows any address; reading through a V pointer would demand the vector's full
        // alignment.
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static void Store(double* p, V v) { std::memcpy(p, &v, sizeof v); }
    [[gnu::always_inline]] static V Splat(double x) { return V{} + x; }
    [[gnu::always_inline]] static V Iota()
    {
        V v;
        for (int i = 0; i < W; ++i)
            v[i] = i;
        return v;
    }
    // (re, im) pairs of W points into their real and imaginary parts.
    [[gnu::always_inline]] static void Split(const double* pairs, V& re, V& im)
    {
        // Shuffle indices below W pick from a, the others from b. For W = 4, a holds points 0 and
        // 1 and b points 2 and 3; even = 0, 2, 4, 6 collects the real parts, odd = 1, 3, 5, 7 the
        // imaginary ones.
        const V a = Load(pairs), b = Load(pairs + W);
        I even, odd;
        for (int i = 0; i < W; ++i) {
            even[i] = 2 * i;
            odd[i] = 2 * i + 1;
        }
        re = __builtin_shuffle(a, b, even);
        im = __builtin_shuffle(a, b, odd);
    }
    [[gnu::always_inline]] static V Reverse(V v)
    {
        I r;
        for (int i = 0; i < W; ++i)
            r[i] = W - 1 - i;
        return __builtin_shuffle(v, r);
    }
    // floor for |x| < 2^51: round to nearest by the 1.5 x 2^52 shift, then step down where it rose
    [[gnu::always_inline]] static V Floor(V x)
    {
        const V shift = Splat(6755399441055744.0);
        // 2.7 rounds to 3, which is above it, and steps down to 2; -0.3 rounds to 0 and steps down
        // to -1. This needs strict floating-point rules: a compiler allowed to cancel the shift
        // would return x itself.
        const V r = (x + shift) - shift;
        return r > x ? r - 1.0 : r;
    }
    // as the scalar Wrap, with a product for the division (4 points of 8 lost to it otherwise)
    [[gnu::always_inline]] static V Wrap(V x) { return x - kTwoPi * Floor((x + kPi) * (1 / kTwoPi)); }
    // -x wrapped, for x already in -pi .. pi (only -pi has to stay)
    [[gnu::always_inline]] static V WrapNegated(V x) { return x == -kPi ? x : -x; }
};

// The formula of ScalarPoints on W points at once, followed by the mirror. A change to either
// version has to be made in both, or results would depend on the processor and on where the groups
// end.
template <int W, typename Atan2, typename Log10>
__attribute__((always_inline)) inline void VectorPath(const PathArgs& a, const BandRotation& band, double* magnitudeDb,
                                                    double* phase, Atan2 atan2v, Log10 log10v)
{
    using L = Lanes<W>;
    using V = typename L::V;
    const int n = a.fftLength;
    const int half = n / 2;
    const double w = kTwoPi / n;
    const V slope = L::Splat(w * double(a.pathDelay));
    const V floorNorm = L::Splat(std::pow(10.0, a.floorDb / 10.0));
    const V floorDb = L::Splat(a.floorDb);
    const V iota = L::Iota();
    // The standard lets an array of std::complex be read as consecutive (real, imaginary) doubles.
    const double* core = reinterpret_cast<const double*>(a.core);
    int k = 0;
    // The lower half has half + 1 points. With n = 4096 and W = 8, 256 groups cover points 0 ..
    // 2047 and point 2048 is left to ScalarPoints.
    for (; k + W <= half + 1; k += W) {
        V gr, gi, cr, ci;
        L::Split(a.pathFilter + 2 * size_t(k), gr, gi);
        L::Split(core + 2 * size_t(k), cr, ci);
        V hr = cr * gr - ci * gi;
        V hi = cr * gi + ci * gr;
        if (a.fullBand) {
            // W divides 256: one coarse rotation for the W points
            const double bcr = band.coarseRe[size_t(k / kFineSteps)], bci = band.coarseIm[size_t(k / kFineSteps)];
            // k is a multiple of W, so the load stays within the table: the last group of a block,
            // k % 256 = 248 for W = 8, reads entries 248 .. 255.
            const V bfr = L::Load(&band.fineRe[size_t(k % kFineSteps)]);
            const V bfi = L::Load(&band.fineIm[size_t(k % kFineSteps)]);
            const V br = bcr * bfr - bci * bfi, bi = bcr * bfi + bci * bfr;
            hr += (1.0 - gr) * br + gi * bi;
            hi += (1.0 - gr) * bi - gi * br;
        }
        const V norm = hr * hr + hi * hi;
        const V db = 10.0 * log10v(norm);
        // The logarithm was taken for all W points, those of 0 included; the choice per point then
        // puts the floor in place of minus infinity or NaN.
        L::Store(magnitudeDb + k, norm > floorNorm ? db : floorDb);
        L::Store(phase + k, L::Wrap(atan2v(hi, hr) - slope * (iota + double(k))));
    }
    ScalarPoints(a, band, k, half + 1, magnitudeDb, phase);

    // upper half: point k is point n - k, its phase negated
    k = half + 1;
    for (; k + W <= n; k += W) {
        // Points k .. k + W - 1 mirror n - k down to src, so the group is loaded from its low end
        // and reversed. For n = 4096, k = 2049 and W = 8, src is 2040, and point 2047 lands on
        // 2049. src never falls below 1, as k + W <= n.
        const int src = n - k - (W - 1);
        L::Store(magnitudeDb + k, L::Reverse(L::Load(magnitudeDb + src)));
        L::Store(phase + k, L::WrapNegated(L::Reverse(L::Load(phase + src))));
    }
    ScalarMirror(n, k, n, magnitudeDb, phase);
}

template <int W, typename Atan2, typename Log10>
__attribute__((always_inline)) inline void VectorDbAndPhase(const cplx* h, int count, double floorDb, double* magnitudeDb,
                                                           double* phase, Atan2 atan2v, Log10 log10v)
{
    using L = Lanes<W>;
    using V = typename L::V;
    const V floorNorm = L::Splat(std::pow(10.0, floorDb / 10.0));
    const V floorDbs = L::Splat(floorDb);
    int k = 0;
    for (; k + W <= count; k += W) {
        V re, im;
        L::Split(reinterpret_cast<const double*>(h + k), re, im);
        const V norm = re * re + im * im;
        const V db = 10.0 * log10v(norm);
        L::Store(magnitudeDb + k, norm > floorNorm ? db : floorDbs);
        // No wrap needed: atan2 already lies in -pi .. pi and no delay is taken off.
        L::Store(phase + k, atan2v(im, re));
    }
    // With count = 19 and W = 8, two groups cover 0 .. 15 and this takes 16, 17 and 18.
    ScalarDbAndPhase(h, k, count, floorDb, magnitudeDb, phase);
}

template <int W, typename Log10>
__attribute__((always_inline)) inline void VectorLog10(const double* in, int count, double* out, Log10 log10v)
{
    using L = Lanes<W>;
    int k = 0;
    // Each group is loaded before it is stored and groups don't overlap, which is what lets in and
    // out be the same array.
    for (; k + W <= count; k += W)
        L::Store(out + k, log10v(L::Load(in + k)));
    ScalarLog10(in, k, count, out);
}

template <int W, typename Exp, typename Sin, typename Cos>
__attribute__((always_inline)) inline void VectorExp(cplx* h, int count, Exp expv, Sin sinv, Cos cosv)
{
    using L = Lanes<W>;
    using V = typename L::V;
    using I = typename L::I;
    I low, high;
    for (int i = 0; i < W; ++i) {
        // The inverse of Split: these interleave real and imaginary parts again. For W = 4, low =
        // 0, 4, 1, 5 and high = 2, 6, 3, 7, where indices from 4 on pick from the imaginary parts.
        low[i] = i / 2 + (i % 2) * W;
        high[i] = W / 2 + i / 2 + (i % 2) * W;
    }
    int k = 0;
    for (; k + W <= count; k += W) {
        double* pairs = reinterpret_cast<double*>(h + k);
        V re, im;
        L::Split(pairs, re, im);
        const V size = expv(re);
        const V hr = size * cosv(im), hi = size * sinv(im);
        // Both parts were read out of these pairs before, so the result can overwrite them.
        L::Store(pairs, __builtin_shuffle(hr, hi, low));
        L::Store(pairs + W, __builtin_shuffle(hr, hi, high));
    }
    ScalarExp(h, k, count);
}

// The vector units' entries: glibc's functions for eight points (AVX-512) or four (AVX2).
__attribute__((target("avx512f"))) void PathAvx512(const PathArgs& a, const BandRotation& band, double* magnitudeDb,
                                                   double* phase)
{
    // Reached only when Chosen found the unit; on a processor without it the instructions would
    // end the process.
    VectorPath<8>(a, band, magnitudeDb, phase, _ZGVeN8vv_atan2, _ZGVeN8v_log10);
}

__attribute__((target("avx2"))) void PathAvx2(const PathArgs& a, const BandRotation& band, double* magnitudeDb,
                                              double* phase)
{
    VectorPath<4>(a, band, magnitudeDb, phase, _ZGVdN4vv_atan2, _ZGVdN4v_log10);
}

__attribute__((target("avx512f"))) void DbAndPhaseAvx512(const cplx* h, int count, double floorDb, double* magnitudeDb,
                                                         double* phase)
{
    VectorDbAndPhase<8>(h, count, floorDb, magnitudeDb, phase, _ZGVeN8vv_atan2, _ZGVeN8v_log10);
}

__attribute__((target("avx2"))) void DbAndPhaseAvx2(const cplx* h, int count, double floorDb, double* magnitudeDb,
                                                    double* phase)
{
    VectorDbAndPhase<4>(h, count, floorDb, magnitudeDb, phase, _ZGVdN4vv_atan2, _ZGVdN4v_log10);
}

__attribute__((target("avx512f"))) void Log10Avx512(const double* in, int count, double* out)
{
    VectorLog10<8>(in, count, out, _ZGVeN8v_log10);
}

__attribute__((target("avx2"))) void Log10Avx2(const double* in, int count, double* out)
{
    VectorLog10<4>(in, count, out, _ZGVdN4v_log10);
}

__attribute__((target("avx512f"))) void ExpAvx512(cplx* h, int count)
{
    VectorExp<8>(h, count, _ZGVeN8v_exp, _ZGVeN8v_sin, _ZGVeN8v_cos);
}

__attribute__((target("avx2"))) void ExpAvx2(cplx* h, int count)
{
    VectorExp<4>(h, count, _ZGVdN4v_exp, _ZGVdN4v_sin, _ZGVdN4v_cos);
}

#endif

enum class Unit { Scalar, Avx2, Avx512 };

Unit Chosen()
{
#ifdef QTA_VECTOR_PATH
    // The widest unit is asked for first, since processors with AVX-512 have AVX2 too. The static
    // is set once, also when several threads arrive together.
    static const Unit unit = __builtin_cpu_supports("avx512f") ? Unit::Avx512
        : __builtin_cpu_supports("avx2")                       ? Unit::Avx2
                                                               : Unit::Scalar;
    return unit;
#else
    return Unit::Scalar;
#endif
}

} // namespace

// A count of 0 or less writes nothing, on every path.
void DbAndPhase(const cplx* h, int count, double floorDb, double* magnitudeDb, double* phase)
{
    switch (Chosen()) {
#ifdef QTA_VECTOR_PATH
    case Unit::Avx512:
        DbAndPhaseAvx512(h, count, floorDb, magnitudeDb, phase);
        return;
    case Unit::Avx2:
        DbAndPhaseAvx2(h, count, floorDb, magnitudeDb, phase);
        return;
#endif
    default:
        ScalarDbAndPhase(h, 0, count, floorDb, magnitudeDb, phase);
    }
}

void Log10(const double* in, int count, double* out)
{
    switch (Chosen()) {
#ifdef QTA_VECTOR_PATH
    case Unit::Avx512:
        Log10Avx512(in, count, out);
        return;
    case Unit::Avx2:
        Log10Avx2(in, count, out);
        return;
#endif
    default:
        ScalarLog10(in, 0, count, out);
    }
}

void Exp(cplx* h, int count)
{
    switch (Chosen()) {
#ifdef QTA_VECTOR_PATH
    case Unit::Avx512:
        ExpAvx512(h, count);
        return;
    case Unit::Avx2:
        ExpAvx2(h, count);
        return;
#endif
    default:
        ScalarExp(h, 0, count);
    }
}

void PathResponse(const PathArgs& a, double* magnitudeDb, double* phase)
{
    BandRotation& band = Rotation();
    // The tables depend on the delay and the length, so each full-band call makes them anew.
    // Otherwise they may be empty or left from an earlier call, and the kernels don't read them.
    if (a.fullBand)
        band.Make(a.bandDelay, a.fftLength / 2, kTwoPi / a.fftLength);
    switch (Chosen()) {
#ifdef QTA_VECTOR_PATH
    case Unit::Avx512:
        PathAvx512(a, band, magnitudeDb, phase);
        return;
    case Unit::Avx2:
        PathAvx2(a, band, magnitudeDb, phase);
        return;
#endif
    default:
        ScalarPoints(a, band, 0, a.fftLength / 2 + 1, magnitudeDb, phase);
        // Must follow ScalarPoints, whose results it copies.
        ScalarMirror(a.fftLength, a.fftLength / 2 + 1, a.fftLength, magnitudeDb, phase);
    }
}

const char* VectorUnit()
{
    // Asks the same function as the kernels do, so the name matches the code they take.
    switch (Chosen()) {
    case Unit::Avx512:
        return "avx512";
    case Unit::Avx2:
        return "avx2";
    default:
        return "scalar";
    }
}

} // namespace ResponseKernels
