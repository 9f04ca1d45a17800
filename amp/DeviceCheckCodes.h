// The values the program and the amplifier's firmware must compute alike: the two check bytes
// of the connect check (command 96), the value the program keeps from its answer, and the key
// that unscrambles FIR taps read back from the amplifier. They are this system's own choice;
// the amplifier emulator includes this header so both sides can never drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace DeviceCheckCodes {

constexpr uint8_t TimeConstant = 0x3C;
constexpr uint8_t AnswerConstant = 0xA5;
constexpr uint8_t KeyConstant = 0x5B;

constexpr uint8_t RotateLeft(uint8_t v, int n)
{
    n &= 7;
    return uint8_t((v << n) | (v >> ((8 - n) & 7)));
}

// First check byte: the PC clock's time of day folded into one byte.
constexpr uint8_t ClockByte(int hour, int minute, int second)
{
    return uint8_t(((hour * 60 + minute) * 60 + second) % 251);
}

// Second check byte: the device's unique-ID bytes and its address byte.
constexpr uint8_t IdentityByte(const std::array<uint8_t, 6>& uid, uint8_t address)
{
    uint8_t v = address;
    for (int i = 0; i < 6; ++i)
        v = uint8_t(RotateLeft(v, 1) ^ uid[size_t(i)]);
    return v;
}

// Byte 4 of the amplifier's answer to the check, from the two check bytes it was sent.
constexpr uint8_t AnswerByte(uint8_t clockByte, uint8_t identityByte)
{
    return uint8_t((clockByte + identityByte) ^ AnswerConstant);
}

// The value the program keeps from the check: the address byte high, the answer folded with a
// constant low (the low byte is the device's time-check byte).
constexpr int16_t CheckValue(uint8_t address, uint8_t answerByte)
{
    return int16_t(uint16_t((address << 8) | uint8_t(answerByte ^ TimeConstant)));
}

// The six-byte key that FIR reads are XOR-scrambled with (writes are sent plain).
constexpr std::array<uint8_t, 6> FirReadKey(const std::array<uint8_t, 6>& uid, uint8_t timeCheckByte)
{
    std::array<uint8_t, 6> key{};
    for (int i = 0; i < 6; ++i)
        key[size_t(i)] = uint8_t(uid[size_t(i)] ^ RotateLeft(timeCheckByte, i) ^ uint8_t(KeyConstant + 37 * i));
    return key;
}

// The amplifier scrambles the replies of FIR reads, that is reads of one whole 384-byte piece
// of a channel's live FIR area (starting at 8192 + 384 k, below 32768); other reads come back
// plain.
// Scrambling and unscrambling are the same operation: byte i of a piece with key byte i mod 6.
inline void ApplyKey(const std::array<uint8_t, 6>& key, uint8_t* bytes, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[i] ^= key[size_t(i % 6)];
}

} // namespace DeviceCheckCodes
