/*
 * Places the grid columns and labels of a frequency axis and picks the span of trace points to
 * draw, both steered by the verify flag and speaker kind in CalibrationRun. The tick tables are
 * views into one array, and a Pass describes by index how such a table is walked, so inserting a
 * tick shifts both the views and the passes. Rules() takes the design family's rules and replaces
 * the variant and part of the range handling.
 */
#include "control/speakers/UCPlotCalcolate48k.h"

#include "control/speakers/CalibrationRun.h"
#include "control/speakers/ModCalibrate.h"
#include "equalizer/plot/CalcPlotAxes.h"
#include "platform/ModuleState.h"
#include "platform/plot/PlotScale.h"

#include <cmath>

namespace Plot48k {

namespace {

constexpr FreqTick Wide[] = {
    {10, "10"},     {20, "20"},     {30, "30"},     {40, "40"},     {50, "50"},     {60, "60"},     {70, "70"},
    {80, "80"},     {90, "90"},     {100, "100"},   {200, "200"},   {300, "300"},   {400, "400"},   {500, "500"},
    {600, "600"},   {700, "700"},   {800, "800"},   {900, "900"},   {1000, "1K"},   {2000, "2K"},   {3000, "3K"},
    {4000, "4K"},   {5000, "5K"},   {6000, "6K"},   {7000, "7K"},   {8000, "8K"},   {9000, "9K"},   {10000, "10K"},
    {20000, "20K"}, {30000, "30K"}, {40000, "40K"}, {48000, "48K"},
};

// One pass over a tick table: which ticks it walks, which it skips on a linear axis, which it
// labels (in label order), the label shown on a logarithmic axis only, and the last tick, drawn
// one pixel to the left.
struct Pass {
    int lastWalked;
    int skipFrom, skipTo;          // skipped on a linear axis (skipFrom > skipTo: none)
    std::array<int, 13> labelled;  // -1 ends the list
    int logOnly;                   // -1: none
    int lastTick;
};

// Indices count from 1 kHz, so 12 is the 40 kHz tick. All thirteen label places are used, so no -1
// is needed and the loop stops at the end of the array.
constexpr Pass HighBandPass{12, 1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, -1, 12};
// On the table that starts at 20 Hz the labels are 20, 100, 1K, 10K, 20K, 30K and 40K. A linear
// axis leaves out the lines from 30 to 90 Hz and the label 100.
constexpr Pass ExtendedPass{30, 1, 7, {0, 8, 17, 26, 27, 28, 29, -1}, 8, 30};
constexpr Pass GroupDelayPass{31, 1, 8, {1, 9, 18, 27, 28, 29, 31, -1}, 9, 31};

bool HighBand()
{
    // The kind counts only while the verify flag is set, so a value left from an earlier run has
    // no effect.
    return CalibrationRun::CalibrationVerifyFlag != 0 && CalibrationRun::VerifySpeakerKind > 1;
}

std::span<const FreqTick> ChosenTable()
{
    if (CalibrationRun::CalibrationVerifyFlag == 0)
        return FreqTicksWide();
    return HighBand() ? FreqTicksHighBand() : FreqTicksFullRange();
}

} // namespace

std::span<const FreqTick> FreqTicksWide()
{
    return Wide;
}

std::span<const FreqTick> FreqTicksFullRange()
{
    return std::span<const FreqTick>(Wide).subspan(1);
}

std::span<const FreqTick> FreqTicksHighBand()
{
    return std::span<const FreqTick>(Wide).subspan(18, 13);
}

double LowerEdge()
{
    return HighBand() ? 1000.0 : 20.0;
}

bool Variant::FrequencyTicks(CalcPlotAxes& a, const PlotAxisState& s, bool linear) const
{
    const std::span<const FreqTick> table = ChosenTable();
    const Pass& pass = HighBand() ? HighBandPass : s.ucPlotType == 4 ? GroupDelayPass : ExtendedPass;
    double x = 0;
    int slot = 0;
    // a tick past the end of the table ends the drawing there (the group delay's 48 kHz tick
    // on the full-range table)
    for (int t = 0; t <= pass.lastWalked && t < int(table.size()); ++t) {
        const FreqTick& tick = table[size_t(t)];
        const bool skipped = linear && t >= pass.skipFrom && t <= pass.skipTo;
        if (!skipped) {
            // The distance from the axis start, in Hz or decades, is scaled to pixels: with
            // FreqLogMin 1 and XScale 150, 1000 Hz lands at (3 - 1) * 150 = 300.
            const double v = linear ? tick.hz - s.FreqLinMin : std::log10(tick.hz) - s.FreqLogMin;
            x = PlotScale::PixelRound(v * a.XScale);
            if (t == pass.lastTick)
                x -= 1;
            a.columns.push_back(x);
        }
        for (int labelled : pass.labelled) {
            if (labelled < 0)
                break;
            if (labelled != t)
                continue;
            if (!(linear && t == pass.logOnly))
                a.xLabels.push_back({slot, QString::fromLatin1(tick.caption), x});
            // The slot advances even when the label is held back, so later labels keep their
            // numbers: on a linear axis 100 uses up slot 1 unseen and 1K still gets slot 2.
            ++slot;
        }
    }
    return true;
}

bool Variant::TraceWindow(std::span<const double> x, bool hertz, size_t& first, size_t& last) const
{
    // On a logarithmic axis x holds log10 of the frequency, so it is turned back to Hz before
    // comparing with the edges.
    const auto f = [&](size_t i) { return hertz ? x[i] : std::pow(10.0, x[i]); };
    const double lower = LowerEdge();
    first = 0;
    last = 0;
    // Expects ascending frequencies. With a lower edge of 20, the points 10, 25, 1000, 39000 and
    // 45000 give first 1 and last 3; an edge that no point meets leaves its index at 0.
    for (size_t i = 0; i < x.size(); ++i)
        if (f(i) >= lower) {
            first = i;
            break;
        }
    for (size_t i = x.size(); i-- > 0;)
        if (f(i) <= UpperEdge) {
            last = i;
            break;
        }
    return true;
}

const Variant& Verification()
{
    // Static because Rules() hands out its address, which must outlive the call.
    static const Variant variant;
    return variant;
}

QString Variant::MenuName(int plotType) const
{
    return plotType == 3 ? QStringLiteral("PHASE UNWRAP") : QStringLiteral("PHASE");
}

PlotFamilyRules Rules()
{
    PlotFamilyRules rules = DesignPlot::Rules();
    rules.variant = &Verification();
    rules.menuChecksShown = false;
    rules.adapt = [](CalcPlotControl& plot, int type, bool toOriginal, double& min, double& max) {
        // Only the magnitude plot's return to original is answered here; other requests go on to
        // the design family.
        if (type == 1 && toOriginal) {
            min = -20;
            max = 20;
            return true;
        }
        return DesignPlot::Adapt(plot, type, toOriginal, min, max);
    };
    return rules;
}

void Reset()
{
    // Repeats the initial values from the header; the two places have to be changed together.
    PlotFreqMin = 10;
    PlotFreqMax = 48000;
}

} // namespace Plot48k

QTA_MODULE_RESET(Plot48k);
