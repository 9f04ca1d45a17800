/*
 * Works out where the parts of the equalizer's drawn controls lie and paints them into a palette
 * bitmap. The text field and the level bar get a layout first, and the drawing call then reads its
 * rows and columns, so both must be given the same surface size. MakeFieldBody sizes its own
 * bitmap; the other drawings fill one that is already made. Pixels hold palette indexes, so the
 * colours come from the palette used when the bitmap is shown.
 */
#include "equalizer/widgets/DibDrawings.h"

#include "equalizer/support/ModAEQDesign.h"

#include <algorithm>
#include <cmath>

namespace {

// Palette indexes of the drawings.
constexpr uint8_t Background = 0;
constexpr uint8_t Unlit = 5;
constexpr uint8_t Tick = 3;
constexpr uint8_t Green = 12;
constexpr uint8_t Red = 13;
constexpr uint8_t Orange = 15;
constexpr uint8_t Black = 16;
constexpr uint8_t Grey = 17;
constexpr uint8_t ActiveBorder = 18;
constexpr uint8_t ActiveFace = 19;
constexpr uint8_t RestBorder = 20;
constexpr uint8_t RestFace = 21;

// Border on the first and last rows and on columns 0 and LastCol - 1, corners as background.
void FillFramed(DibBitmap& bmp, uint8_t border, uint8_t face)
{
    const int32_t lastShown = bmp.LastCol - 1;
    for (int32_t y = 0; y < bmp.nRows; ++y) {
        const bool edgeRow = y == 0 || y == bmp.nRows - 1;
        for (int32_t x = 0; x <= bmp.LastCol; ++x) {
            const bool edgeCol = x == 0 || x == lastShown;
            bmp.SetPixel(x, y, edgeRow && edgeCol ? Background : edgeRow || edgeCol ? border : face);
        }
    }
}

} // namespace

int32_t RoundEven(double x)
{
    return int32_t(std::nearbyint(x));   // the default rounding mode takes halves to even
}

void FillButton(DibBitmap& bmp, bool active)
{
    FillFramed(bmp, active ? ActiveBorder : RestBorder, active ? ActiveFace : RestFace);
}

void FillFieldBody(DibBitmap& bmp)
{
    FillFramed(bmp, Grey, Black);
}

void MakeFieldBody(DibBitmap& bmp, int width, int height)
{
    const int32_t nRows = EvenRows(std::max(height, 15));
    const int32_t lastCol = LastColumn(std::max(width, 15));
    ModAEQDesign::InitDibPalette(lastCol, nRows);
    bmp.Make(lastCol, nRows);
    FillFieldBody(bmp);
}

double FieldHeight(int16_t fontSize)
{
    // Size 8 has a height of its own, since the formula would give 12 there; size 9 gives 14 and
    // size 10 gives 16.
    return fontSize <= 8 ? 13 : 2.0 * (fontSize - 8) + 12;
}

UpDownTextLayout LayoutUpDownText(int32_t lastCol, int32_t nRows, int16_t fontSize)
{
    UpDownTextLayout l;
    l.fieldHeight = FieldHeight(fontSize);
    l.fieldWidth = lastCol - 4;
    l.fieldLeft = 2;
    l.fieldTop = nRows * 0.33 - l.fieldHeight / 2;   // in the upper third
    l.y1 = RoundEven(l.fieldHeight + l.fieldTop + 2);
    l.y2 = nRows - 1;
    // A last column one below a multiple of 4 leaves one free column between the buttons: for 39,
    // 18.5 rounds to 18 and 20.5 to 20, so column 19 stays empty.
    l.e1 = RoundEven(lastCol / 2.0 - 1);
    l.s2 = RoundEven(lastCol / 2.0 + 1);
    l.e2 = RoundEven(lastCol - 2.0);
    return l;
}

void DrawUpDownArrows(DibBitmap& bmp, const UpDownTextLayout& l, bool downHeld, bool upHeld)
{
    const int32_t top = l.y1 - 1;
    const int32_t bottom = bmp.nRows - 2;
    const auto button = [&](int32_t first, int32_t last, bool held) {
        for (int32_t r = top; r <= bottom; ++r)
            for (int32_t x = first; x <= last; ++x) {
                const bool edge = r == top || r == bottom || x == first || x == last;
                bmp.SetPixelFromTop(x, r, edge ? (held ? ActiveBorder : RestBorder) : (held ? ActiveFace : RestFace));
            }
    };
    button(1, l.e1, downHeld);
    button(l.s2, l.e2, upHeld);
    // Centres the five arrow rows on the buttons: 60 rows and y1 = 28 give k = 14 (from 14.5) and
    // t = 41, so the arrows take rows 41 to 45 of button rows 27 to 58.
    const int32_t k = RoundEven((l.y2 - l.y1) / 2.0 - 1);
    const int32_t t = bmp.nRows - 5 - k;
    const auto column = [&](int32_t x, int32_t from, int32_t to) {
        for (int32_t r = from; r <= to; ++r)
            bmp.SetPixelFromTop(x, r, Black);
    };
    const int32_t left = RoundEven((l.e1 - 1) / 2.0 - 1);   // pointing left
    column(left + 2, t, t + 4);
    column(left + 1, t + 1, t + 3);
    column(left, t + 2, t + 2);
    const int32_t right = RoundEven((l.e2 - l.s2) / 2.0 + l.s2 - 1);   // pointing right
    column(right, t, t + 4);
    column(right + 1, t + 1, t + 3);
    column(right + 2, t + 2, t + 2);
}

namespace {

// Thresholds[k] is the level in dB at the boundary SegRow[k], from the top down. The segments are
// about equally high but span 2 dB at the top, 15 dB at the bottom and 3 dB between.
constexpr std::array<double, 14> Thresholds = {0, -2, -5, -8, -11, -14, -17, -20, -23, -26, -29, -32, -35, -50};

} // namespace

BarMeterLayout LayoutBarMeter(int32_t surfaceHeight)
{
    BarMeterLayout l;
    l.nRows = EvenRows(surfaceHeight);
    l.SegHeight = float(l.nRows) / 13.0f;
    l.SegRow[0] = l.nRows;
    // Each boundary is rounded from its exact place, so rounding errors don't add up. 130 rows
    // give 120, 110 and so on down to 10.
    for (int k = 1; k <= 12; ++k)
        l.SegRow[size_t(k)] = RoundEven(l.nRows - k * double(l.SegHeight));
    // An odd surface lets the lowest segment take the bottom row as well.
    l.SegRow[13] = surfaceHeight != l.nRows ? -1 : 0;
    return l;
}

int32_t LevelToRow(const BarMeterLayout& l, double level)
{
    if (level >= 0)
        return l.SegRow[0];
    if (level <= Thresholds[13])
        return l.SegRow[13];
    // Finds the segment holding the level, then interpolates inside it: with 130 rows, -3.5 dB
    // lies in segment 1 (-2 to -5) and gives 120 - 1.5 * 10 / 3 = 115. Stopping at 12 keeps k + 1
    // inside both arrays.
    size_t k = 0;
    while (k < 12 && !(Thresholds[k + 1] < level && level <= Thresholds[k]))
        ++k;
    const double top = l.SegRow[k] + (level - Thresholds[k]) * (l.SegRow[k] - l.SegRow[k + 1])
                       / (Thresholds[k] - Thresholds[k + 1]);
    return RoundEven(top);
}

void FillMeter(DibBitmap& bmp, const BarMeterLayout& l, double valdB)
{
    const double level = std::clamp(valdB, -60.0, 0.0);
    const int32_t top = LevelToRow(l, level);
    for (int32_t row = l.nRows - 1; row >= l.SegRow[13]; --row) {
        // The lowest boundary row stays unlit; otherwise a level of -50 dB or less, which maps
        // exactly onto it, would still light a row.
        const bool lit = top >= row && row != l.SegRow[13];
        uint8_t index = Unlit;
        if (lit)
            index = row > l.SegRow[1] ? Red : row > l.SegRow[3] ? Orange : Green;
        for (int32_t x = 0; x <= 7; ++x)
            bmp.SetPixel(x, row, index);
    }
}

SliderTrackLayout DrawSliderTrack(DibBitmap& bmp, int thumbWidth, int thumbHeight)
{
    SliderTrackLayout l;
    const int32_t n = bmp.nRows;
    l.centre = RoundEven(bmp.LastCol / 2.0 - 2);
    for (int32_t r = 3; r <= n - 5; ++r)
        for (int32_t x = l.centre; x <= l.centre + 2; ++x)
            bmp.SetPixelFromTop(x, r, Black);
    bmp.SetPixelFromTop(l.centre + 1, 2, Black);
    bmp.SetPixelFromTop(l.centre + 1, n - 4, Black);
    l.h = RoundEven(thumbHeight / 2.0);
    // Rounding down keeps the last tick from passing half a thumb above the bottom: 205 rows and a
    // thumb of 20 give 185 / 10, so 18, and ticks from row 10 to 190.
    l.step = int32_t(std::floor((RoundEven(n - thumbHeight / 2.0) - l.h) / 10.0));
    l.tickLength = RoundEven(bmp.LastCol / 2.0 - thumbWidth / 2.0 - 7);
    l.rightTick = RoundEven(bmp.LastCol / 2.0 + thumbWidth / 2.0 + 3);
    for (int i = 0; i <= 10; ++i) {
        const int32_t row = l.h + i * l.step;
        for (int32_t x = 3; x <= 3 + l.tickLength; ++x)
            bmp.SetPixelFromTop(x, row, Tick);
        for (int32_t x = l.rightTick; x <= l.rightTick + l.tickLength; ++x)
            bmp.SetPixelFromTop(x, row, Tick);
    }
    l.ThumbBottomLimit = RoundEven(thumbHeight / 2.0 + (n - l.h - 1) - 2);
    return l;
}
