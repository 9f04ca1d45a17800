// The curves a calculation plot draws, per plot type and trace slot, as the engine delivered
// them: x in the axis's own unit (seconds on the time plot; log10 Hz and Hz on the frequency
// plots, so the axis's origin is applied where the points are mapped) and y in the unit of the
// plot (dB or linear amplitude, dB, degrees, ms).
#pragma once

#include "equalizer/plot/CurveValues.h"

#include <array>
#include <memory>
#include <vector>

class AeqEngine;

struct CalcPlotCurve {
    std::shared_ptr<const std::vector<double>> x, xLinear;   // x: seconds or log10 Hz; xLinear: Hz
    CurveValues y;
    CurveValues yAlt;     // the time plot's linear amplitude (y holds dB)
    bool Present() const { return x && !y.empty(); }
};

struct CalcPlotTraces {
    static constexpr int Types = 5;
    static constexpr int MaxSlots = 10;
    std::array<std::array<CalcPlotCurve, MaxSlots>, Types> curves;
    // The correction curves (0..1 on the correction scale) over the magnitude plot and over
    // the phase-like plots, on the design frequency grid.
    CalcPlotCurve magnCorrection, phaseCorrection;

    // The design plots' slots from the engine's last results (IR-S has no result of its own);
    // without the response's own family (slot 0) when the caller has it shared already.
    void TakeEngineResults(const AeqEngine& engine, bool withResponse = true);
};
