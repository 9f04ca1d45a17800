// The pictures of the equalizer's bitmap-drawn controls (state button, level bar, numeric
// field bodies, up/down arrows, slider track), as pure functions over a DibBitmap using the
// palette of ModAEQDesign, so they are checked pixel by pixel.
#pragma once

#include "platform/controls/DibBitmap.h"

#include <array>
#include <cstdint>

// Rounding to the nearest integer, halves to the even neighbour, as the drawings place things.
int32_t RoundEven(double x);

// The surface sizes (pixels) the drawings work from: height rounded down to even, the last
// column drawn one before a multiple of 4.
inline int32_t EvenRows(int32_t height) { return height / 2 * 2; }
inline int32_t LastColumn(int32_t width) { return width / 4 * 4 - 1; }

// Two-state button face: a one-pixel border and a face, corner pixels left as background.
void FillButton(DibBitmap& bmp, bool active);

// Numeric field body: black face, grey border, corner pixels as background.
void FillFieldBody(DibBitmap& bmp);
// The whole body of a numeric field of width x height pixels: built for at least 15 x 15
// (a smaller field shows its corner), the palette described, the body filled.
void MakeFieldBody(DibBitmap& bmp, int width, int height);

// The field of the up/down text field and the arrow buttons under it.
struct UpDownTextLayout {
    double fieldHeight = 0, fieldWidth = 0, fieldLeft = 0, fieldTop = 0;
    int32_t y1 = 0, y2 = 0, e1 = 0, s2 = 0, e2 = 0;
};
double FieldHeight(int16_t fontSize);   // pixels, for a font size raised to 8 at least
UpDownTextLayout LayoutUpDownText(int32_t lastCol, int32_t nRows, int16_t fontSize);
void DrawUpDownArrows(DibBitmap& bmp, const UpDownTextLayout& l, bool downHeld, bool upHeld);

// The level bar of 13 segments: its boundaries and the bar for a level in dB.
struct BarMeterLayout {
    int32_t nRows = 0;
    float SegHeight = 0;
    std::array<int32_t, 14> SegRow{};
};
BarMeterLayout LayoutBarMeter(int32_t surfaceHeight);
int32_t LevelToRow(const BarMeterLayout& l, double level);
void FillMeter(DibBitmap& bmp, const BarMeterLayout& l, double valdB);

// The slider track with its ticks, and the thumb's travel.
struct SliderTrackLayout {
    int32_t centre = 0;           // first of the three track columns
    int32_t h = 0, step = 0, tickLength = 0, rightTick = 0;
    int32_t ThumbBottomLimit = 0;
};
SliderTrackLayout DrawSliderTrack(DibBitmap& bmp, int thumbWidth, int thumbHeight);
