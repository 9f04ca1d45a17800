/*
 * Converts between values and pixels on linear and logarithmic axes, and rounds pixels and
 * decimals half to even. Each scale works out its pixel factor once, at construction, and stores 0
 * when the span is zero or the size is not finite; the conversions rely on that 0 to avoid a
 * division by zero.
 */
#include "platform/plot/PlotScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace PlotScale {

namespace {

constexpr double kPixelLimit = 1e6;

double HalfEven(double v)
{
    const double down = std::floor(v);
    const double fraction = v - down;
    if (fraction > 0.5)
        return down + 1.0;
    if (fraction < 0.5)
        return down;
    // On a tie the even neighbour wins. Below zero floor goes down first: -2.5 gives -3, which is
    // odd, so the result is -2.
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

} // namespace

int32_t PixelRound(double pixel)
{
    // clamp would let a NaN through, and converting a NaN to an integer is undefined.
    if (std::isnan(pixel))
        return 0;
    return int32_t(HalfEven(std::clamp(pixel, -kPixelLimit, kPixelLimit)));
}

double RoundDecimals(double v, int decimals)
{
    if (!std::isfinite(v))
        return v;
    const double scale = std::pow(10.0, decimals);
    double scaled = v * scale;
    // The decimal value the user reads: 15 significant digits, as number texts show it.
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", scaled);
    // snprintf and strtod follow the same C locale, so the decimal separator written is the one
    // read back.
    scaled = std::strtod(text, nullptr);
    return HalfEven(scaled) / scale;
}

double Log10(double x, double floor)
{
    return x > 0.0 ? std::log10(x) : floor;
}

LinearScale::LinearScale(double atStart, double atEnd, double pixels) : start_(atStart), end_(atEnd), pixels_(pixels)
{
    const double span = atEnd - atStart;
    perUnit_ = span != 0.0 && std::isfinite(span) && std::isfinite(pixels) ? pixels / span : 0.0;
}

double LinearScale::ToPixel(double v) const
{
    // The early 0 also keeps an infinite v from becoming infinity x 0, a NaN.
    return perUnit_ == 0.0 ? 0.0 : (v - start_) * perUnit_;
}

double LinearScale::ToValue(double pixel) const
{
    return perUnit_ == 0.0 ? start_ : start_ + pixel / perUnit_;
}

LogScale::LogScale(double lowest, double highest, double pixels, double floor) : pixels_(pixels), floor_(floor)
{
    logMin_ = Log10(lowest, floor);
    const double decades = Log10(highest, floor) - logMin_;
    invDecades_ = decades != 0.0 ? 1.0 / decades : 0.0;
    // 20 to 20000 Hz over 600 pixels is three decades, 200 pixels each, so pixel 400 reads 2000
    // Hz.
    perDecade_ = std::isfinite(pixels) ? pixels * invDecades_ : 0.0;
}

double LogScale::ToPixel(double f) const
{
    return (Log10(f, floor_) - logMin_) * perDecade_;
}

double LogScale::ToValue(double pixel) const
{
    return perDecade_ == 0.0 ? std::pow(10.0, logMin_) : std::pow(10.0, pixel / perDecade_ + logMin_);
}

} // namespace PlotScale
