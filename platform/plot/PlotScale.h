// Value <-> pixel mapping of the plots, without widgets: a linear axis (dB, degrees, seconds,
// volts) and a logarithmic one (Hz). Pixels are counted from the axis start (left or top); a
// vertical value axis is a LinearScale from its top value to its bottom value.
//
// Whole pixels are rounded half to even, as the plots' layouts were made with: 2.5 gives 2,
// 3.5 gives 4. A scale whose span or size is zero maps everything to pixel 0 and every pixel
// to its start value, never to an infinity or a NaN.
#pragma once

#include <cstdint>

namespace PlotScale {

// Half to even, held within +-1e6 pixels (far outside any picture, safe for every drawing
// call); NaN gives 0.
int32_t PixelRound(double pixel);

// v rounded to `decimals` places, half to even, on the decimal value the user reads: the scaled
// value is taken to 15 significant digits first, so 0.285 at 2 places is the tie 28.5 (-> 0.28),
// not 28.499999999999996.
double RoundDecimals(double v, int decimals);

// log10(x); `floor` for x not above 0 (the plots put such points far left of the picture).
double Log10(double x, double floor = -11.0);

class LinearScale {
public:
    LinearScale() = default;
    // `atStart` lies at pixel 0, `atEnd` at pixel `pixels`.
    LinearScale(double atStart, double atEnd, double pixels);

    double ToPixel(double v) const;
    double ToValue(double pixel) const;
    int32_t Pixel(double v) const { return PixelRound(ToPixel(v)); }
    // Pixels per unit, negative when the values fall along the axis; 0 on a zero span.
    double PixelsPerUnit() const { return perUnit_; }
    double Start() const { return start_; }
    double End() const { return end_; }
    double Pixels() const { return pixels_; }
    bool Valid() const { return perUnit_ != 0.0; }

private:
    double start_ = 0, end_ = 0, pixels_ = 0, perUnit_ = 0;
};

class LogScale {
public:
    LogScale() = default;
    // `lowest` Hz at pixel 0, `highest` Hz at pixel `pixels`; a bound not above 0 reads as
    // 10^floor.
    LogScale(double lowest, double highest, double pixels, double floor = -11.0);

    double ToPixel(double f) const;
    double ToValue(double pixel) const;
    int32_t Pixel(double f) const { return PixelRound(ToPixel(f)); }
    // Pixel of a value already in decades (log10 f).
    double LogToPixel(double logF) const { return (logF - logMin_) * perDecade_; }
    double PixelsPerDecade() const { return perDecade_; }
    double LogMin() const { return logMin_; }
    // 1 / the number of decades shown; 0 on a zero span.
    double InvDecades() const { return invDecades_; }
    double Pixels() const { return pixels_; }
    bool Valid() const { return perDecade_ != 0.0; }

private:
    double logMin_ = 0, invDecades_ = 0, pixels_ = 0, perDecade_ = 0, floor_ = -11.0;
};

} // namespace PlotScale
