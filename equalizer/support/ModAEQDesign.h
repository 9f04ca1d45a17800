// The bitmap description shared by the equalizer's bitmap-drawn controls: a header for an
// 8-bit palette bitmap stored bottom-up, and the palette of the colours those controls use.
// The palette is filled on the first call in a run; the header follows every call, so a
// control describes its own size right before it draws.
#pragma once

#include <array>
#include <cstdint>

namespace ModAEQDesign {

struct DibHeader {
    int32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;          // positive: rows stored from the bottom up
    int16_t planes = 1;
    int16_t bitCount = 8;        // one palette index a pixel
    int32_t compression = 0;
    int32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    int32_t clrUsed = 256;
    int32_t clrImportant = 256;
};

// Palette entries hold blue, green, red and 0 in their bytes, lowest first (0x00RRGGBB).
struct DibInfoRecord {
    DibHeader header;
    std::array<uint32_t, 256> palette{};
};

inline DibInfoRecord DibInfo;
inline int16_t DibPaletteReady = 0;

void InitDibPalette(int32_t width, int32_t height);
void Reset();

} // namespace ModAEQDesign
