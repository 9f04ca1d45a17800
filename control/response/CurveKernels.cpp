#include "control/response/CurveKernels.h"

#include <cfloat>
#include <cmath>
#include <cstring>

// Vectors are passed only between always-inlined helpers; the ABI note does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

#define KERNEL_INLINE static inline __attribute__((always_inline))

namespace CurveKernels {

namespace {

// Non-finite phases (which no evaluation here produces) are taken as 0.
double FinitePhase(float value)
{
    return std::isfinite(value) ? value : 0.0;
}

// One point of the unwrap: the step from the point before brought into -pi..pi (a step of
// exactly +pi stays +pi), the whole turns it needed added to the running total.
void UnwrapPoint(const float* in, float* out, int k, double& turns)
{
    const double value = FinitePhase(in[k]);
    const double step = value - FinitePhase(in[k - 1]);
    if (!(std::fabs(step) < Pi)) {
        double n = std::floor((step + Pi) / TwoPi);
        if (step - n * TwoPi <= -Pi && step > 0)
            n -= 1;
        turns -= n * TwoPi;
    }
    out[k] = static_cast<float>(value + turns);
}

} // namespace

// The loops, built for three instruction sets: 8 lanes with AVX-512, 4 with AVX2/FMA and 2 with
// the SSE2 every x86-64 has; the first call picks what the processor runs. Each build lives in
// its own namespace so that no inline helper is shared between them. Elsewhere only the 2-lane
// build exists, for the compiler's target.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KERNEL_DISPATCH 1

#pragma GCC push_options
#pragma GCC target("arch=x86-64-v4")
namespace Lanes8 {
constexpr int W = 8;
typedef double VD __attribute__((vector_size(64)));
typedef long long VI __attribute__((vector_size(64)));
typedef float VF __attribute__((vector_size(32)));
#include "control/response/CurveKernelLoops.inc"
} // namespace Lanes8
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("arch=x86-64-v3")
namespace Lanes4 {
constexpr int W = 4;
typedef double VD __attribute__((vector_size(32)));
typedef long long VI __attribute__((vector_size(32)));
typedef float VF __attribute__((vector_size(16)));
#include "control/response/CurveKernelLoops.inc"
} // namespace Lanes4
#pragma GCC pop_options

#else
#define KERNEL_DISPATCH 0
#endif

namespace Lanes2 {
constexpr int W = 2;
typedef double VD __attribute__((vector_size(16)));
typedef long long VI __attribute__((vector_size(16)));
typedef float VF __attribute__((vector_size(8)));
#include "control/response/CurveKernelLoops.inc"
} // namespace Lanes2

namespace {

int ChooseLanes()
{
#if KERNEL_DISPATCH
    __builtin_cpu_init();
    if (__builtin_cpu_supports("x86-64-v4"))
        return 8;
    if (__builtin_cpu_supports("x86-64-v3"))
        return 4;
#endif
    return 2;
}

int ActiveLanes = ChooseLanes();

} // namespace

#if KERNEL_DISPATCH
#define KERNEL_ENTRY(Name, Loop, Params, Args) \
    void Name Params                           \
    {                                          \
        if (ActiveLanes == 8)                  \
            Lanes8::Loop Args;                 \
        else if (ActiveLanes == 4)             \
            Lanes4::Loop Args;                 \
        else                                   \
            Lanes2::Loop Args;                 \
    }
#else
#define KERNEL_ENTRY(Name, Loop, Params, Args) \
    void Name Params                           \
    {                                          \
        Lanes2::Loop Args;                     \
    }
#endif

KERNEL_ENTRY(SectionMagnitudeDb, MagnitudeLoop, (const Section& s, const double* sinSq, int count, float* out),
             (s, sinSq, count, out))
KERNEL_ENTRY(SectionPhase, PhaseLoop, (const Section& s, const RateTables& t, int count, double scale, float* out),
             (s, t, count, scale, out))
KERNEL_ENTRY(SectionMagnitudePhase, MagnitudePhaseLoop,
             (const Section& s, const double* sinSq, const RateTables& t, int count, double scale, float* magnitude,
              float* phase),
             (s, sinSq, t, count, scale, magnitude, phase))
KERNEL_ENTRY(SectionMagnitudePhaseRange, MagnitudePhaseRangeLoop,
             (const Section& s, const double* sinSq, const RateTables& t, int first, int count, double scale,
              float* magnitude, float* phase),
             (s, sinSq, t, first, count, scale, magnitude, phase))
KERNEL_ENTRY(AddPlusOneDb, PlusOneLoop, (const Section& s, const RateTables& t, int count, float* out),
             (s, t, count, out))
KERNEL_ENTRY(Accumulate, AccumulateLoop, (float* acc, const float* x, int count), (acc, x, count))
KERNEL_ENTRY(UnwrapPhase, UnwrapLoop, (const float* in, float* out, int count), (in, out, count))
KERNEL_ENTRY(UnwrapPhaseRange, UnwrapRangeLoop, (const float* in, float* out, int first, int count, double& turns),
             (in, out, first, count, turns))
KERNEL_ENTRY(WrapPhase, WrapLoop, (float* inout, int count, double scale), (inout, count, scale))
KERNEL_ENTRY(LogArray, LogLoop, (const double* in, double* out, int count), (in, out, count))
KERNEL_ENTRY(Atan2Array, Atan2Loop, (const double* y, const double* x, double* out, int count), (y, x, out, count))

void Fill(float* out, float value, int count)
{
    for (int k = 0; k < count; ++k)
        out[k] = value;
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

int Lanes()
{
    return ActiveLanes;
}

bool UseLanes(int lanes)
{
    if (lanes != 2 && lanes > ChooseLanes())
        return false;
    if (lanes != 2 && lanes != 4 && lanes != 8)
        return false;
    ActiveLanes = lanes;
    return true;
}

} // namespace CurveKernels
