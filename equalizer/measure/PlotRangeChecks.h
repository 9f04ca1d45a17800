// The Y ranges of the unwrapped-phase and group-delay plots, computed from the data: the
// measurement plots' range tables, and the checks that the adapt buttons and the plot update
// run over the design, measurement and verify tables. Phase bounds are rounded outward to
// multiples of 180 degrees, group-delay bounds to multiples of 10 ms; every bound lies strictly
// outside the value it comes from. Nothing here draws.
#pragma once

#include "equalizer/plot/PlotAxisState.h"

#include <cstdint>
#include <vector>

// The measurement plots' tables (rows 0..2), shaped like the design plots' ones.
namespace MeasurePlotRanges {
inline PlotRangeTable RangeTime{};
inline PlotRangeTable RangeMod{};
inline PlotRangeTable RangePhaseUnWr{};
inline PlotRangeTable RangeGroupDly{};
PlotRangeTables Tables();
void Reset();
// Tables at the start of a run: -20..100 ms, 10..22000 Hz with -15..+15 dB, -180..180 degrees, -10..10 ms.
void FillStart(PlotRangeTable& time, PlotRangeTable& mod, PlotRangeTable& unwrapped, PlotRangeTable& groupDelay);
} // namespace MeasurePlotRanges

// The verify plots' tables; they start as StoredPlotStart, as the listen plots' do.
namespace VerifyPlotRanges {
namespace Start = StoredPlotStart;
inline PlotRangeTable RangeTime{Start::Time, Start::Time, Start::Time};
inline PlotRangeTable RangeMod{Start::Magnitude, Start::Magnitude, Start::Magnitude};
inline PlotRangeTable RangePhaseUnWr{Start::Phase, Start::Phase, Start::Phase};
inline PlotRangeTable RangeGroupDly{Start::Phase, Start::Phase, Start::Phase};
PlotRangeTables Tables();
void Reset();
} // namespace VerifyPlotRanges

namespace PlotRangeChecks {

int32_t UpUnWr(double v);
int32_t LowUnWr(double v);
int32_t UpGd(double v);
int32_t LowGd(double v);

// Shown unwrapped-phase range of the design plots (all phase slots) and of the measurement
// plots (the measured response alone), from the trace extremes.
void CheckMinMaxPlotUnWrap();
// The same, and the automatic range follows (after new results).
void SetUnwrapPhaseRange();
// Shown group-delay range of both families; where no trace has given a value yet the range
// is -10..+10 ms rather than inverted.
void CheckMinMaxPlotGroupDly();
// Both group-delay families back to -10..+10 ms, shown and automatic.
void SetDefaultGroupDelayRanges();

// The verify plots, from their six traces (whole arrays; empty ones skipped).
void CheckMinMaxPlotUnWrap_Verify(const std::vector<const std::vector<double>*>& traces);
void UpdateVerifyPhaseRange(const std::vector<const std::vector<double>*>& traces);
void CheckMinMaxPlotGroupDly_Verify(const std::vector<const std::vector<double>*>& traces);
void SetDefaultVerifyRanges();

} // namespace PlotRangeChecks
