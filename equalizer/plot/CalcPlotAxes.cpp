/*
 * Computes grid lines, labels and the value-to-pixel mapping for one plot type. LayoutCalcPlotAxes
 * picks the Y axis by type, then adds either the time axis or the shared frequency axis. The
 * magnitude type first writes its X range into the state, because the frequency axis reads its
 * origin and scale from there. Empty spans end the layout early with complete set to false, and
 * what was filled until then stays in the result.
 */
#include "equalizer/plot/CalcPlotAxes.h"

#include "platform/plot/PlotScale.h"
#include "platform/plot/PlotTicks.h"

#include <cmath>

namespace {

using PlotScale::RoundDecimals;

struct GridFrequency {
    double hz;
    const char* label;   // nullptr: a line without a label
};

// 20..90 Hz, 100..900 Hz, 1..9 kHz, 10 kHz, 20 kHz; no line at 10 Hz nor between 10 and 20 kHz.
std::vector<GridFrequency> FrequencyGrid()
{
    std::vector<GridFrequency> grid;
    for (int decade : {10, 100, 1000})
        for (int m = decade == 10 ? 2 : 1; m <= 9; ++m)
            grid.push_back({double(m * decade), nullptr});
    grid.push_back({10000, nullptr});
    grid.push_back({20000, nullptr});
    // The indices follow the push order above: 0..7 are 20..90 Hz, 8..16 are 100..900 Hz, 17..25
    // are 1..9 kHz, then 10 and 20 kHz. A change to the loops has to move them too.
    grid[0].label = "20";
    grid[8].label = "100";
    grid[17].label = "1K";
    grid[26].label = "10K";
    grid[27].label = "20K";
    return grid;
}

QString Text(double v, int decimals)
{
    return PlotTicks::ValueText(v, decimals);
}

// The twelve-step grid of the time, magnitude and phase plots, and its seven labels from the top.
void TwelveSteps(CalcPlotAxes& a, int height, const std::array<QString, 7>& bottomUp)
{
    for (int j = 0; j <= 12; ++j)
        a.rows.push_back(double(float(j / 12.0)) * (height - 1));
    // Slot 0 is the top label, so the bottom-up texts are read backwards. Labels are spaced by the
    // full height, unlike the lines.
    for (int k = 0; k <= 6; ++k)
        a.yLabels.push_back({k, bottomUp[size_t(6 - k)], k * 0.166666666666666 * height});
}

void FrequencyAxis(CalcPlotAxes& a, const PlotAxisState& s, int width, const FrequencyAxisOptions& options)
{
    const bool linear = s.LinLog[size_t(s.ucPlotType)] == 1;
    a.XScale = width * (linear ? s.FreqLinScale : s.FreqLogScale);
    a.XOrigin = linear ? s.FreqLinMin : s.FreqLogMin;
    int slot = 0;
    for (const GridFrequency& f : FrequencyGrid()) {
        const bool labelled = f.label != nullptr;
        // 30 to 90 Hz would crowd together on a linear axis. They have no labels, so skipping them
        // leaves the label slots alone.
        if (linear && f.hz > 20 && f.hz < 100)
            continue;
        // With 250 pixels per decade and an axis from 10 Hz, 100 Hz lands on column 250 and 20 kHz
        // on 825, or 824 with the default offset.
        const double v = linear ? f.hz - s.FreqLinMin : std::log10(f.hz) - s.FreqLogMin;
        double x = PlotScale::PixelRound(v * a.XScale);
        if (f.hz == 20000)
            x += options.topLineOffset;
        a.columns.push_back(x);
        if (labelled) {
            // the 100 Hz label only on the logarithmic axis
            if (!(linear && f.hz == 100))
                a.xLabels.push_back({slot, QString::fromLatin1(f.label), x});
            // Counts even when the 100 Hz label was left out, so that 1K keeps slot 2 on both
            // axes.
            ++slot;
        }
    }
}

void TimeAxis(CalcPlotAxes& a, const PlotAxisState& s, const PlotAxisRanges& r, int width, bool fromAxisStart)
{
    const double span = (r.XMax - r.XMin) * 1000;
    a.XOrigin = r.XMin;
    // Written as a negated test so that a NaN span is refused as well.
    if (!(span > 0)) {
        a.complete = false;
        return;
    }
    a.XScale = width / span;
    const double step = TimeStep(span);
    int slot = 0;
    // The time shift changes only the label: with a shift of 5 ms the line at 20 ms reads 15 and
    // keeps its column.
    const auto line = [&](double t) {
        const double x = double(float((t - r.XMin) * 1000 * a.XScale));
        a.columns.push_back(x);
        a.xLabels.push_back({slot, Text(RoundDecimals((t - s.ShiftTime * 0.001) * 1000, 3), 3), x});
    };
    // the first step at or above the start (its multiple of the step, rounding noise aside)
    const double start = fromAxisStart ? std::ceil(r.XMin / step - 1e-9) : 0;
    // For -0.02..0.1 s the step is 0.01 s: slots 0..10 take 0 to 100 ms, and the loop below gives
    // slots 11 and 12 to -10 and -20 ms. The cap of 21 slots holds for both loops together.
    for (; slot <= 20; ++slot) {
        const double t = (start + slot) * step;
        if (t > r.XMax)
            break;
        line(t);
    }
    if (fromAxisStart)
        return;
    for (int first = slot; slot <= 20; ++slot) {
        const double t = -(slot - first + 1) * step;
        if (t >= r.XMin)
            line(t);
    }
}

} // namespace

double TimeStep(double spanMs)
{
    // Spans are in ms, steps in seconds. At each bound the step divides the span into 20 parts,
    // which just fills the 21 line slots.
    const std::pair<double, double> table[] = {{20, 0.001}, {100, 0.005}, {200, 0.01}, {500, 0.025},
                                               {1000, 0.05}, {2000, 0.1}, {4000, 0.2}};
    for (const auto& [bound, step] : table)
        if (spanMs <= bound)
            return step;
    return 0.4;
}

double UnwrappedStep(double spanDegrees)
{
    // From 2700 degrees on, each bound is 15 steps, matching the 16 line slots of the unwrapped
    // plot.
    const std::pair<double, double> table[] = {{360, 45}, {720, 60}, {2700, 180}, {5400, 360}, {10800, 720}};
    for (const auto& [bound, step] : table)
        if (spanDegrees <= bound)
            return step;
    return 1440;
}

double GroupDelayStep(double spanMs)
{
    // A tenth of the span in whole ms, never below 1: a span of 25 gives 2, a span of 5 gives 1.
    const double step = std::floor(0.1 * spanMs);
    return step < 1 ? 1 : step;
}

CalcPlotAxes LayoutCalcPlotAxes(PlotAxisState& s, int width, int height, const FrequencyAxisOptions& options,
                                const TimeAxisOptions& time)
{
    CalcPlotAxes a;
    const int type = s.ucPlotType;
    const PlotAxisRanges* r = s.Record(type);
    switch (type) {
    case 0: {
        const bool linear = s.LinLog[0] == 1;
        // Linear amplitude has zero at mid-height and full scale at 100, labelled 1: for a height
        // of 600 the scale is 3 and the zero row 300. In dB, 0 sits on the top row.
        a.YScale = height * (linear ? 0.005 : time.dbScale);
        a.YZero = linear ? a.YScale * 100 : 0;
        std::array<QString, 7> labels;
        for (int k = 0; k <= 6; ++k)
            labels[size_t(k)] = linear ? Text(RoundDecimals(k / 3.0 - 1, 2), 2)
                                       : Text(RoundDecimals(k / 6.0 * time.dbSpan - time.dbSpan, 0), 0);
        TwelveSteps(a, height, labels);
        if (r)
            TimeAxis(a, s, *r, width, time.fromAxisStart);
        return a;
    }
    case 1: {
        if (!r)
            return a;
        if (r->XMax == r->XMin) {
            a.complete = false;
            return a;
        }
        // Must precede FrequencyAxis and follow the equal-ends test.
        s.SetFreqRange(r->XMin, r->XMax);
        a.MarkerScale = height / 600.0;
        a.MarkerZero = height / 2.0;
        const double span = r->YMax - r->YMin;
        if (span == 0) {
            a.complete = false;
            return a;
        }
        a.YScale = height / span;
        a.YZero = r->YMax * a.YScale;
        a.YShift = s.ShiftMod;
        const int decimals = span < 20 ? 2 : 1;
        std::array<QString, 7> labels;
        // The shift lifts the trace, so the labels drop by it: with -15..15 dB and a shift of 3,
        // the top label reads 12.0.
        for (int k = 0; k <= 6; ++k)
            labels[size_t(k)] =
                Text(RoundDecimals(RoundDecimals(r->YMin + span * k * 0.166666666666666, 2) - s.ShiftMod, decimals), decimals);
        TwelveSteps(a, height, labels);
        FrequencyAxis(a, s, width, options);
        return a;
    }
    case 2: {
        a.YScale = height / 360.0;
        a.YZero = a.YScale * 180;
        static const std::array<QString, 7> labels{"-180", "-120", "-60", "0", "+60", "+120", "+180"};
        TwelveSteps(a, height, labels);
        FrequencyAxis(a, s, width, options);
        return a;
    }
    case 3:
    case 4: {
        if (!r)
            return a;
        const double span = r->YMax - r->YMin;
        if (span == 0) {
            a.complete = false;
            return a;
        }
        a.YScale = height / span;
        a.YZero = r->YMax * a.YScale;
        // Rounded once here so that trace mapping and labels use the same shift.
        a.YShift = RoundDecimals(type == 3 ? s.ShiftPhaseUnWr : s.ShiftGroupDly, 1);
        const auto line = [&](int slot, double v) {
            const double y = double(float(a.YZero - v * a.YScale));
            a.rows.push_back(y);
            a.yLabels.push_back({slot, Text(RoundDecimals(v - a.YShift, 1), 1), y});
        };
        if (type == 3) {
            const double step = UnwrappedStep(span);
            // Lines hang from the upper bound: -180..180 with step 45 gives nine.
            for (int k = 0; k <= 15; ++k) {
                const double v = r->YMax - k * step;
                if (v >= r->YMin)
                    line(k, v);
            }
        } else {
            // Lines are anchored at 0: for -10..10 ms the step is 2, slots 0..5 go up to 10 and
            // slots 6..10 down to -10.
            const double step = GroupDelayStep(span);
            int slot = 0;
            for (; slot <= 15; ++slot) {
                const double v = slot * step;
                if (v > r->YMax)
                    break;
                line(slot, v);
            }
            for (int first = slot; slot <= 15; ++slot) {
                const double v = -(slot - first + 1) * step;
                if (v >= r->YMin)
                    line(slot, v);
            }
        }
        FrequencyAxis(a, s, width, options);
        return a;
    }
    default:
        return a;
    }
}
