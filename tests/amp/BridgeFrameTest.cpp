/*
 * Pins the byte form of FIR payloads and command frames. A tap is a signed big-endian three-byte
 * word, divided by 2097152 (2^21) on decoding; 512 taps encode to 1536 bytes. A reply is the
 * request's six-byte header with its last byte replaced by the status.
 */
#include "amp/BridgeFrame.h"

#include <gtest/gtest.h>

namespace {

TEST(BridgeFrameTest, FirPayloadDecodesSignedWordsAndZeroFillsMissingTaps)
{
    QByteArray payload;
    payload.append("\x80\x00\x00", 3);     // -4.0
    payload.append("\x7F\xFF\xFF", 3);     // just below +4.0
    payload.append("\xE0\x00\x00", 3);     // -1.0
    payload.append("\xFF\xFF\xFF", 3);     // -2^-21
    payload.append("\x20\x00", 2);         // a tap cut short: its missing byte is zero
    const auto taps = BridgeFrame::DecodeFirTaps(payload);
    EXPECT_EQ(taps[0], -4.0);
    EXPECT_EQ(taps[1], 8388607.0 / 2097152.0);
    EXPECT_EQ(taps[2], -1.0);
    EXPECT_EQ(taps[3], -1.0 / 2097152.0);
    // The bytes 0x20 0x00 with a zero added are 0x200000 = 2097152, which over 2^21 is 1.0.
    EXPECT_EQ(taps[4], 1.0);
    EXPECT_EQ(taps[5], 0.0);
    EXPECT_EQ(taps[511], 0.0);

    // bytes beyond 512 taps are ignored; encoding gives the words back
    QByteArray full = BridgeFrame::EncodeFirTaps(taps);
    ASSERT_EQ(full.size(), 1536);
    // The comparison stops after the four whole taps: the fifth had two bytes in the payload and
    // comes back as three.
    EXPECT_EQ(full.left(12), payload.left(12));
    full.append("\x10\x00\x00", 3);
    EXPECT_EQ(BridgeFrame::DecodeFirTaps(full), taps);
}

TEST(BridgeFrameTest, ReplyRepeatsTheHeaderWithItsStatus)
{
    const QByteArray request = BridgeFrame::Build(7, BridgeCommand::PeqBands, 10, 0, QByteArray(10, 'x'));
    EXPECT_EQ(request.size(), 16);
    EXPECT_EQ(request.left(6), QByteArray("\x07\x60\x21\x00\x0A\x00", 6));
    EXPECT_EQ(BridgeFrame::Reply(request, 1), QByteArray("\x07\x60\x21\x00\x0A\x01", 6));
    EXPECT_EQ(BridgeFrame::Word(request, 3), 10);
}

} // namespace
