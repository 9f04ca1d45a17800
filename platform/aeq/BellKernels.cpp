/*
 * Evaluates second-order filter sections on precomputed cosines and sines, turns powers into
 * decibels, and supplies the weighted sums, dot products and row steps a fit needs. Where a kernel
 * has two ways, the public function asks HasAvx2 at run time and takes either a scalar loop or an
 * AVX2 loop over groups of four. What does not fill a group is finished one element at a time,
 * mostly by the scalar loop through its 'from' argument. The two ways mirror each other operation
 * by operation, so a change to the arithmetic of one must be made in the other, or results would
 * depend on the processor.
 */
#include "platform/aeq/BellKernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
// Needs a compiler with GNU extensions: the AVX2 functions rely on the target attribute, which
// lets them be built without turning AVX2 on for the rest of the file, and on
// __builtin_cpu_supports.
#define QTA_BELL_AVX2 1
#include <immintrin.h>
#endif

namespace BellKernels {

namespace {

constexpr double kBellPi = 3.14159265358979323846;
constexpr double kBellDbPerNeper = 4.3429448190325175;  // 10 / ln 10
constexpr double kRootHalf = 0.70710678118654752440, kLn2 = 0.69314718055994530942;
// In decibels this floor is -300, so a section with a zero exactly on a point still gives a finite
// value.
constexpr double kPowerFloor = 1e-30;
// Below this the four-term series in ChangeDb is enough: the first term left out is x^5 / 5, at
// most 2e-13 of the result.
constexpr double kSmallChange = 1e-3;

double PowerAt(const PeqMath::Biquad& s, const Points& p, size_t i)
{
    return std::max(PeqMath::PowerGain(s, p.c1[i], p.s1[i], p.c2[i], p.s2[i]), kPowerFloor);
}

// Works from the relative change x, so that small changes keep their digits: the series is x -
// x^2/2 + x^3/3 - x^4/4, factored. For powers 2 and 1, x = 1 is not small, log1p gives 0.693 and
// the result is 3.01 dB. A NaN fails the comparison and passes through log1p.
double ChangeDb(double after, double before)
{
    const double x = after / before - 1;
    return kBellDbPerNeper * (std::fabs(x) < kSmallChange ? x * (1 - x * (0.5 - x * (1.0 / 3 - x * 0.25))) : std::log1p(x));
}

// 'from' lets PowerAvx2 hand over its last zero to three points; the scalar way starts at 0.
void ScalarPower(const PeqMath::Biquad& s, const Points& p, size_t from, double* power, double* db)
{
    for (size_t i = from; i < p.count; ++i) {
        const double x = PowerAt(s, p, i);
        if (power)
            power[i] = x;
        if (db)
            db[i] = PowerDb(x);
    }
}

void ScalarChange(const double* after, const double* before, size_t from, size_t count, double* db)
{
    for (size_t i = from; i < count; ++i)
        db[i] = ChangeDb(after[i], before[i]);
}

// Computes shapes 'from' to lanes - 1, but the stride stays the full 'lanes', because the
// interleaved layout does not change when the vector loop has done the first shapes.
void ScalarShapeSums(const double* shapes, size_t lanes, size_t from, const double* w, const double* e, const double* l,
                     size_t count, double* a, double* b, double* c)
{
    for (size_t q = from; q < lanes; ++q) {
        double sa = 0, sb = 0, sc = 0;
        for (size_t i = 0; i < count; ++i) {
            const double s = shapes[i * lanes + q];
            // The product of weight and shape is taken first and used in all three sums, as in the
            // vector loop; grouping it otherwise would change the rounding.
            const double ws = w[i] * s;
            sa += ws * s;
            sb += ws * e[i];
            sc += ws * l[i];
        }
        a[q] = sa;
        b[q] = sb;
        c[q] = sc;
    }
}

double ScalarDot(const double* a, const double* b, size_t n)
{
    // Four separate sums stand for the four lanes of DotAvx2. With n = 10, elements 0 to 7 are
    // spread over them and elements 8 and 9 both go to s0.
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += a[i] * b[i];
        s1 += a[i + 1] * b[i + 1];
        s2 += a[i + 2] * b[i + 2];
        s3 += a[i + 3] * b[i + 3];
    }
    for (; i < n; ++i)
        s0 += a[i] * b[i];
    // The pairing is part of the result: adding the sums from left to right could round
    // differently from DotAvx2.
    return (s0 + s1) + (s2 + s3);
}

// Folds the quotients into the 'least' passed in, which comes back unchanged for an empty range.
// std::min keeps its first argument when the comparison is false, so a NaN quotient is passed
// over, and a NaN denominator fails the floor test.
double ScalarLeast(const double* num, const double* den, size_t from, size_t to, double floor, double least)
{
    for (size_t i = from; i < to; ++i)
        if (den[i] > floor)
            least = std::min(least, num[i] / den[i]);
    return least;
}

// Marks are or-ed in, so those set by earlier calls stay and one array can gather the non-zero
// places of several rows.
void ScalarMarks(const double* v, size_t from, size_t count, unsigned char* marks)
{
    for (size_t i = from; i < count; ++i)
        marks[i] |= v[i] != 0 ? 1 : 0;
}

void ScalarSubtract(double* row, const double* pivot, double factor, size_t from, size_t count)
{
    for (size_t i = from; i < count; ++i)
        row[i] -= factor * pivot[i];
}

#ifdef QTA_BELL_AVX2

// Four points side by side, each lane the scalar code's operations in its order (no fused
// multiply-adds: AVX2 alone has none).
__attribute__((target("avx2"))) inline __m256d Broadcast(double v)
{
    return _mm256_set1_pd(v);
}

// PowerDb on four lanes, with the same constants and the same order of operations; the two have to
// be changed together.
__attribute__((target("avx2"))) __m256d PowerDb4(__m256d x, double* out)
{
    const __m256i bits = _mm256_castpd_si256(x);
    const __m256i exponentMask = _mm256_set1_epi64x(0x7ff0000000000000ll);
    // the exponent field as a double (exact: it is below 2^52), less the bias frexp takes
    const __m256i field = _mm256_srli_epi64(bits, 52);
    const __m256i fieldMasked = _mm256_and_si256(field, _mm256_set1_epi64x(0x7ff));
    // AVX2 has no conversion from 64-bit integers to doubles. Or-ing the field into the low bits
    // of 2^52 makes the double 2^52 + field, and subtracting 2^52 leaves the field: for x = 1 that
    // is 1023.0.
    const __m256d fieldDouble = _mm256_sub_pd(
        _mm256_castsi256_pd(_mm256_or_si256(fieldMasked, _mm256_set1_epi64x(0x4330000000000000ll))),
        Broadcast(4503599627370496.0));
    const __m256d e = _mm256_sub_pd(fieldDouble, Broadcast(1022.0));
    // Keeps the sign and fraction bits and sets the exponent field to 1022, which puts the
    // mantissa in [0.5, 1).
    const __m256d m = _mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi64x(static_cast<long long>(0x800fffffffffffffull))),
                                                          _mm256_set1_epi64x(1022ll << 52)));
    const __m256d t = _mm256_div_pd(_mm256_sub_pd(m, Broadcast(kRootHalf)), _mm256_add_pd(m, Broadcast(kRootHalf)));
    const __m256d t2 = _mm256_mul_pd(t, t);
    // The last term is divided by 11, not multiplied by 1.0 / 11, because PowerDb divides there
    // and the two could round differently.
    __m256d series = _mm256_add_pd(Broadcast(1.0 / 9), _mm256_div_pd(t2, Broadcast(11.0)));
    series = _mm256_add_pd(Broadcast(1.0 / 7), _mm256_mul_pd(t2, series));
    series = _mm256_add_pd(Broadcast(1.0 / 5), _mm256_mul_pd(t2, series));
    series = _mm256_add_pd(Broadcast(1.0 / 3), _mm256_mul_pd(t2, series));
    series = _mm256_add_pd(Broadcast(1.0), _mm256_mul_pd(t2, series));
    const __m256d lnMantissa = _mm256_mul_pd(_mm256_mul_pd(Broadcast(2.0), t), series);
    const __m256d db = _mm256_mul_pd(Broadcast(kBellDbPerNeper),
                                     _mm256_add_pd(lnMantissa, _mm256_mul_pd(_mm256_sub_pd(e, Broadcast(0.5)), Broadcast(kLn2))));
    _mm256_storeu_pd(out, db);
    // lanes that are not finite take the library's way
    const int special = _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_and_si256(bits, exponentMask), exponentMask)));
    if (special) {
        alignas(32) double lanes[4];
        _mm256_store_pd(lanes, x);
        for (int k = 0; k < 4; ++k)
            if (special & (1 << k))
                out[k] = 10 * std::log10(lanes[k]);
    }
    return db;
}

// With z^-1 = c1 - j s1, the numerator is b0 + b1 z^-1 + b2 z^-2 and the denominator 1 - a1 z^-1 -
// a2 z^-2, so the feedback coefficients here carry the sign that is subtracted. nr, ni, dr and di
// are the real and imaginary parts; the sign of ni does not matter, since it is squared.
__attribute__((target("avx2"))) void PowerAvx2(const PeqMath::Biquad& s, const Points& p, double* power, double* db)
{
    const __m256d b0 = Broadcast(s.b0), b1 = Broadcast(s.b1), b2 = Broadcast(s.b2);
    const __m256d a1 = Broadcast(s.a1), a2 = Broadcast(s.a2), one = Broadcast(1.0), floor = Broadcast(kPowerFloor);
    size_t i = 0;
    for (; i + 4 <= p.count; i += 4) {
        const __m256d c1 = _mm256_loadu_pd(p.c1 + i), s1 = _mm256_loadu_pd(p.s1 + i);
        const __m256d c2 = _mm256_loadu_pd(p.c2 + i), s2 = _mm256_loadu_pd(p.s2 + i);
        const __m256d nr = _mm256_add_pd(_mm256_add_pd(b0, _mm256_mul_pd(b1, c1)), _mm256_mul_pd(b2, c2));
        const __m256d ni = _mm256_add_pd(_mm256_mul_pd(b1, s1), _mm256_mul_pd(b2, s2));
        const __m256d dr = _mm256_sub_pd(_mm256_sub_pd(one, _mm256_mul_pd(a1, c1)), _mm256_mul_pd(a2, c2));
        const __m256d di = _mm256_add_pd(_mm256_mul_pd(a1, s1), _mm256_mul_pd(a2, s2));
        const __m256d ratio = _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(nr, nr), _mm256_mul_pd(ni, ni)),
                                            _mm256_add_pd(_mm256_mul_pd(dr, dr), _mm256_mul_pd(di, di)));
        // std::max(ratio, floor): the floor where ratio is below it, ratio itself otherwise (NaN too)
        const __m256d x = _mm256_max_pd(floor, ratio);
        if (power)
            _mm256_storeu_pd(power + i, x);
        if (db)
            PowerDb4(x, db + i);
    }
    ScalarPower(s, p, i, power, db);
}

// Takes the series in all four lanes, then overwrites the lanes whose change is not small. Those
// are computed from 'after' and 'before' again once db has been stored, so db must not overlap
// either input.
__attribute__((target("avx2"))) void ChangeAvx2(const double* after, const double* before, size_t count, double* db)
{
    const __m256d one = Broadcast(1.0), small = Broadcast(kSmallChange);
    const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffll));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d x = _mm256_sub_pd(_mm256_div_pd(_mm256_loadu_pd(after + i), _mm256_loadu_pd(before + i)), one);
        __m256d series = _mm256_sub_pd(Broadcast(1.0 / 3), _mm256_mul_pd(x, Broadcast(0.25)));
        series = _mm256_sub_pd(Broadcast(0.5), _mm256_mul_pd(x, series));
        series = _mm256_sub_pd(one, _mm256_mul_pd(x, series));
        _mm256_storeu_pd(db + i, _mm256_mul_pd(Broadcast(kBellDbPerNeper), _mm256_mul_pd(x, series)));
        // The ordered comparison is false for NaN, so such a lane goes through ChangeDb, just as
        // in the scalar loop.
        const int near = _mm256_movemask_pd(_mm256_cmp_pd(_mm256_and_pd(x, absMask), small, _CMP_LT_OQ));
        if (near != 0xf)
            for (int k = 0; k < 4; ++k)
                if (!(near & (1 << k)))
                    db[i + size_t(k)] = ChangeDb(after[i + size_t(k)], before[i + size_t(k)]);
    }
    ScalarChange(after, before, i, count, db);
}

// Eight shapes (two vectors of four lanes) or four at a time, every lane its own running sums.
__attribute__((target("avx2"))) void ShapeSumsAvx2(const double* shapes, size_t lanes, const double* w, const double* e,
                                                   const double* l, size_t count, double* a, double* b, double* c)
{
    // With 14 shapes, the first loop takes 0 to 7, the second 8 to 11 and the scalar loop 12 and
    // 13. Each pass runs over all points, and its sums stay in registers until the points are
    // done.
    size_t q = 0;
    for (; q + 8 <= lanes; q += 8) {
        __m256d a0 = _mm256_setzero_pd(), a1 = a0, b0 = a0, b1 = a0, c0 = a0, c1 = a0;
        for (size_t i = 0; i < count; ++i) {
            // One point's shapes lie next to each other, so a load takes neighbouring shapes at
            // the same point, and the step to the next point is 'lanes' doubles.
            const __m256d s0 = _mm256_loadu_pd(shapes + i * lanes + q), s1 = _mm256_loadu_pd(shapes + i * lanes + q + 4);
            const __m256d wi = Broadcast(w[i]), ei = Broadcast(e[i]), li = Broadcast(l[i]);
            const __m256d ws0 = _mm256_mul_pd(wi, s0), ws1 = _mm256_mul_pd(wi, s1);
            a0 = _mm256_add_pd(a0, _mm256_mul_pd(ws0, s0));
            a1 = _mm256_add_pd(a1, _mm256_mul_pd(ws1, s1));
            b0 = _mm256_add_pd(b0, _mm256_mul_pd(ws0, ei));
            b1 = _mm256_add_pd(b1, _mm256_mul_pd(ws1, ei));
            c0 = _mm256_add_pd(c0, _mm256_mul_pd(ws0, li));
            c1 = _mm256_add_pd(c1, _mm256_mul_pd(ws1, li));
        }
        _mm256_storeu_pd(a + q, a0);
        _mm256_storeu_pd(a + q + 4, a1);
        _mm256_storeu_pd(b + q, b0);
        _mm256_storeu_pd(b + q + 4, b1);
        _mm256_storeu_pd(c + q, c0);
        _mm256_storeu_pd(c + q + 4, c1);
    }
    for (; q + 4 <= lanes; q += 4) {
        __m256d a0 = _mm256_setzero_pd(), b0 = a0, c0 = a0;
        for (size_t i = 0; i < count; ++i) {
            const __m256d s0 = _mm256_loadu_pd(shapes + i * lanes + q);
            const __m256d ws0 = _mm256_mul_pd(Broadcast(w[i]), s0);
            a0 = _mm256_add_pd(a0, _mm256_mul_pd(ws0, s0));
            b0 = _mm256_add_pd(b0, _mm256_mul_pd(ws0, Broadcast(e[i])));
            c0 = _mm256_add_pd(c0, _mm256_mul_pd(ws0, Broadcast(l[i])));
        }
        _mm256_storeu_pd(a + q, a0);
        _mm256_storeu_pd(b + q, b0);
        _mm256_storeu_pd(c + q, c0);
    }
    ScalarShapeSums(shapes, lanes, q, w, e, l, count, a, b, c);
}

// The four running sums are the four lanes of one vector.
__attribute__((target("avx2"))) double DotAvx2(const double* a, const double* b, size_t n)
{
    // Lane k gathers elements k, k + 4, k + 8 and so on, which is what s0 to s3 hold in ScalarDot.
    __m256d sums = _mm256_setzero_pd();
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        sums = _mm256_add_pd(sums, _mm256_mul_pd(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i)));
    alignas(32) double s[4];
    _mm256_store_pd(s, sums);
    // The rest goes to the first lane alone, before the lanes are added, to match ScalarDot.
    for (; i < n; ++i)
        s[0] += a[i] * b[i];
    return (s[0] + s[1]) + (s[2] + s[3]);
}

__attribute__((target("avx2"))) void MarksAvx2(const double* v, size_t count, unsigned char* marks)
{
    const __m256d zero = _mm256_setzero_pd();
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        // not equal, or unordered (NaN): what v != 0 is
        const int set = _mm256_movemask_pd(_mm256_cmp_pd(_mm256_loadu_pd(v + i), zero, _CMP_NEQ_UQ));
        // A group of four zeros leaves the marks untouched, without a write.
        if (set)
            for (int k = 0; k < 4; ++k)
                marks[i + size_t(k)] |= (set >> k) & 1;
    }
    ScalarMarks(v, i, count, marks);
}

// The product is rounded before it is subtracted, as in ScalarSubtract; a fused operation would
// round once and give other bits.
__attribute__((target("avx2"))) void SubtractAvx2(double* row, const double* pivot, double factor, size_t count)
{
    const __m256d f = Broadcast(factor);
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm256_storeu_pd(row + i, _mm256_sub_pd(_mm256_loadu_pd(row + i), _mm256_mul_pd(f, _mm256_loadu_pd(pivot + i))));
    ScalarSubtract(row, pivot, factor, i, count);
}

// Four dot products side by side, each in the lanes of its own vector (as DotAvx2 takes one).
__attribute__((target("avx2"))) void DotsAvx2(const double* a, const double* const* b, size_t bs, size_t n, double* out)
{
    // Each group of four products loads the elements of 'a' once for all of them. With bs = 6,
    // products 0 to 3 go together and 4 and 5 go through DotAvx2 one by one.
    size_t k = 0;
    for (; k + 4 <= bs; k += 4) {
        __m256d s0 = _mm256_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
        const double *b0 = b[k], *b1 = b[k + 1], *b2 = b[k + 2], *b3 = b[k + 3];
        size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m256d x = _mm256_loadu_pd(a + i);
            s0 = _mm256_add_pd(s0, _mm256_mul_pd(x, _mm256_loadu_pd(b0 + i)));
            s1 = _mm256_add_pd(s1, _mm256_mul_pd(x, _mm256_loadu_pd(b1 + i)));
            s2 = _mm256_add_pd(s2, _mm256_mul_pd(x, _mm256_loadu_pd(b2 + i)));
            s3 = _mm256_add_pd(s3, _mm256_mul_pd(x, _mm256_loadu_pd(b3 + i)));
        }
        alignas(32) double lanes[4][4];
        _mm256_store_pd(lanes[0], s0);
        _mm256_store_pd(lanes[1], s1);
        _mm256_store_pd(lanes[2], s2);
        _mm256_store_pd(lanes[3], s3);
        // The elements past the last full group are added to the first lane of their own product,
        // so each output equals what DotAvx2 gives for that pair.
        for (size_t j = 0; j < 4; ++j) {
            double* s = lanes[j];
            for (size_t t = i; t < n; ++t)
                s[0] += a[t] * b[k + j][t];
            out[k + j] = (s[0] + s[1]) + (s[2] + s[3]);
        }
    }
    for (; k < bs; ++k)
        out[k] = DotAvx2(a, b[k], n);
}

// The quotients four at a time, each lane keeping the least of its own (a lane takes a quotient
// only where it is below what it holds: NaN never is), the lanes' least last.
__attribute__((target("avx2"))) double LeastAvx2(const double* num, const double* den, size_t from, size_t to,
                                                 double floor, double start)
{
    __m256d least = Broadcast(start);
    const __m256d f = Broadcast(floor);
    size_t i = from;
    for (; i + 4 <= to; i += 4) {
        const __m256d d = _mm256_loadu_pd(den + i);
        // The division runs in all lanes, also where the denominator is zero or under the floor;
        // the mask below discards those quotients.
        const __m256d q = _mm256_div_pd(_mm256_loadu_pd(num + i), d);
        const __m256d take = _mm256_and_pd(_mm256_cmp_pd(d, f, _CMP_GT_OQ), _mm256_cmp_pd(q, least, _CMP_LT_OQ));
        least = _mm256_blendv_pd(least, q, take);
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, least);
    double result = start;
    for (double v : lanes)
        result = std::min(result, v);
    // The vector result becomes the starting value for the last zero to three quotients.
    return ScalarLeast(num, den, i, to, floor, result);
}

bool HasAvx2()
{
    // The processor is asked on the first call and the answer kept; the language makes this
    // initialisation safe when several threads arrive at once.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#else

bool HasAvx2()
{
    return false;
}

#endif

} // namespace

Trig::Trig(std::span<const double> hz, double rate)
{
    c1_.reserve(hz.size());
    s1_.reserve(hz.size());
    c2_.reserve(hz.size());
    s2_.reserve(hz.size());
    for (double f : hz)
        Add(f, rate);
}

// Appends one point to all four arrays, which must stay of equal length because View takes its
// count from the first. Appending may move the arrays, so a Points taken earlier must not be used
// afterwards. For 12000 Hz at a rate of 48000, w is pi / 2, giving about 0 and 1 for w and -1 and
// 0 for 2w.
void Trig::Add(double hz, double rate)
{
    const double w = 2 * kBellPi * hz / rate;
    c1_.push_back(std::cos(w));
    s1_.push_back(std::sin(w));
    c2_.push_back(std::cos(2 * w));
    s2_.push_back(std::sin(2 * w));
}

// Has no vector way: the library's logarithm is taken point by point, with the same floor under
// the power as PowerAt.
void MagnitudeDb(const PeqMath::Biquad& s, const Points& p, double* db)
{
    for (size_t i = 0; i < p.count; ++i)
        db[i] = 10 * std::log10(std::max(PeqMath::PowerGain(s, p.c1[i], p.s1[i], p.c2[i], p.s2[i]), kPowerFloor));
}

double PowerDb(double x)
{
    // Infinity and NaN have no usable exponent field, so the library handles them.
    if (!std::isfinite(x))
        return 10 * std::log10(x);
    // x = m 2^e, m in [0.5, 1), as frexp gives them for a normal x (the callers keep x >= 1e-30)
    const auto bits = std::bit_cast<std::uint64_t>(x);
    // For x = 100 the exponent field is 1029, so e = 7 and m = 0.78125, since 0.78125 * 128 = 100.
    // A zero or subnormal has no implied leading one and would be split wrongly, hence the
    // callers' floor.
    const int e = int((bits >> 52) & 0x7ff) - 1022;
    const double m = std::bit_cast<double>((bits & 0x800fffffffffffffull) | (std::uint64_t(1022) << 52));
    // ln(m / sqrt(0.5)) equals 2 atanh(t). Centring on the root of a half keeps t small at both
    // ends of the mantissa's range, so few terms suffice.
    const double t = (m - kRootHalf) / (m + kRootHalf), t2 = t * t;  // |t| <= 0.172
    const double lnMantissa = 2 * t * (1 + t2 * (1.0 / 3 + t2 * (1.0 / 5 + t2 * (1.0 / 7 + t2 * (1.0 / 9 + t2 / 11)))));
    // The half taken from e makes up for dividing m by 2^-0.5. For x = 100 this is 0.0997 + 6.5 *
    // 0.6931 = 4.6052, times 4.3429 = 20 dB.
    return kBellDbPerNeper * (lnMantissa + (e - 0.5) * kLn2);
}

// Either output may be null and is then skipped, so a caller can ask for the powers, the decibels
// or both in one pass.
void Power(const PeqMath::Biquad& s, const Points& points, double* power, double* db)
{
#ifdef QTA_BELL_AVX2
    if (HasAvx2()) {
        PowerAvx2(s, points, power, db);
        return;
    }
#endif
    ScalarPower(s, points, 0, power, db);
}

void DbChange(const double* after, const double* before, size_t count, double* db)
{
#ifdef QTA_BELL_AVX2
    if (HasAvx2()) {
        ChangeAvx2(after, before, count, db);
        return;
    }
#endif
    ScalarChange(after, before, 0, count, db);
}

// a, b and c each receive 'lanes' values and are overwritten, not added to; with a count of 0 they
// become zero.
void ShapeSums(const double* shapes, size_t lanes, const double* w, const double* e, const double* l, size_t count,
               double* a, double* b, double* c)
{
#ifdef QTA_BELL_AVX2
    if (HasAvx2()) {
        ShapeSumsAvx2(shapes, lanes, w, e, l, count, a, b, c);
        return;
    }
#endif
    ScalarShapeSums(shapes, lanes, 0, w, e, l, count, a, b, c);
}

double Dot(const double* a, const double* b, size_t count)
{
#ifdef QTA_BELL_AVX2
    if (HasAvx2())
        return DotAvx2(a, b, count);
#endif
    return ScalarDot(a, b, count);
}

void MarkNonZero(const double* v, size_t count, unsigned char* marks)
{
#ifdef QTA_BELL_AVX2
    if (HasAvx2()) {
        MarksAvx2(v, count, marks);
        return;
    }
#endif
    ScalarMarks(v, 0, count, marks);
}

// Works in place on 'row'. The factor is passed by value, so it stays fixed even if the caller
// read it from an element this call changes.
void SubtractScaled(double* row, const double* pivot, double factor, size_t count)
{
#ifdef QTA_BELL_AVX2
    if (HasAvx2()) {
        SubtractAvx2(row, pivot, factor, count);
        return;
    }
#endif
    ScalarSubtract(row, pivot, factor, 0, count);
}

// Returns 'start' when the range is empty or no denominator exceeds the floor. With num {2, 3, 1},
// den {4, 2, 0}, floor 0 and start 1, the quotients are 0.5 and 1.5, the third is left out, and
// the result is 0.5.
double LeastRatio(const double* num, const double* den, size_t from, size_t to, double floor, double start)
{
#ifdef QTA_BELL_AVX2
    if (HasAvx2())
        return LeastAvx2(num, den, from, to, floor, start);
#endif
    return ScalarLeast(num, den, from, to, floor, start);
}

void Dots(const double* a, const double* const* b, size_t bs, size_t count, double* out)
{
#ifdef QTA_BELL_AVX2
    if (HasAvx2()) {
        DotsAvx2(a, b, bs, count, out);
        return;
    }
#endif
    // Without AVX2 nothing is gained by grouping, so the products are taken one after another.
    for (size_t k = 0; k < bs; ++k)
        out[k] = ScalarDot(a, b[k], count);
}

const char* VectorUnit()
{
    return HasAvx2() ? "avx2" : "scalar";
}

} // namespace BellKernels
