/*
 * Checks the helpers that pack flags, two-bit fields and numbers into big-endian bytes, along with
 * small text and number helpers. The word setters and ValueToBytes leave their result in the
 * shared ModRxTx::ValueBytes, so a test has to read it out before the next call overwrites it.
 * Tests that look at bytes a call should leave alone fill the buffer with a known value first.
 */
#include "control/device/ModCommon.h"
#include "control/device/ModRxTx.h"

#include <gtest/gtest.h>

namespace {

std::array<uint8_t, 4> Word() { return {ModRxTx::ValueBytes[0], ModRxTx::ValueBytes[1], ModRxTx::ValueBytes[2], ModRxTx::ValueBytes[3]}; }

struct BitCase {
    int n;
    std::array<uint8_t, 4> word;
    int16_t expected;
};

TEST(FlagWord, TestFlagBitReadsBigEndianWords)
{
    // Bit 0 is the lowest bit of the last byte: bit 11 is bit 3 of the third byte, hence 8 there.
    // Numbers outside 0 to 31 read as 0 even when all bits are set.
    const BitCase cases[] = {
        {3, {0, 0, 0, 8}, 1},   {11, {0, 0, 8, 0}, 1},    {31, {128, 0, 0, 0}, 1}, {24, {1, 0, 0, 0}, 1},
        {0, {255, 255, 255, 254}, 0}, {32, {255, 255, 255, 255}, 0}, {-1, {255, 255, 255, 255}, 0},
    };
    for (const BitCase& c : cases)
        EXPECT_EQ(ModCommon::TestFlagBit(c.n, c.word[0], c.word[1], c.word[2], c.word[3]), c.expected) << "bit " << c.n;
}

TEST(FlagWord, SettersWorkOnACopyInValueBytes)
{
    // The filler shows up in the comparisons if a setter leaves one of its four bytes unwritten,
    // and in byte 4 if it writes too far.
    ModRxTx::ValueBytes.fill(0xAA);
    ModCommon::SetFlagBit(9, 1, 0, 0, 0, 0);
    EXPECT_EQ(Word(), (std::array<uint8_t, 4>{0, 0, 2, 0}));
    // Bit 9 is worth 2 in the third byte, so clearing it turns 255 into 253.
    ModCommon::SetFlagBit(9, 0, 0, 0, 255, 255);
    EXPECT_EQ(Word(), (std::array<uint8_t, 4>{0, 0, 253, 255}));
    // Any value but 1 clears; a bit outside the word only copies.
    ModCommon::SetFlagBit(0, -1, 0, 0, 0, 1);
    EXPECT_EQ(Word(), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    ModCommon::SetFlagBit(40, 1, 1, 2, 3, 4);
    EXPECT_EQ(Word(), (std::array<uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(ModRxTx::ValueBytes[4], 0xAA);
}

TEST(FlagWord, TwoBitFields)
{
    // Field n covers bits 2n and 2n+1. Field 5 is bits 10 and 11, which 12 sets in the third byte,
    // giving 3.
    EXPECT_EQ(ModCommon::Get2BitField(5, 0, 0, 12, 0), 3);
    EXPECT_EQ(ModCommon::Get2BitField(15, 0x80, 0, 0, 0), 2);
    EXPECT_EQ(ModCommon::Get2BitField(16, 255, 255, 255, 255), 0);

    // Field 2 is bits 4 and 5 of the last byte: 255 loses 0x30 and gains 0x10, which leaves 223.
    ModCommon::Set2BitField(2, 1, 0, 0, 0, 255);
    EXPECT_EQ(Word(), (std::array<uint8_t, 4>{0, 0, 0, 223}));
    ModCommon::Set2BitField(12, 2, 255, 0, 0, 0);
    EXPECT_EQ(Word(), (std::array<uint8_t, 4>{254, 0, 0, 0}));
    ModCommon::Set2BitField(-1, 3, 9, 8, 7, 6);
    EXPECT_EQ(Word(), (std::array<uint8_t, 4>{9, 8, 7, 6}));
}

TEST(ByteBits, SetAndTest)
{
    uint8_t b = 0x0F;
    ModCommon::SetByteBit(7, 1, b);
    ModCommon::SetByteBit(0, 0, b);
    EXPECT_EQ(b, 0x8E);
    EXPECT_EQ(ModCommon::TestByteBit(7, b), 1);
    EXPECT_EQ(ModCommon::TestByteBit(0, b), 0);
    ModCommon::SetByteBit(8, 1, b);   // outside the byte: nothing
    EXPECT_EQ(b, 0x8E);

    int16_t flags = 0x0100;
    ModCommon::SetIntBit(3, 1, flags);
    EXPECT_EQ(flags, 0x0108);
}

TEST(ValueBytes, RoundHalfEvenAndTwosComplementBigEndian)
{
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values too large for 32 bits
    // keep their low 32 bits: 4294967297 is 2^32 + 1 and ends as 1.
    const std::pair<double, std::array<uint8_t, 4>> cases[] = {
        {1, {0, 0, 0, 1}},         {-1, {0xFF, 0xFF, 0xFF, 0xFF}}, {16777218, {1, 0, 0, 2}},
        {-1.5, {0xFF, 0xFF, 0xFF, 0xFE}}, {0.5, {0, 0, 0, 0}}, {2.5, {0, 0, 0, 2}},
        {3.5, {0, 0, 0, 4}},       {4294967297.0, {0, 0, 0, 1}}, {2097152 * 0.75, {0, 0x18, 0, 0}},
    };
    for (const auto& [x, bytes] : cases) {
        ModCommon::ValueToBytes(x, 0);
        EXPECT_EQ(Word(), bytes) << x;
    }
    ModRxTx::ValueBytes.fill(0);
    ModCommon::ValueToBytes(258, 27);
    EXPECT_EQ(ModRxTx::ValueBytes[29], 1);
    EXPECT_EQ(ModRxTx::ValueBytes[30], 2);
    ModCommon::ValueToBytes(258, 28);   // would run past the buffer: refused
    // A write cut short at the buffer end would have put 1 here, so the 2 shows that nothing was
    // written at all.
    EXPECT_EQ(ModRxTx::ValueBytes[30], 2);
}

TEST(ValueBytes, HandedOverBytesAreCutAtTheBufferEnds)
{
    ModRxTx::ValueBytes.fill(0);
    // Unlike ValueToBytes, this call stores what fits: 1 and 2 land in bytes 29 and 30, while 3
    // and 4 are dropped.
    ModRxTx::PutValueBytes(29, std::array<uint8_t, 4>{1, 2, 3, 4});
    EXPECT_EQ(ModRxTx::ValueBytes[29], 1);
    EXPECT_EQ(ModRxTx::ValueBytes[30], 2);
    // A negative start drops the whole block; the second 9 does not slide into byte 0.
    ModRxTx::PutValueBytes(-1, std::array<uint8_t, 2>{9, 9});
    ModRxTx::PutValueBytes(31, std::array<uint8_t, 2>{9, 9});
    EXPECT_EQ(ModRxTx::ValueBytes[0], 0);

    const std::vector<uint8_t> tooLong(ModRxTx::TxDataBuffer.size() + 10, 7);
    ModRxTx::PutTxData(tooLong);
    EXPECT_EQ(ModRxTx::TxDataBuffer.back(), 7);
}

TEST(TextHelpers, FixedFieldsAndFormatting)
{
    EXPECT_EQ(ModCommon::StringToBytes("AB", 4), QByteArray("AB  "));
    EXPECT_EQ(ModCommon::StringToBytes("ABCDEF", 4), QByteArray("ABCD"));
    EXPECT_EQ(ModCommon::TwoDigits(7), "07");
    EXPECT_EQ(ModCommon::TwoDigits(12), "12");
    EXPECT_EQ(ModCommon::HexByte(10), "0A");
    EXPECT_EQ(ModCommon::HexByte(171), "AB");
    EXPECT_DOUBLE_EQ(ModCommon::Log10(1000), 3);
    // Zero and negative input give this small fixed value instead of minus infinity or NaN.
    EXPECT_DOUBLE_EQ(ModCommon::Log10(0), 1e-9);
    EXPECT_DOUBLE_EQ(ModCommon::Log10(-5), 1e-9);
}

TEST(NumberHelpers, PeakIndexAndFirLength)
{
    const std::vector<double> a = {0, 3, -3, 1}, b = {0, 2, -3}, zeros = {0, 0}, empty;
    // The peak goes by magnitude and the first of equals wins: 3 at index 1 beats -3 at index 2.
    // An empty list also gives 0, so callers cannot tell it from a peak at the front.
    EXPECT_EQ(ModCommon::PeakIndex(a), 1);
    EXPECT_EQ(ModCommon::PeakIndex(b), 2);
    EXPECT_EQ(ModCommon::PeakIndex(zeros), 0);
    EXPECT_EQ(ModCommon::PeakIndex(empty), 0);

    EXPECT_EQ(ModCommon::FirTapsIndex(1, 0), 0);
    EXPECT_EQ(ModCommon::FirTapsIndex(1, 32), 1);
    EXPECT_EQ(ModCommon::FirTapsIndex(2, 0), 8);
    EXPECT_EQ(ModCommon::FirTapsIndex(1, 33), 8);
    EXPECT_EQ(ModCommon::FirTapsIndex(0, 200), 8);
}

} // namespace
