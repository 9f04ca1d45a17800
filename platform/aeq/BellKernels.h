// The per-point work of the IIR fit: a bell's |H|^2 and dB on fixed frequency points, and dB
// changes between two such curves. The fit evaluates tens of thousands of curves a design, so
// these run several points side by side where the processor has AVX2, and one point at a time
// elsewhere; both ways take the same operations in the same order on every point, so they give
// the same bits.
#pragma once

#include "platform/aeq/PeqMath.h"

#include <cstddef>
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

// a . b in four running sums, of the elements 0, 4, 8, ..., of 1, 5, 9, ... and so on (the rest
// on the first), added as (first + second) + (third + fourth).
double Dot(const double* a, const double* b, size_t count);

// marks[i] |= 1 where v[i] is not 0 (NaN included), for i = 0 .. count - 1.
void MarkNonZero(const double* v, size_t count, unsigned char* marks);

// row[i] -= factor * pivot[i] for i = 0 .. count - 1 (an elimination step).
void SubtractScaled(double* row, const double* pivot, double factor, size_t count);

// Which code the kernels take on this processor ("avx2" or "scalar"), for benchmark output.
const char* VectorUnit();

} // namespace BellKernels
