// What the listen plots draw and the ranges they draw it in: the responses of the stored
// correction shown on the LISTEN page (filled when an entry is chosen, emptied before the
// traces are registered again), the listen plots' own range tables and the time span of the
// loaded time traces (the time plot's "to original" and "zoom all"). One set for the three
// listen plots; the verify plots read the same arrays for their "Before" and "Equalized" traces
// and never write them.
#pragma once

#include "equalizer/plot/PlotAxisState.h"

#include <array>
#include <vector>

namespace ListenPlotData {

using Trace = std::vector<double>;

// The time traces: 0 IR-C, 1 AEQ, 2 IR-C Equalized.
constexpr int TimeTraces = 3;
// The magnitude traces: 0 IR-C, 1 IR-CS, 2 Target, 3 AEQ, 4 IR-C Equalized, 5 PostEQ,
// 6 Target + PostEQ, 7 IR-CS Equalized.
constexpr int MagnitudeTraces = 8;
// The phase, unwrapped-phase and group-delay traces: 0 IR-C, 1 IR-CS, 2 AEQ, 3 IR-C Equalized,
// 4 IR-CS Equalized.
constexpr int PhaseTraces = 5;

// Frequency traces below this index lie on grid A (the measured responses), the others on
// grid B (the designed ones).
constexpr int FirstOnGridB = 2;

struct ListenTraces {
    std::array<Trace, TimeTraces> TimeLin{}, TimeDb{}, TimeAxis{};   // amplitude linear / dB, axis in s
    Trace FreqALin{0.0}, FreqALog{0.0};                              // Hz / log10 Hz
    Trace FreqBLin{0.0}, FreqBLog{0.0};
    std::array<Trace, MagnitudeTraces> Magn{};                       // dB
    std::array<Trace, PhaseTraces> Phase{}, PhaseUnWr{};             // degrees
    std::array<Trace, PhaseTraces> GroupDly{};                       // ms

    // Every array holds the single element 0 (nothing to draw) until the page fills it.
    ListenTraces();
    // Every array back to the single element 0 (what the page does before registering).
    void Clear() { *this = ListenTraces(); }
};

void Reset();

} // namespace ListenPlotData

inline ListenPlotData::ListenTraces ListenTraceData;

// The listen plots' range tables, one record per plot index; they start as StoredPlotStart.
namespace ListenAxisRanges {
namespace Start = StoredPlotStart;
inline PlotRangeTable RangeTime{Start::Time, Start::Time, Start::Time};
inline PlotRangeTable RangeMod{Start::Magnitude, Start::Magnitude, Start::Magnitude};
inline PlotRangeTable RangePhaseUnWr{Start::Phase, Start::Phase, Start::Phase};
inline PlotRangeTable RangeGroupDly{Start::Phase, Start::Phase, Start::Phase};
PlotRangeTables Tables();
void Reset();
} // namespace ListenAxisRanges

// The span (s) of the loaded listen time traces; -0.1..+0.1 before any load.
namespace ListenTimeSpan {
inline double Start = -0.1;
inline double End = 0.1;
void Reset();
} // namespace ListenTimeSpan
