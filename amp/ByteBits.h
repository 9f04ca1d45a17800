// The stateless byte helpers both programs use on the amplifier's images: bits and two-bit
// fields of bytes and of four-byte flag words, and the rounding of numbers to the codes the
// amplifier stores. They belong to ModCommon; the control program's ModCommon.h adds the
// helpers that write its command buffer and its shared flags.
//
// Test... answers 1 for true and 0 for false. A flag word is four image bytes b0..b3,
// big-endian: b3 holds bits 0..7. Two-bit field n (0..15) is bits 2n and 2n + 1. Bit or field
// numbers outside the byte or word read as clear and change nothing.
#pragma once

#include <cstdint>

namespace ModCommon {

// Index 0..3 (b0..b3) of the flag-word byte that holds bit n (0..31).
constexpr int FlagByteOfBit(int n) { return 3 - n / 8; }

int16_t TestByteBit(int n, uint8_t byte);
void SetByteBit(int n, int value, uint8_t& byte);            // value 1 sets, anything else clears
void SetIntBit(int n, int value, int16_t& flags);
int16_t TestFlagBit(int n, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
int16_t Get2BitField(int n, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);

// Halves go to the even neighbour (2.5 gives 2), for integers and for decimals alike.
double RoundHalfEven(double x);
double RoundDecimals(double x, int decimals);
int16_t ToInt16(double x);                                   // rounded, then held in range

} // namespace ModCommon
