/*
 * Computes the curve that cuts a measured impulse response around its peak and brings the settings
 * for it into range. BuildCutWindow turns start and end into sample counts either side of the
 * peak, lays out the time axis and lets TukeyWin bend the ends of an all-ones curve down to 0. The
 * limit, snap and taper functions work on values alone and do not call it. No state is kept
 * between calls.
 */
#include "equalizer/measure/IrCutWindow.h"

#include <algorithm>
#include <cmath>

namespace IrCutWindow {

namespace {
constexpr double Pi = 3.14159265358979;
constexpr double Rate = 48000;

double Round3(double v)
{
    return std::nearbyint(v * 1000) / 1000;
}
} // namespace

void TukeyWin(std::vector<double>& window, int32_t nl, int32_t nr, int taperPercent)
{
    const int64_t d = int64_t(nl) + nr;
    if (nl < 0 || nr < 0 || int64_t(window.size()) < d + 2)
        return;
    const double f = taperPercent * 0.01;
    if (f == 0) {
        window[0] = 0;
        window[size_t(d + 1)] = 0;
        return;
    }
    if (nl == 0 || nr == 0)
        return;
    const double a = f * nl, b = f * nr;
    const double kL = Pi / a, kR = Pi / b;
    const auto m = int64_t(a), n = int64_t(b);
    window[0] = 0;
    // With nl 4 and taper 50, a is 2: index 1 gets 0.5 and index 2 gets 1. The bound i <= d keeps
    // a taper above 100 inside the array.
    for (int64_t i = 1; i <= m && i <= d; ++i)
        window[size_t(i)] = 0.5 * (1 + std::cos(double(i) * kL - Pi));
    for (int64_t j = 0; j < n && d - j >= 0; ++j)
        window[size_t(d - j)] = 0.5 * (1 + std::cos(double(j + 1) * kR - Pi));
    window[size_t(d + 1)] = 0;
}

void BuildCutWindow(double start, double end, int32_t peakIndex, int taperPercent, std::vector<double>& time,
                    std::vector<double>& window)
{
    // Counted as doubles so that the negated test below also turns away NaN and values too large
    // for int32_t. Start -0.002, end 0.002 and peak index 0 give 96 and 96, so 194 points.
    const double nlReal = std::nearbyint(peakIndex - start * Rate), nrReal = std::nearbyint(end * Rate - peakIndex);
    // more than ten seconds either side is no window of a measured response
    if (!(nlReal >= 0 && nrReal >= 0 && nlReal + nrReal < 10 * Rate)) {
        time.assign(1, 0.0);
        window.assign(1, 0.0);
        return;
    }
    const auto nl = int32_t(nlReal), nr = int32_t(nrReal);
    const size_t points = size_t(nl) + size_t(nr) + 2;
    time.resize(points);
    window.assign(points, 1.0);
    for (size_t i = 0; i < points; ++i)
        time[i] = start - 1 / Rate + double(i) / Rate;
    TukeyWin(window, nl, nr, taperPercent);
}

std::pair<double, double> LimitTypedWindow(double startMs, double endMs, double irTimeFirst,
                                           double irTimeLast)
{
    double start = Round3(startMs), end = Round3(endMs);
    start = std::min(start, -2.0);
    end = std::max(end, 2.0);
    const double first = irTimeFirst < -0.1 ? -100.0 : Round3(irTimeFirst * 1000);
    const double last = irTimeLast > 0.5 ? 500.0 : Round3(irTimeLast * 1000);
    // The limits of the data come last, so they win over the 2 ms minimum: with first at -1, a
    // typed -5 becomes -1.
    start = std::max(start, first);
    end = std::min(end, last);
    return {start, end};
}

std::pair<double, double> SnapDraggedWindow(double x0, double x1)
{
    return {std::min(x0, -0.002), std::max(x1, 0.002)};
}

std::optional<TaperEntry> TaperFromText(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 32767)
        return std::nullopt;
    const int r = std::clamp(int(std::nearbyint(v)), 0, 100);
    QString shown = text.trimmed();
    if (std::nearbyint(v) > 100)
        shown = QStringLiteral("100");
    else if (std::nearbyint(v) < 0)
        shown = QStringLiteral("0");
    // Integer division rounds down: "47" stays in the box while 45 is in force.
    return TaperEntry{shown, r / 5 * 5};
}

} // namespace IrCutWindow
