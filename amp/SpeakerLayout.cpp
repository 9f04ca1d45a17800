/*
 * Converts taps between packed 24-bit bytes and raw patterns; CheckBytes folds the bytes WriteTaps
 * produces, so both share one layout.
 */
#include "amp/SpeakerLayout.h"

namespace SpeakerLayout {

void ReadTaps(const uint8_t* bytes, int count, int32_t* taps)
{
    // No sign extension: FF FF FF becomes 0xFFFFFF, which SignedTap turns into -1.
    for (int t = 0; t < count; ++t, bytes += TapBytes)
        taps[t] = (int32_t(bytes[0]) << 16) | (int32_t(bytes[1]) << 8) | int32_t(bytes[2]);
}

void WriteTaps(const int32_t* taps, int count, uint8_t* bytes)
{
    for (int t = 0; t < count; ++t, bytes += TapBytes) {
        const auto raw = uint32_t(taps[t]);
        bytes[0] = uint8_t(raw >> 16);
        bytes[1] = uint8_t(raw >> 8);
        bytes[2] = uint8_t(raw);
    }
}

std::array<uint8_t, 4> CheckBytes(const int32_t* taps, const uint8_t* nameBytes)
{
    std::array<uint8_t, CheckedTaps * TapBytes> laid{};
    WriteTaps(taps, CheckedTaps, laid.data());
    std::array<uint8_t, 4> c{};
    for (size_t i = 0; i < laid.size(); ++i)
        c[i % 4] ^= laid[i];
    // The 1,440 tap bytes divide evenly by 4, so the name starts at c[0].
    for (int i = 0; i < NameBytes; ++i)
        c[size_t(i % 4)] ^= nameBytes[i];
    return c;
}

} // namespace SpeakerLayout
