// The control program's build of the calculation plot, shown by the equalizer window's
// calibration build: frequency axes to 48 kHz whose grid depends on the speaker kind being
// verified, frequency traces drawn only inside the verified band (from 20 Hz, or 1 kHz for a
// tweeter or mid-range, to 40 kHz) from the picture's left edge with the magnitude axis
// following them, no scale curve, no trace selector, no scale frames, window lines that do not
// move, a type menu of the two phase plots on the middle plot only (named in English, with no
// check mark), "to original" at +-20 dB, and
// its tips and refusal in English whatever language the equalizer's file holds. The build's
// frequency range is the one the window sets before the plots start.
#pragma once

#include "equalizer/plot/CalcPlotVariant.h"
#include "equalizer/plot/PlotFamily.h"

#include <array>
#include <span>

namespace Plot48k {

struct FreqTick {
    double hz;
    const char* caption;
};
// 10 Hz .. 48 kHz, 20 Hz .. 48 kHz, 1 kHz .. 40 kHz.
std::span<const FreqTick> FreqTicksWide();
std::span<const FreqTick> FreqTicksFullRange();
std::span<const FreqTick> FreqTicksHighBand();

// The default range of the plots (Hz), set by the window before the plots start.
inline double PlotFreqMin = 10, PlotFreqMax = 48000;

constexpr double UpperEdge = 40000.01;
// The lower edge of the drawn band: 1 kHz while a tweeter or mid-range is verified, else 20 Hz.
double LowerEdge();

class Variant : public CalcPlotVariant {
public:
    std::pair<double, double> DefaultFreqRange() const override { return {PlotFreqMin, PlotFreqMax}; }
    bool FrequencyTicks(CalcPlotAxes& a, const PlotAxisState& s, bool linear) const override;
    bool TraceWindow(std::span<const double> x, bool hertz, size_t& first, size_t& last) const override;
    bool MenuOffers(int plotType) const override { return plotType == 2 || plotType == 3; }
    QString MenuName(int plotType) const override;
    bool TypePickerEnabled(int plotIdx) const override { return plotIdx == 1; }
    bool TraceSelectorShown() const override { return false; }
    bool ScaleFramesShown() const override { return false; }
    bool IrWindowDraggable() const override { return false; }
    bool ScaleCurveDrawn() const override { return false; }
    bool FixedEnglishTexts() const override { return true; }
};
const Variant& Verification();
// The design family with this variant, back to original at +-20 dB on the magnitude plot.
PlotFamilyRules Rules();

void Reset();

} // namespace Plot48k
