/*
 * Works out the grid values, pixel rows and label texts of a plot's axes, with no state between
 * calls. Value lists go through PlotScale's decimal rounding, so binary noise does not reach the
 * labels made from them. Input that a guard refuses gives an empty list, or a step of 1 from
 * NiceStep.
 */
#include "platform/plot/PlotTicks.h"

#include "platform/NumberText.h"
#include "platform/plot/PlotScale.h"

#include <cmath>

namespace PlotTicks {

namespace {
constexpr int kMaxValues = 10000;
}

std::vector<double> Steps(double from, double to, double step)
{
    std::vector<double> values;
    if (!(std::isfinite(from) && std::isfinite(to) && std::isfinite(step)) || step == 0.0)
        return values;
    // The bounds decide the direction; the sign of the step passed in is ignored.
    step = to >= from ? std::fabs(step) : -std::fabs(step);
    // The small allowance saves the last value: 0.3 / 0.1 comes out just below 3 in binary and
    // would floor to 2.
    const double count = std::floor((to - from) / step + 1e-9);
    // Compared as a double, before a huge count could overflow the conversion to int.
    if (count > kMaxValues)
        return values;
    for (int i = 0; i <= int(count); ++i)
        values.push_back(PlotScale::RoundDecimals(from + i * step, 12));
    return values;
}

std::vector<double> Divide(double min, double max, int count)
{
    std::vector<double> values;
    if (count < 1 || count > kMaxValues)
        return values;
    for (int i = 0; i <= count; ++i)
        values.push_back(PlotScale::RoundDecimals(min + (max - min) * i / count, 12));
    return values;
}

double NiceStep(double span, int wanted)
{
    span = std::fabs(span);
    if (!(span > 0.0) || !std::isfinite(span) || wanted < 1)
        return 1.0;
    const double raw = span / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // Takes the first multiple not below the raw step. A span of 60 for 8 intervals gives raw 7.5
    // and power 1, so the step is 10 and six intervals result.
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * power * (1 + 1e-9))
            return m * power;
    return 10.0 * power;
}

std::vector<double> LogValues(double lowest, double highest, std::initializer_list<double> mantissas)
{
    std::vector<double> values;
    // Written as negated comparisons so that a NaN bound is refused too.
    if (!(lowest > 0.0) || !(highest >= lowest) || !std::isfinite(highest))
        return values;
    const int first = int(std::floor(std::log10(lowest)));
    const int last = int(std::floor(std::log10(highest)));
    if (last - first > 30)
        return values;
    for (int k = first; k <= last; ++k) {
        const double power = std::pow(10.0, k);
        for (double m : mantissas) {
            // One decimal more than the power needs, so a mantissa such as 2.5 survives: at k = -2
            // three places keep 0.025.
            const double v = PlotScale::RoundDecimals(m * power, std::max(0, -k + 1));
            // The first and last decades usually reach past the bounds, so each value is tested;
            // the tolerance keeps a value equal to a bound.
            if (v >= lowest * (1 - 1e-12) && v <= highest * (1 + 1e-12))
                values.push_back(v);
        }
    }
    return values;
}

std::vector<double> LogGrid(double lowest, double highest)
{
    return LogValues(lowest, highest, {1, 2, 3, 4, 5, 6, 7, 8, 9});
}

std::vector<int32_t> SpreadRows(int lines, int height)
{
    std::vector<int32_t> rows;
    // One line alone would divide by lines - 1 = 0.
    if (lines < 2 || height < 1)
        return rows;
    for (int i = 0; i < lines; ++i)
        rows.push_back(PlotScale::PixelRound(double(i) / (lines - 1) * (height - 1)));
    return rows;
}

QString ValueText(double v, int decimals, const QString& wholeSuffix)
{
    // Rounded before the whole-number test, so 2.9999 at 3 places counts as 3 and gets the suffix.
    const double r = PlotScale::RoundDecimals(v, decimals);
    QString text = NumberText::Format(r);
    if (!wholeSuffix.isEmpty() && r == std::floor(r))
        text += wholeSuffix;
    return text;
}

QString FrequencyText(double hz)
{
    if (std::fabs(hz) >= 1000.0)
        return ValueText(hz / 1000.0, 3) + QStringLiteral("kHz");
    return ValueText(hz, 3) + QStringLiteral("Hz");
}

} // namespace PlotTicks
