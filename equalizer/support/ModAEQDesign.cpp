/*
 * Fills the shared bitmap header on each call of InitDibPalette, and the shared palette only while
 * DibPaletteReady is not -1, a mark that Reset clears.
 */
#include "equalizer/support/ModAEQDesign.h"

#include <cstddef>

#include "platform/ModuleState.h"

namespace ModAEQDesign {

void Reset()
{
    DibInfo = DibInfoRecord{};
    DibPaletteReady = 0;
}

void InitDibPalette(int32_t width, int32_t height)
{
    DibInfo.header = DibHeader{};
    DibInfo.header.width = width;
    DibInfo.header.height = height;
    if (DibPaletteReady == -1)
        return;
    DibPaletteReady = -1;
    struct Entry {
        int index, r, g, b;
    };
    static constexpr Entry entries[] = {
        {0, 20, 20, 20},    {1, 64, 64, 64},     {2, 192, 192, 192}, {3, 57, 87, 128},   {4, 78, 119, 175},
        {5, 32, 32, 32},    {10, 57, 87, 128},   {11, 255, 0, 255},  {12, 0, 255, 0},    {13, 255, 0, 0},
        {14, 255, 255, 0},  {15, 255, 128, 0},   {16, 0, 0, 0},      {17, 130, 129, 132}, {18, 250, 160, 28},
        {19, 250, 160, 28}, {20, 82, 99, 131},   {21, 100, 100, 100}, {22, 36, 39, 49},  {23, 70, 70, 70},
    };
    // Red lands in bits 16 to 23 and blue in the lowest byte: entry 3 with 57, 87, 128 becomes
    // 0x00395780. Indices missing from the table are not written.
    for (const Entry& e : entries)
        DibInfo.palette[size_t(e.index)] = uint32_t(e.b) | uint32_t(e.g) << 8 | uint32_t(e.r) << 16;
}

} // namespace ModAEQDesign

QTA_MODULE_RESET(ModAEQDesign);
