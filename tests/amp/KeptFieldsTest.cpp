// Golden byte numbers of what a restore, a clone, a connect and a recall keep, written out by
// hand from the block descriptions: the sets name fields, so a layout fix moves them, and these
// literals say where they must land.
#include "amp/KeptFields.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <vector>

namespace {

// Both ends of a pair count: {25, 37} gives 13 byte numbers, and a single byte is written {57,
// 57}.
std::set<int> ByteRanges(std::initializer_list<std::pair<int, int>> ranges)
{
    std::set<int> bytes;
    for (const auto& [first, last] : ranges)
        for (int b = first; b <= last; ++b)
            bytes.insert(b);
    return bytes;
}

// Finds the bytes a field set covers by their effect: the source is all 0xA5 and the target all
// zero, so a 0xA5 in the target was put there by Copy.
std::set<int> CopiedBytes(std::span<const InfoField> fields)
{
    InfoBlock::Image from{}, to{};
    from.fill(0xA5);
    KeptFields::Copy(fields, from.data(), to.data());
    std::set<int> bytes;
    for (size_t b = 0; b < to.size(); ++b)
        if (to[b] == 0xA5)
            bytes.insert(int(b));
    return bytes;
}

TEST(KeptFields, InformationSetsAreTheGoldenBytes)
{
    namespace K = KeptFields;
    EXPECT_EQ(CopiedBytes(K::Network), ByteRanges({{25, 37}}));
    // Bytes 46 and 47 are not in this set; they form the lock set checked next.
    EXPECT_EQ(CopiedBytes(K::RestoreKeeps), ByteRanges({{0, 2}, {19, 44}, {48, 54}, {57, 57}, {61, 61}, {180, 187}}));
    EXPECT_EQ(CopiedBytes(K::RestoreKeepsLocks), ByteRanges({{46, 47}}));
    EXPECT_EQ(CopiedBytes(K::CloneKeeps), ByteRanges({{0, 2}, {19, 24}, {38, 38}, {61, 61}, {180, 187}}));
    EXPECT_EQ(CopiedBytes(K::RestoreClears), ByteRanges({{131, 147}}));
    EXPECT_EQ(CopiedBytes(K::ConnectMerges), ByteRanges({{3, 18}, {56, 60}, {62, 147}, {186, 187}}));
    EXPECT_EQ(CopiedBytes(K::ConnectMergesLocks), ByteRanges({{46, 47}, {54, 55}}));

    // The bytes at 130 and 148 show that Clear stops exactly at the edges of its range.
    InfoBlock::Image image{};
    image.fill(0xA5);
    K::Clear(K::RestoreClears, image.data());
    EXPECT_EQ(image[130], 0xA5);
    EXPECT_EQ(image[131], 0);
    EXPECT_EQ(image[147], 0);
    EXPECT_EQ(image[148], 0xA5);
}

// The recall mode is a mask, tried here one bit at a time, and each bit keeps its own bytes of the
// live image. Bit 3 keeps none, and the bytes of bit 6 leave out 1771, which belongs to bit 5.
TEST(KeptFields, TheRecallModeKeepsTheGoldenBytes)
{
    const struct {
        int bit;
        // The channel counts matter for bit 1: it keeps bytes 17 to 20 on a 4 by 4 device and 17
        // to 24 on an 8 by 8 one.
        int inputs;
        int outputs;
        std::set<int> bytes;   // parameter image bytes
    } cases[] = {
        {0, 8, 8, ByteRanges({{74, 74}})},
        {1, 4, 4, ByteRanges({{17, 20}})},
        {1, 8, 8, ByteRanges({{17, 24}})},
        {2, 8, 8, ByteRanges({{935, 935}})},
        {3, 8, 8, {}},
        {4, 8, 8, ByteRanges({{1762, 1765}})},
        {5, 8, 8, ByteRanges({{1771, 1771}})},
        {6, 2, 2, ByteRanges({{1767, 1770}, {1772, 1773}})},
        {7, 8, 8, ByteRanges({{1766, 1766}})},
    };
    for (const auto& c : cases) {
        // Only live is filled with 0xA5, so finding that value in load marks a byte kept from
        // live.
        ParamBlock::Image live{}, load{};
        live.fill(0xA5);
        KeptFields::KeepRecalled(uint8_t(1 << c.bit), live.data(), load.data(), c.inputs, c.outputs);
        std::set<int> kept;
        for (size_t b = 0; b < load.size(); ++b)
            if (load[b] == 0xA5)
                kept.insert(int(b));
        EXPECT_EQ(kept, c.bytes) << "bit " << c.bit;
    }
}

} // namespace
