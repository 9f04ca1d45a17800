// A palette bitmap built in memory, one palette index a pixel, rows counted from the bottom,
// each row LastCol + 1 bytes (a multiple of 4: the last byte is the bitmap format's row
// padding and never shown). Bitmap-drawn controls fill one and show it in one copy
// (platform/widgets/DibImage.h); their drawings are checked pixel by pixel on it.
#pragma once

#include <cstdint>
#include <vector>

struct DibBitmap {
    int32_t LastCol = -1;
    int32_t nRows = 0;
    std::vector<uint8_t> DibBuffer;

    // A cleared picture: (lastCol + 1) x rows + 1 bytes, all index 0.
    void Make(int32_t lastCol, int32_t rows);
    // Pixels outside columns 0..LastCol or rows 0..nRows-1 are ignored.
    void SetPixel(int32_t x, int32_t y, uint8_t index);
    uint8_t At(int32_t x, int32_t y) const;
    // Rows counted from the top, as some drawings place things.
    void SetPixelFromTop(int32_t x, int32_t rowFromTop, uint8_t index) { SetPixel(x, nRows - 1 - rowFromTop, index); }
    uint8_t AtFromTop(int32_t x, int32_t rowFromTop) const { return At(x, nRows - 1 - rowFromTop); }
    int32_t Stride() const { return LastCol + 1; }
    // The columns shown: all but the padding byte.
    int32_t Width() const { return LastCol; }
};
