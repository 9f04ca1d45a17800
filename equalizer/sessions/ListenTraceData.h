// The traces of the stored correction shown on the LISTEN page, one copy for the three listen
// plots and the verify plots: 26 traces (time 0-2, magnitude 0-7, phase, unwrapped phase and
// group delay 0-4), the two frequency grids in both forms, the listen plots' range tables and
// the time span. Fill derives what the file does not hold through the engine's helpers.
#pragma once

#include "equalizer/plot/PlotAxisState.h"
#include "equalizer/sessions/AeqFile.h"

#include <array>
#include <vector>

class AeqEngine;

namespace ListenTraceData {

using Trace = std::vector<double>;

struct TimeTrace {
    Trace lin{0}, db{0}, x{0};
};
// Time: 0 IR-C, 1 AEQ, 2 IR-C Equalized.
inline std::array<TimeTrace, 3> Time;
// Magnitude: 0 IR-C, 1 IR-CS, 2 Target, 3 AEQ, 4 IR-C Equalized, 5 PostEQ, 6 Target + PostEQ,
// 7 IR-CS Equalized (0 and 1 on grid A, the others on grid B).
inline std::array<Trace, 8> Magn;
// Phase (degrees), unwrapped phase (degrees) and group delay: 0 IR-C, 1 IR-CS, 2 AEQ,
// 3 IR-C Equalized, 4 IR-CS Equalized (0 and 1 on grid A).
inline std::array<Trace, 5> Phase, PhaseUnWr, GroupDly;
inline Trace GridALin{0}, GridALog{0}, GridBLin{0}, GridBLog{0};

// The listen plots' range tables (one record per listen plot) and the time traces' span (s).
inline PlotRangeTable RangeTime{}, RangeMod{}, RangePhaseUnWr{}, RangeGroupDly{};
inline double TimeSpanMin = -0.1, TimeSpanMax = 0.1;
PlotRangeTables Tables();

// The traces and ranges of a stored correction's responses.
void Fill(const AeqFile::Responses& stored, AeqEngine& engine);
// Every trace one point 0 and the ranges at their start values.
void Clear();

void Reset();

} // namespace ListenTraceData
