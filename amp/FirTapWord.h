// One FIR tap as the amplifier stores it: 24 bits, big-endian, two's complement, 2^21 = 1.0.
// The state record may hold a tap either as that unsigned 24-bit pattern (as read back) or as
// a signed integer (as designed); both forms mean the same tap, so every reader goes through
// Signed().
#pragma once

#include <cmath>
#include <cstdint>

namespace FirTapWord {

constexpr int32_t One = 1 << 21;
constexpr int BytesPerTap = 3;

constexpr int32_t Pattern(int32_t stored) { return stored & 0xFFFFFF; }
constexpr int32_t Signed(int32_t stored) { return (Pattern(stored) ^ 0x800000) - 0x800000; }
constexpr double ToValue(int32_t stored) { return double(Signed(stored)) / One; }

constexpr int32_t FromBytes(const uint8_t* b) { return (int32_t(b[0]) << 16) | (int32_t(b[1]) << 8) | b[2]; }
constexpr void ToBytes(int32_t stored, uint8_t* b)
{
    b[0] = uint8_t(stored >> 16);
    b[1] = uint8_t(stored >> 8);
    b[2] = uint8_t(stored);
}

// The tap nearest to a value (halves to even, as every conversion of the program rounds),
// clamped to what 24 bits hold.
inline int32_t FromValue(double value)
{
    double scaled = std::nearbyint(value * One);
    if (scaled > 0x7FFFFF)
        scaled = 0x7FFFFF;
    if (scaled < -0x800000)
        scaled = -0x800000;
    return int32_t(scaled);
}

} // namespace FirTapWord
