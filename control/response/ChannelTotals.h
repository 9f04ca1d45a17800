// The total response of a channel computed straight from its sections, a piece of the grid at a
// time, without keeping a curve per band or crossover filter.
//
// A program of 32 amplifiers has some 5,600 component curves; keeping them all costs hundreds of
// megabytes and their traffic through memory dominates a whole-project recompute. Only the
// channel window's device keeps its component curves (its plot draws them); every other channel
// total is formed here. Each piece goes through the same kernels, in the same order and with the
// same single-precision sums as computing every component curve and adding them up, so both ways
// give the same bits.
//
// A plan holds everything a total depends on (designed sections, gain, phase start, stored curves
// with their generations); an unchanged plan means an unchanged total. Plans are made on the
// user-interface thread (the designs share module records); evaluating them needs nothing shared,
// so a whole project is evaluated on every core the machine has.
#pragma once

#include "control/response/CurveKernels.h"

#include <cstdint>
#include <vector>

namespace ChannelTotals {

constexpr int MaxStages = 4;       // sections of one crossover filter
constexpr int MaxComponents = 16;  // 12 bands, FIR or two crossover filters, external response

struct Component {
    enum Kind : int32_t {
        Band = 1,     // one section: magnitude at 96 kHz, phase at the phase rate, unwrapped
        AllPass,      // one section drawn at 0 dB: phase only
        Cascade,      // crossover slopes 1 to 12: sections summed, then the phase unwrapped
        Pair,         // NXF all-pass crossover: sections[0] and [1] evaluated as a pair
        Stored,       // a kept curve (FIR or MIR response, external response), added as it stands
    };
    int32_t kind;
    int32_t stages;                 // Cascade: sections in use
    int32_t side;                   // Pair: 0 high-pass, 1 low-pass
    int32_t copies;                 // Cascade: bit i set = stage i repeats the stage before
    CurveKernels::Section sections[MaxStages];
    const float* magnitude;         // Stored: nullptr = nothing to add
    const float* phase;
    uint64_t generations;           // Stored: the curves' generations, magnitude high
};

struct Plan {
    int32_t count;                  // grid points
    int32_t components;
    int32_t phaseAt48k;             // the rate flag the phases were planned under
    float gain;                     // dB
    float phaseStart;               // radians: 0 or -pi (polarity)
    int32_t pad;
    Component parts[MaxComponents];

    // Zeroed whole (padding too), so that two plans compare by their bytes.
    Plan();
    Component& Add(int32_t kind);
    bool operator==(const Plan& other) const;
};

// Plans met at one moment that give the same points: equal but for the stored curves'
// generations, which tell a later look whether a curve changed, not what it holds now. Many
// amplifiers set alike have such totals; one evaluation and one storage serve them all.
bool SameResult(const Plan& a, const Plan& b);
size_t ResultHash(const Plan& plan);

// The total of one plan: magnitude in dB, phase wrapped and in degrees, count points each.
void Evaluate(const Plan& plan, float* magnitude, float* phase);

struct Job {
    const Plan* plan;
    float* magnitude;
    float* phase;
};
// Every job, spread over the machine's cores; the outputs are as Evaluate gives them one by one.
void EvaluateAll(const std::vector<Job>& jobs, int threads = 0);

} // namespace ChannelTotals
