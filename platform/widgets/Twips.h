// Window coordinates of the programs are written in twips; the screen counts pixels
// (15 twips to a pixel). Colours come as 0xBBGGRR values.
#pragma once

#include <QColor>
#include <QRect>
#include <cmath>

namespace Twips {

constexpr double PerPixel = 15.0;

inline int ToPixels(double twips) { return int(std::lround(twips / PerPixel)); }
inline double FromPixels(int pixels) { return pixels * PerPixel; }
inline QRect Rect(double left, double top, double width, double height)
{
    return QRect(ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height));
}
// 0xBBGGRR, the order the programs write colours in.
inline QColor Bgr(unsigned value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

} // namespace Twips
