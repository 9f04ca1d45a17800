// Where the grid lines and labels of a plot go and what the labels read, without widgets.
// Label texts are rounded in decimal before they are written (platform/NumberText), so a label
// never reads 0.199999999999999, and they carry the user's decimal separator.
#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <vector>

// One label of an axis: its text and where its grid line lies, in pixels from the picture's
// left edge (a label under the picture) or top edge (a label beside it). `slot` numbers the
// label within its axis for the plot's own use.
struct AxisLabel {
    int slot = 0;
    QString text;
    double position = 0;
    bool operator==(const AxisLabel&) const = default;
};

namespace PlotTicks {

// The values from `from` to `to` (both included, either direction) `step` apart, each rounded
// to 12 decimals so that repeated steps do not drift (-30 + 12 x 5 is 30, not 29.999...).
// An empty list for a zero or non-finite step or a run of more than 10,000 values.
std::vector<double> Steps(double from, double to, double step);

// `count` + 1 values spreading min..max evenly (count intervals, as a grid of count spaces).
std::vector<double> Divide(double min, double max, int count);

// A readable step for about `wanted` intervals over `span`: 1, 2, 2.5 or 5 times a power of ten.
double NiceStep(double span, int wanted);

// The values m x 10^k for every mantissa m (1 <= m < 10) with lowest <= value <= highest,
// ascending. Mantissas 1..9 give the grid of a log frequency axis (20, 30, .. 90, 100, 200 ..),
// {1, 2, 5} the labels of one.
std::vector<double> LogValues(double lowest, double highest, std::initializer_list<double> mantissas);
std::vector<double> LogGrid(double lowest, double highest);

// Pixel rows of `lines` lines spread over a picture `height` pixels high, counted from the
// bottom: line i at round(i / (lines - 1) x (height - 1)), half to even.
std::vector<int32_t> SpreadRows(int lines, int height);

// A value rounded to `decimals` places in its shortest form: 2.5 "2.5", 3 "3" (with the user's
// separator). `wholeSuffix` is appended to a whole value ("30" + ".0" reads "30.0").
QString ValueText(double v, int decimals, const QString& wholeSuffix = {});

// A frequency label: "20Hz", "500Hz", "1kHz", "1.5kHz", "20kHz".
QString FrequencyText(double hz);

} // namespace PlotTicks
