/*
 * Keeps the pixels in one flat array, row after row, with bounds checked on each access.
 */
#include "platform/controls/DibBitmap.h"

#include <algorithm>

void DibBitmap::Make(int32_t lastCol, int32_t rows)
{
    LastCol = lastCol;
    nRows = std::max(rows, 0);
    // Negative sizes count as zero; lastCol 3 with 2 rows gives 9 bytes.
    DibBuffer.assign(size_t(std::max(lastCol + 1, 0)) * size_t(nRows) + 1, 0);
}

void DibBitmap::SetPixel(int32_t x, int32_t y, uint8_t index)
{
    if (x < 0 || x > LastCol || y < 0 || y >= nRows)
        return;
    DibBuffer[size_t(y) * size_t(LastCol + 1) + size_t(x)] = index;
}

uint8_t DibBitmap::At(int32_t x, int32_t y) const
{
    if (x < 0 || x > LastCol || y < 0 || y >= nRows)
        return 0;
    return DibBuffer[size_t(y) * size_t(LastCol + 1) + size_t(x)];
}
