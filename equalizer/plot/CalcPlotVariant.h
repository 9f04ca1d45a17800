// The points in which a build of a plot family draws differently from the family: the default
// frequency range, the frequency grid and its labels, the part of a frequency trace drawn, the
// plot types the type menu offers, which helpers (type picker, trace selector, scale frames,
// window lines, scale curve) take part, and whether its texts come from the language file. Every default here is the
// family's own; a build puts its variant into its PlotFamilyRules and overrides what differs. The
// control program's verification plots are one (Plot48k).
#pragma once

#include <QString>

#include <cstddef>
#include <span>
#include <utility>

struct CalcPlotAxes;
class PlotAxisState;

class CalcPlotVariant {
public:
    virtual ~CalcPlotVariant() = default;

    // The range (Hz) every initialisation and the segment cursor's drag keep to.
    virtual std::pair<double, double> DefaultFreqRange() const { return {10, 22000}; }
    // The frequency grid lines and labels of the type shown (a.XScale and a.XOrigin set); false
    // leaves them to the family's table.
    virtual bool FrequencyTicks(CalcPlotAxes&, const PlotAxisState&, bool /*linear*/) const { return false; }
    // The points [first, last) of a frequency trace that are drawn, x in log10 Hz (hertz false)
    // or Hz; the trace starts at the picture's left edge and the magnitude axis follows the
    // window. False draws the whole trace where it falls.
    virtual bool TraceWindow(std::span<const double> /*x*/, bool /*hertz*/, size_t& /*first*/, size_t& /*last*/) const
    {
        return false;
    }
    virtual bool MenuOffers(int plotType) const { return plotType >= 0 && plotType <= 4; }
    // The type menu's name of an offered plot type; empty takes the loaded language's name.
    virtual QString MenuName(int /*plotType*/) const { return {}; }
    virtual bool TypePickerEnabled(int /*plotIdx*/) const { return true; }
    // The trace selector over the picture, shown while drawing is enabled; false keeps it hidden
    // after every layout and redraw.
    virtual bool TraceSelectorShown() const { return true; }
    virtual bool ScaleFramesShown() const { return true; }
    virtual bool IrWindowDraggable() const { return true; }
    // The correction (scale) curve over the frequency plots.
    virtual bool ScaleCurveDrawn() const { return true; }
    // The tool-bar tips and the refused entry's box in fixed English ("Wrong Value" under
    // "PLOT" with the exclamation icon) rather than in the loaded language: a build that runs
    // in a program without the equalizer's language file.
    virtual bool FixedEnglishTexts() const { return false; }

    // The equalizer's family.
    static const CalcPlotVariant& Family()
    {
        static const CalcPlotVariant family;
        return family;
    }
};
