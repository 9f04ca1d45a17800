// The PEQ gain slider's positions against the band's gain codes and decibels.
#include "platform/controls/PeqGainSlider.h"

#include <gtest/gtest.h>

namespace {

// Checks the slider's mappings both ways at the ends and around the middle. Position and code add
// up to 61, and the gain is (code - 30) / 2: position 2 gives code 59 and 14.5 dB. Half-decibel
// steps are exact in binary, so plain equality holds.
TEST(PeqGainSlider, PositionsRunOppositeToTheGainCodes)
{
    const struct {
        int position, code;
        double db;
    } rows[] = {{1, 60, 15}, {2, 59, 14.5}, {30, 31, 0.5}, {31, 30, 0}, {32, 29, -0.5}, {60, 1, -14.5}, {61, 0, -15}};
    for (const auto& r : rows) {
        EXPECT_EQ(PeqGainSlider::CodeAt(r.position), r.code) << r.position;
        EXPECT_EQ(PeqGainSlider::PositionOf(r.code), r.position) << r.code;
        EXPECT_EQ(PeqGainSlider::GainAt(r.position), r.db) << r.position;
        EXPECT_EQ(PeqGainSlider::PositionOfGain(r.db), r.position) << r.db;
    }
}

} // namespace
