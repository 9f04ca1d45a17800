/*
 * Reads and writes bits and two-bit fields, and rounds numbers to stored codes. The flag-word
 * readers pick one of four bytes and then work within it, and the decimal and 16-bit roundings
 * both build on RoundHalfEven, so they treat halves alike.
 */
#include "amp/ByteBits.h"

#include <array>
#include <cmath>
#include <limits>

namespace ModCommon {

int16_t TestByteBit(int n, uint8_t byte)
{
    if (n < 0 || n > 7)
        return 0;
    return (byte & (1 << n)) != 0 ? 1 : 0;
}

void SetByteBit(int n, int value, uint8_t& byte)
{
    if (n < 0 || n > 7)
        return;
    byte &= uint8_t(~(1 << n));
    if (value == 1)
        byte |= uint8_t(1 << n);
}

// Only bits 0 to 7 can be changed; the high byte is carried over as it was.
void SetIntBit(int n, int value, int16_t& flags)
{
    uint8_t low = uint8_t(flags & 0xFF);
    SetByteBit(n, value, low);
    flags = int16_t((flags & ~0xFF) | low);
}

int16_t TestFlagBit(int n, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    if (n < 0 || n > 31)
        return 0;
    const std::array<uint8_t, 4> word = {b0, b1, b2, b3};
    // Bit 10 lies in word[3 - 10 / 8], which is b2, as its bit 2.
    return TestByteBit(n % 8, word[size_t(FlagByteOfBit(n))]);
}

int16_t Get2BitField(int n, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    if (n < 0 || n > 15)
        return 0;
    const std::array<uint8_t, 4> word = {b0, b1, b2, b3};
    // Four fields share a byte: field 5 is in b2, shifted down by 2, which makes it bits 10 and 11
    // of the word.
    const uint8_t byte = word[size_t(3 - n / 4)];
    return int16_t((byte >> (2 * (n % 4))) & 3);
}

double RoundHalfEven(double x)
{
    // The default floating-point rounding mode rounds halves to the even neighbour.
    return std::nearbyint(x);
}

double RoundDecimals(double x, int decimals)
{
    // For 1.25 and one decimal, 12.5 rounds to 12 and the result is 1.2.
    const double scale = std::pow(10.0, decimals);
    return RoundHalfEven(x * scale) / scale;
}

int16_t ToInt16(double x)
{
    const double r = RoundHalfEven(x);
    // The negated comparison also catches NaN, which fails every comparison and so ends up as the
    // minimum instead of reaching the cast.
    if (!(r >= std::numeric_limits<int16_t>::min()))
        return std::numeric_limits<int16_t>::min();
    if (r > std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    return int16_t(r);
}

} // namespace ModCommon
