#include "amp/ChannelCaps.h"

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
