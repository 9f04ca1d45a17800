// An emulated amplifier at rest reports what an idle one does: no gain reduction on any
// compressor or limiter (the channel window draws these as reduction bars).
#include "amp/DeviceStatusReply.h"
#include "tools/emulator/AmpState.h"

#include <gtest/gtest.h>

TEST(IdleStatus, CompressorsAndLimitersReduceNothing)
{
    namespace R = DeviceStatusReply;
    const Emulator::AmpState amp;
    for (int c = 0; c < 8; ++c)
        for (int at : {R::InputCompressorState(c), R::OutputCompressorState(c), R::OutputLimiterState(c)}) {
            EXPECT_EQ(R::Reduction(amp.status[size_t(at)]), 0.0) << at;
            EXPECT_FALSE(R::StateActive(amp.status[size_t(at)])) << at;
        }
}
