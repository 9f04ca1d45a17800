// The curves a calculation plot draws, per plot type and trace slot, as the engine delivered
// them: x in the axis's own unit (seconds on the time plot; log10 Hz and Hz on the frequency
// plots, so the axis's origin is applied where the points are mapped) and y in the unit of the
// plot (dB or linear amplitude, dB, degrees, ms).
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

class AeqEngine;

// A curve's values, shared by every plot that shows them and by every copy of the curve (a long
// response's traces run to megabytes, and six plots show them): read-only, new values come as a
// new vector.
class CurveValues {
public:
    CurveValues() = default;
    CurveValues(std::vector<double> values)
        : values_(values.empty() ? nullptr : std::make_shared<const std::vector<double>>(std::move(values)))
    {
    }
    CurveValues(std::initializer_list<double> values) : CurveValues(std::vector<double>(values)) {}

    const std::vector<double>& Values() const { return values_ ? *values_ : None(); }
    size_t size() const { return Values().size(); }
    bool empty() const { return Values().empty(); }
    const double* data() const { return Values().data(); }
    double operator[](size_t i) const { return (*values_)[i]; }
    std::vector<double>::const_iterator begin() const { return Values().begin(); }
    std::vector<double>::const_iterator end() const { return Values().end(); }
    friend bool operator==(const CurveValues& a, const CurveValues& b) { return a.Values() == b.Values(); }
    friend bool operator==(const CurveValues& a, const std::vector<double>& b) { return a.Values() == b; }

private:
    static const std::vector<double>& None()
    {
        static const std::vector<double> none;
        return none;
    }
    std::shared_ptr<const std::vector<double>> values_;
};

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

    // The design plots' slots from the engine's last results (IR-S has no result of its own).
    void TakeEngineResults(const AeqEngine& engine);
};
