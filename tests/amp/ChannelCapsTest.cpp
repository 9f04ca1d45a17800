#include "amp/ChannelCaps.h"

#include <array>
#include <gtest/gtest.h>

TEST(ChannelCapsTest, InputsTakeBothStagesOutputsByTheirMode)
{
    struct Case {
        int channel;
        uint8_t mode;
        int bands, taps, correction;
    };
    const Case cases[] = {
        {0, 9, 12, 512, 2},   {7, 0, 12, 512, 2},          // inputs: the mode byte does not count
        {8, 0, 8, 0, 1},      {15, 2, 8, 0, 1},            // designed crossover: IIR only
        {9, 1, 8, 512, 2},                                 // the output runs a FIR
        {10, 3, 0, 0, 0},     {12, 255, 0, 0, 0},
        {-1, 1, 0, 0, 0},     {16, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const ChannelCaps caps = ChannelCaps::For(c.channel, c.mode);
        EXPECT_EQ(caps.peqBands, c.bands) << c.channel << "/" << int(c.mode);
        EXPECT_EQ(caps.firTaps, c.taps) << c.channel << "/" << int(c.mode);
        EXPECT_EQ(caps.correction, c.correction) << c.channel << "/" << int(c.mode);
    }
}

TEST(ChannelCapsTest, OutputModeByteIsTheOutputsOwn)
{
    std::array<uint8_t, 2304> image{};
    for (int o = 0; o < 8; ++o)
        image[size_t(1636 + o)] = uint8_t(10 + o);
    EXPECT_EQ(ChannelCaps::OutputModeByte(image, 8), 10);
    EXPECT_EQ(ChannelCaps::OutputModeByte(image, 15), 17);
    // an input, a channel past the outputs, an image too short to hold the byte
    EXPECT_EQ(ChannelCaps::OutputModeByte(image, 7), 0);
    EXPECT_EQ(ChannelCaps::OutputModeByte(image, 16), 0);
    EXPECT_EQ(ChannelCaps::OutputModeByte(std::span(image).first(1637), 9), 0);
}
