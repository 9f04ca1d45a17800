// Where the calculation plot family puts its grid lines and axis labels, and the mapping its
// traces, markers and read-out work with, for one plot type on a picture of W x H pixels:
// without widgets. The time plot has its own axes; the four frequency plots share a frequency
// axis (a fixed table of grid frequencies, five of them labelled) and differ in their Y axis.
//
// Pixel and label arithmetic comes from platform/plot (half-to-even pixels, labels rounded in
// decimal before they are written). A time range without width (equal or crossed ends) or a
// zero Y span stops the drawing where the plot always stopped it, as a plain result, never a
// division by zero.
#pragma once

#include "equalizer/plot/PlotAxisState.h"
#include "platform/plot/PlotTicks.h"

#include <QString>
#include <vector>

struct CalcPlotAxes {
    double XScale = 0;      // time: pixels per ms; frequency: pixels per decade (log) or per Hz (lin)
    double XOrigin = 0;     // x value at column 0: seconds (time), log10 Hz (log) or Hz (lin)
    double YScale = 0;      // pixels per unit
    double YZero = 0;       // row of the value 0 before the shift
    double YShift = 0;      // added to every value before mapping
    double MarkerScale = 0, MarkerZero = 0;   // the markers' fixed +-15 dB scale (magnitude only)
    std::vector<double> columns;              // vertical grid lines
    std::vector<double> rows;                 // horizontal grid lines
    std::vector<AxisLabel> xLabels, yLabels;  // shown labels (slot: the LabelX / LabelY index)
    bool complete = true;                     // false: a zero span stopped the drawing

    // The row of a value and the value of a row (shift included).
    double Row(double v) const { return YZero - (v + YShift) * YScale; }
    double ValueAtRow(double row) const { return YScale != 0 ? (YZero - row) / YScale - YShift : 0; }
    bool operator==(const CalcPlotAxes&) const = default;
};

// Options of the family's frequency axis.
struct FrequencyAxisOptions {
    // The 20 kHz line stands one pixel left of its column, so that it stays inside a picture
    // whose right edge is 20 kHz.
    int topLineOffset = -1;
};

// Options of the family's time axis.
struct TimeAxisOptions {
    // The dB scale of the amplitude: pixels per dB per pixel of height, and the span the labels
    // cover down from 0 dB.
    double dbScale = 0.0083;
    double dbSpan = 120;
    // The grid starts at the first step at or above the axis start; false: at 0, then the steps
    // below 0 (the steps between 0 and a positive start fall left of the picture).
    bool fromAxisStart = false;
};

// The axes of the plot type shown (the magnitude plot stores its frequency range in state first) on a picture of width x height pixels.
CalcPlotAxes LayoutCalcPlotAxes(PlotAxisState& state, int width, int height,
                                const FrequencyAxisOptions& options = {}, const TimeAxisOptions& time = {});

// The grid step of the time axis for a span in ms, of the unwrapped phase for a span in
// degrees, of the group delay for a span in ms.
double TimeStep(double spanMs);
double UnwrappedStep(double spanDegrees);
double GroupDelayStep(double spanMs);
