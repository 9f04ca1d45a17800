// Point-by-point loops of the response math: section magnitude and phase on the grid, the
// loudness term, curve sums, phase unwrap and wrap. They run 8, 4 or 2 points at a time (AVX-512,
// AVX2 or SSE2, whichever the processor has) because a full program load recomputes thousands of
// 8193-point curves.
// Every loop checks its values: a point that would come out infinite or not a number is left as
// it stands instead of poisoning the curve.
#pragma once

#include "platform/Calcirra.h"

#include <cstdint>

namespace CurveKernels {

// The constants every formula of the response math uses (these literals, not full precision).
constexpr double Pi = 3.14159265358979;
constexpr double TwoPi = 6.28318530717958;
constexpr double DegreesPerRadian = 57.2957795130823;

// dB value a linear magnitude of 0 converts to (the DSP library's LinTodB floor).
constexpr double LinTodBFloor = Calcirra::kFloorDb;

// One second-order section: y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2 (feedback signs folded in).
struct Section {
    double a1, a2, b0, b1, b2;
};

// Trigonometric tables of one sample rate on the grid, w = 2 pi f / R at every point.
struct RateTables {
    const double* Frequency;  // Hz; points at or below 0 Hz get phase 0
    const double* Cos1;       // cos w
    const double* Sin1;       // sin w
    const double* Cos2;       // cos 2w
    const double* Sin2;       // sin 2w
};

// |H| in dB from the sin^2(w/2) table, 0 dB floor rules: point 0 and exact zeros give
// LinTodBFloor, a point whose value is not finite is left at 0.
void SectionMagnitudeDb(const Section& s, const double* sinSq, int count, float* out);

// arg H at every point times scale (1 for radians, DegreesPerRadian for degrees), by the
// quadrant rule of ModFilter::Atan2; 0 at points of 0 Hz and where the value is not finite.
void SectionPhase(const Section& s, const RateTables& t, int count, double scale, float* out);

// Both of the above in one pass (the curves of one PEQ band or crossover section).
void SectionMagnitudePhase(const Section& s, const double* sinSq, const RateTables& t, int count, double scale,
                           float* magnitude, float* phase);

// The same over grid points first to first + count - 1 (tables indexed by grid point, outputs
// from their first element): a curve computed piece by piece equals the whole-curve result.
void SectionMagnitudePhaseRange(const Section& s, const double* sinSq, const RateTables& t, int first, int count,
                                double scale, float* magnitude, float* phase);

// out[k] += 10 log10 |1 + H|^2 (the loudness filter's "1 + band-pass" term), with 1 + Re H and
// Im H held in single precision as the loudness curve holds them.
void AddPlusOneDb(const Section& s, const RateTables& t, int count, float* out);

// acc[k] += x[k] in single precision; fill.
void Accumulate(float* acc, const float* x, int count);
void Fill(float* out, float value, int count);

// Continuous phase: each point moved by whole turns so neighbours differ by at most half a
// turn; point 0 is kept. Input and output are radians in single precision, computed in double.
void UnwrapPhase(const float* in, float* out, int count);

// The unwrap resumed: points first to count - 1, each against in[k - 1]; turns (radians, whole
// turns added so far) carries the state from one piece of a curve to the next.
void UnwrapPhaseRange(const float* in, float* out, int first, int count, double& turns);

// Each value moved by whole turns into -pi..pi, then times scale; in place.
void WrapPhase(float* inout, int count, double scale);
double WrapOne(double radians);

// Vector forms exposed for tests: natural logarithm of positive normal values and the
// quadrant arc tangent, over arrays.
void LogArray(const double* in, double* out, int count);
void Atan2Array(const double* y, const double* x, double* out, int count);

// Points per step of the loops on this processor (8, 4 or 2).
int Lanes();
// Runs the loops in another build (to compare builds); false, changing nothing, for a build this
// processor cannot run.
bool UseLanes(int lanes);

} // namespace CurveKernels
