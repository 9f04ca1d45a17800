/*
 * Forms a channel's total response by walking the grid in short pieces and, within each piece,
 * adding one component after another onto the gain and the starting phase. Evaluate sums phases in
 * radians, unwraps each computed component on its own with a carry that lives across pieces, and
 * wraps the sum into degrees last. The pieces of a plan must therefore run in ascending order,
 * while separate evaluations share no working state, which lets EvaluateAll hand them to threads.
 * Comparison and hash work on a plan's raw bytes.
 */
#include "control/response/ChannelTotals.h"

#include "control/response/ModFilter.h"
#include "control/response/ResponseGrid.h"
#include "platform/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <thread>

namespace ChannelTotals {

Plan::Plan()
{
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

Component& Plan::Add(int32_t kind)
{
    // The caller keeps within MaxComponents; fields it leaves alone are still zero from the
    // constructor, which the byte comparison relies on.
    Component& c = parts[components++];
    c.kind = kind;
    return c;
}

bool Plan::operator==(const Plan& other) const
{
    // Stored curves compare by address and generation rather than by their points, and a gain of 0
    // differs from -0.
    return std::memcmp(this, &other, sizeof *this) == 0;
}

namespace {

Plan WithoutGenerations(const Plan& plan)
{
    Plan bare = plan;
    for (int i = 0; i < bare.components; ++i)
        bare.parts[i].generations = 0;
    return bare;
}

} // namespace

bool SameResult(const Plan& a, const Plan& b)
{
    return WithoutGenerations(a) == WithoutGenerations(b);
}

// Hashes the same stripped bytes that SameResult compares, so plans it calls equal get equal
// hashes, as a hashed container requires.
size_t ResultHash(const Plan& plan)
{
    const Plan bare = WithoutGenerations(plan);
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(&bare), sizeof bare));
}

namespace {

// Points per piece: the working arrays of one piece stay in the first-level cache.
constexpr int Piece = 512;

struct Work {
    alignas(64) float magnitude[Piece];
    alignas(64) float sectionMagnitude[Piece];
    alignas(64) float sectionPhase[Piece];
    // raw phase with the previous piece's last point in front, for the unwrap
    alignas(64) float raw[Piece + 1];
    alignas(64) float unwrapped[Piece + 1];
};

// Unwrap state of one component across pieces.
struct Carry {
    double turns = 0;
    float last = 0;
};

// raw[1..n] holds the piece's phases; unwrapped[1..n] gets them continuous with earlier pieces.
void Unwrap(Work& w, int first, int n, Carry& carry)
{
    if (first == 0) {
        w.unwrapped[1] = std::isfinite(w.raw[1]) ? w.raw[1] : 0.0f;
        carry.turns = 0;
        CurveKernels::UnwrapPhaseRange(w.raw, w.unwrapped, 2, n + 1, carry.turns);
    } else {
        // The first step is taken against the earlier piece's raw end point: with turns at 0, a
        // raw 3.0 followed by -3.0 steps by -6.0, so turns becomes 6.283 and the output 3.283.
        w.raw[0] = carry.last;
        CurveKernels::UnwrapPhaseRange(w.raw, w.unwrapped, 1, n + 1, carry.turns);
    }
    carry.last = w.raw[n];
}

CurveKernels::RateTables Offset(const CurveKernels::RateTables& t, int first)
{
    return {t.Frequency + first, t.Cos1 + first, t.Sin1 + first, t.Cos2 + first, t.Sin2 + first};
}

} // namespace

void Evaluate(const Plan& plan, float* magnitude, float* phase)
{
    const double* sinSq = ModFilter::SinSqTable(ModFilter::Rate::Hz96k);
    const CurveKernels::RateTables tables =
        ModFilter::Tables(plan.phaseAt48k ? ModFilter::Rate::Hz48k : ModFilter::Rate::Hz96k);
    Work w;
    Carry carry[MaxComponents];
    for (int first = 0; first < plan.count; first += Piece) {
        const int n = std::min(Piece, plan.count - first);
        float* m = magnitude + first;
        float* p = phase + first;
        CurveKernels::Fill(m, plan.gain, n);
        CurveKernels::Fill(p, plan.phaseStart, n);
        for (int i = 0; i < plan.components; ++i) {
            const Component& c = plan.parts[i];
            switch (c.kind) {
            case Component::Band:
                CurveKernels::SectionMagnitudePhaseRange(c.sections[0], sinSq, tables, first, n, 1.0, w.magnitude,
                                                         w.raw + 1);
                CurveKernels::Accumulate(m, w.magnitude, n);
                break;
            case Component::AllPass:
                CurveKernels::SectionPhase(c.sections[0], Offset(tables, first), n, 1.0, w.raw + 1);
                break;
            case Component::Cascade:
                // With copies at 10 (bits 1 and 3), stages 0 and 2 are computed and 1 and 3 add
                // the same arrays again; bit 0 must stay clear because stage 0 has nothing before
                // it.
                for (int s = 0; s < c.stages; ++s) {
                    // a repeated stage evaluates to the arrays of the one before
                    if ((c.copies >> s & 1) == 0)
                        CurveKernels::SectionMagnitudePhaseRange(c.sections[s], sinSq, tables, first, n, 1.0,
                                                                 w.sectionMagnitude, w.sectionPhase);
                    if (s == 0) {
                        // The sum is built in separate arrays so that the section arrays still
                        // hold the lone stage when the next one repeats it.
                        std::copy(w.sectionMagnitude, w.sectionMagnitude + n, w.magnitude);
                        std::copy(w.sectionPhase, w.sectionPhase + n, w.raw + 1);
                    } else {
                        CurveKernels::Accumulate(w.magnitude, w.sectionMagnitude, n);
                        CurveKernels::Accumulate(w.raw + 1, w.sectionPhase, n);
                    }
                }
                CurveKernels::Accumulate(m, w.magnitude, n);
                break;
            case Component::Pair: {
                BiquadRecord a{c.sections[0].a1, c.sections[0].a2, c.sections[0].b0, c.sections[0].b1,
                               c.sections[0].b2};
                BiquadRecord b{c.sections[1].a1, c.sections[1].a2, c.sections[1].b0, c.sections[1].b1,
                               c.sections[1].b2};
                CurveKernels::Fill(w.magnitude, 0.0f, n);
                CurveKernels::Fill(w.raw + 1, 0.0f, n);
                ModFilter::XoverPairRange(int16_t(c.side), a, b, false, first, n, w.magnitude, w.raw + 1);
                CurveKernels::Accumulate(m, w.magnitude, n);
                break;
            }
            case Component::Stored:
                if (c.magnitude)
                    CurveKernels::Accumulate(m, c.magnitude + first, n);
                if (c.phase)
                    CurveKernels::Accumulate(p, c.phase + first, n);
                // Skips the unwrap: the stored phase has gone straight into the radian sum.
                continue;
            default: continue;
            }
            Unwrap(w, first, n, carry[i]);
            CurveKernels::Accumulate(p, w.unwrapped + 1, n);
        }
        CurveKernels::WrapPhase(p, n, CurveKernels::DegreesPerRadian);
    }
}

void EvaluateAll(const std::vector<Job>& jobs, int threads)
{
    // Ten jobs allow at most two threads; fewer than eight run on the calling thread alone.
    if (threads <= 0)
        threads = ParallelWork::UsableCpus();
    // a few channels are not worth a thread's start
    threads = std::min<int>(threads, int(jobs.size() / 4));
    std::atomic<size_t> next{0};
    // Each atomic increment hands out a different index, so no job runs twice and no lock is
    // needed.
    const auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++)
            Evaluate(*jobs[i].plan, jobs[i].magnitude, jobs[i].phase);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    // The helpers use next and jobs by reference, so they must end before this returns.
    for (std::thread& t : helpers)
        t.join();
}

} // namespace ChannelTotals
