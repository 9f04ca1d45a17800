/*
 * Checks the mapping between bytes and Unicode characters in both directions: all 256 byte values
 * survive a round trip, and characters outside the page encode as '?'.
 */
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, EveryByteRoundTripsAndOutsidersBecomeQuestionMarks)
{
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(Cp1252::ToByte(Cp1252::FromByte(uint8_t(b))), b) << b;
    EXPECT_EQ(Cp1252::ToByte(QChar(0x85)), '?');   // a C1 code the code page puts elsewhere
    EXPECT_EQ(Cp1252::Encode(QString::fromUtf8("€ é Ÿ \u4e2d")), QByteArray("\x80 \xE9 \x9F ?"));
    EXPECT_EQ(Cp1252::Decode(QByteArray("\x80\x99")), QString::fromUtf8("€™"));
}

} // namespace
