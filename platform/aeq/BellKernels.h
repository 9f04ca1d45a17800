// The per-point work of the IIR fit: a bell's |H|^2 and dB on fixed frequency points, and dB
// changes between two such curves. The fit evaluates tens of thousands of curves a design, so
// these run several points side by side where the processor has AVX2, and one point at a time
// elsewhere; both ways take the same operations in the same order on every point, so they give
// the same bits.
#pragma once

#include "platform/aeq/PeqMath.h"

#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

namespace BellKernels {

// The points a section is evaluated at: cos and sin of w and 2w (w in radians per sample).
struct Points {
    const double* c1 = nullptr;
    const double* s1 = nullptr;
    const double* c2 = nullptr;
    const double* s2 = nullptr;
    size_t count = 0;
};

// The points of frequencies (Hz) at a rate, their cosines and sines taken as PeqMath::MagnitudeDb
// takes them, kept.
class Trig {
public:
    Trig() = default;
    Trig(std::span<const double> hz, double rate = PeqMath::DesignRate);
    void Add(double hz, double rate = PeqMath::DesignRate);
    Points View() const { return {c1_.data(), s1_.data(), c2_.data(), s2_.data(), c1_.size()}; }

private:
    std::vector<double> c1_, s1_, c2_, s2_;
};

// 10 log10 x for x > 0, to about 1e-10 dB and in a fraction of the library's time: the exponent
// from the number's bits, the mantissa's logarithm from the odd series of atanh about the square
// root of a half (the library's 10 log10 where x is not finite).
double PowerDb(double x);

// power[i] = max(|H|^2, 1e-30) of the section at every point (PeqMath::PowerGain) and db[i] =
// PowerDb(power[i]), each where given (not null).
void Power(const PeqMath::Biquad& s, const Points& points, double* power, double* db);

// db[i] = PeqMath::MagnitudeDb of the section at every point (the library's logarithm).
void MagnitudeDb(const PeqMath::Biquad& s, const Points& points, double* db);

// db[i] = 10 log10(after[i] / before[i]) for nearby powers: the series of log(1 + x) where x is
// small, the library's log1p elsewhere.
void DbChange(const double* after, const double* before, size_t count, double* db);

// Weighted sums of 'lanes' shapes over the points, the shapes given interleaved (shape q at point
// i is shapes[i * lanes + q]): for every q, a[q] = sum of w s s, b[q] = sum of w s e and c[q] = sum
// of w s l, each summed point after point from the first, with w s taken first.
void ShapeSums(const double* shapes, size_t lanes, const double* w, const double* e, const double* l, size_t count,
               double* a, double* b, double* c);

// The least of 'start' and num[i] / den[i] for i in [from, to) where den[i] > floor (quotients
// that are NaN skipped), as the sequential std::min gives it where no quotient is below zero.
double LeastRatio(const double* num, const double* den, size_t from, size_t to, double floor, double start);

// a . b in four running sums, of the elements 0, 4, 8, ..., of 1, 5, 9, ... and so on (the rest
// on the first), added as (first + second) + (third + fourth).
double Dot(const double* a, const double* b, size_t count);
// out[k] = Dot(a, b[k], count) for k = 0 .. bs - 1.
void Dots(const double* a, const double* const* b, size_t bs, size_t count, double* out);

// marks[i] |= 1 where v[i] is not 0 (NaN included), for i = 0 .. count - 1.
void MarkNonZero(const double* v, size_t count, unsigned char* marks);

// row[i] -= factor * pivot[i] for i = 0 .. count - 1 (an elimination step).
void SubtractScaled(double* row, const double* pivot, double factor, size_t count);

// Two points side by side, for the fit's own per-point loops: the vector unit every x86-64 has
// (the compiler's own lowering elsewhere), each lane taking the operations written on it in their
// order, so that a loop over pairs gives the bits of the plain loop. Where a count is odd, the
// last pair's second lane repeats the first and is not stored.
namespace Two {

typedef double Pair __attribute__((vector_size(16)));
typedef long long Mask __attribute__((vector_size(16)));

inline Pair Splat(double v)
{
    return Pair{v, v};
}
// body(at, put, lanes) for every pair of points of a count, in order: at(p) is p's two values
// there, put(p, v) stores v's (the first alone where the count is odd and lanes is 1).
template <class Body>
inline void ForPairs(size_t count, Body body)
{
    size_t i = 0;
    for (; i + 1 < count; i += 2)
        body([i](const double* p) {
                 Pair v;
                 std::memcpy(&v, p + i, sizeof v);
                 return v;
             },
             [i](double* p, Pair v) { std::memcpy(p + i, &v, sizeof v); }, 2);
    if (i < count)
        body([i](const double* p) { return Pair{p[i], p[i]}; }, [i](double* p, Pair v) { p[i] = v[0]; }, 1);
}
// std::max(x, 0.0), std::min(a, b) and std::fabs, lane by lane
inline Pair Max0(Pair x)
{
    return x < Splat(0.0) ? Splat(0.0) : x;
}
inline Pair Max(Pair a, Pair b)
{
    return a < b ? b : a;
}
inline Pair Min(Pair a, Pair b)
{
    return b < a ? b : a;
}
inline Pair Abs(Pair x)
{
    return Pair(Mask(x) & Mask{0x7fffffffffffffffll, 0x7fffffffffffffffll});
}
} // namespace Two

// Which code the kernels take on this processor ("avx2" or "scalar"), for benchmark output.
const char* VectorUnit();

} // namespace BellKernels
