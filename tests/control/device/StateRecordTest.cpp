// The per-slot state record: factory contents of a new slot, FIR tap words and the stored form.
#include "amp/FirTapWord.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"

#include <QBuffer>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(StateRecord, NewSlotGetsFactoryContents)
{
    constexpr int16_t slot = 7;
    ModVar::DeviceConn[slot].Model = 32;
    ModVar::FirmwareVersionText[slot] = "9.9";
    ModVar::DeviceStates[slot].Tap(3, 10) = 1234;
    ModVar::DeviceStates[slot].AdminLoggedIn = 1;
    ModVar::ViewSelections[slot][143] = 5;
    // A pass-through decimation path: the least the FIR response needs of the start-up's data.
    ModGraph::DecIntTaps = {1.0};
    ModGraph::DecIntResponse.assign(32770, 0.0);
    for (size_t k = 0; k < ModGraph::DecIntResponse.size(); k += 2)
        ModGraph::DecIntResponse[k] = 1.0;   // (real, imaginary) pairs: a flat response
    ModVar::InitDeviceDefaults(slot);
    // Every channel's FIR response recomputed from its unity taps: flat at 0 dB.
    size_t recomputed = 0;
    for (const Curve& curve : ResponseCurves::FirMagnitude[slot])
        recomputed += curve.Allocated() && std::fabs(curve[100]) < 0.01f ? 1 : 0;

    const DeviceStateRecord& state = ModVar::DeviceStates[slot];
    for (const QString& name : state.StoredProgramNames)
        EXPECT_EQ(name, "FACTORY PRESET");
    for (int c = 0; c < 16; ++c)
        for (int t = 0; t < 512; ++t)
            ASSERT_EQ(state.Tap(c, t), t == 0 ? (1 << 21) : 0) << c << " " << t;
    EXPECT_EQ(recomputed, 16u);
    EXPECT_EQ(ModVar::FirmwareVersionText[slot], "9.9");
    EXPECT_EQ(state.AdminLoggedIn, 1);   // the window-side fields are not touched
    EXPECT_EQ(ModVar::ViewSelections[slot][143], 0);
    EXPECT_EQ(ModDevice::InputCounts[slot], 2);
    EXPECT_EQ(ModVar::DeviceConn[slot].ModelFlagB, 1);
    EXPECT_EQ(ModVar::InfoImages[slot][3], 'Q');
    EXPECT_EQ(ModVar::ParamImages[slot][0], 'F');
}

TEST(StateRecord, FirTapWords)
{
    struct Case {
        uint8_t bytes[3];
        int32_t stored;
        double value;
    };
    const Case cases[] = {
        {{0x20, 0x00, 0x00}, 1 << 21, 1.0},
        {{0xE0, 0x00, 0x00}, 0xE00000, -1.0},
        {{0xFF, 0xFF, 0xFF}, 0xFFFFFF, -1.0 / (1 << 21)},
        {{0x7F, 0xFF, 0xFF}, 0x7FFFFF, double(0x7FFFFF) / (1 << 21)},
        {{0x80, 0x00, 0x00}, 0x800000, -4.0},
        {{0x00, 0x00, 0x00}, 0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirTapWord::FromBytes(c.bytes), c.stored);
        EXPECT_DOUBLE_EQ(FirTapWord::ToValue(c.stored), c.value);
        uint8_t back[3];
        FirTapWord::ToBytes(c.stored, back);
        EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(c.bytes, c.bytes + 3));
    }
    // A signed tap and its 24-bit pattern are the same tap on the wire and in value.
    uint8_t a[3], b[3];
    FirTapWord::ToBytes(-1, a);
    FirTapWord::ToBytes(0xFFFFFF, b);
    EXPECT_EQ(std::vector<uint8_t>(a, a + 3), std::vector<uint8_t>(b, b + 3));
    EXPECT_EQ(FirTapWord::Signed(-5), FirTapWord::Signed(0xFFFFFB));
    EXPECT_EQ(FirTapWord::FromValue(-1.0), -(1 << 21));
    EXPECT_EQ(FirTapWord::FromValue(100.0), 0x7FFFFF);
}

TEST(StateRecord, StoredFormRoundTripsAndRefusesATruncatedRecord)
{
    DeviceStateRecord r;
    r.InputLinkState[1] = 2;
    r.PeqCursorShown[15] = -1;
    r.Reserved2[23] = 77;
    r.DelayUnit = 1;
    r.StoredProgramNames[0] = "SHOW \u00e9    "; // é is one byte in the file
    r.StoredProgramNames[49] = "";
    r.StoredProgramFlags[49] = 3;
    r.FirNames[15] = "FLAT";
    r.ChannelLabels[0] = "InA";
    r.Tap(15, 511) = 0xFFFFFF;
    r.Tap(0, 0) = -7;

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        DeviceStateRecordIO::Write(out, r);
    }
    // 63 16-bit values, then StoredProgramNames directly; taps last, channel fastest.
    EXPECT_EQ(uint8_t(bytes[2]), 2);
    EXPECT_EQ(uint8_t(bytes[126]), 10);
    EXPECT_EQ(uint8_t(bytes[128 + 5]), 0xE9);
    EXPECT_EQ(bytes.right(4), QByteArray("\xFF\xFF\xFF\x00", 4));

    DeviceStateRecord back;
    {
        QDataStream in(bytes);
        ASSERT_TRUE(DeviceStateRecordIO::Read(in, back));
        EXPECT_TRUE(in.atEnd());
    }
    EXPECT_EQ(back.StoredProgramNames[0], r.StoredProgramNames[0]);
    EXPECT_EQ(back.Reserved2[23], 77);
    EXPECT_EQ(back.StoredProgramFlags, r.StoredProgramFlags);
    EXPECT_EQ(back.ChannelLabels, r.ChannelLabels);
    EXPECT_EQ(back.FirTaps, r.FirTaps);

    DeviceStateRecord untouched;
    untouched.DelayUnit = 9;
    QDataStream shortIn(bytes.left(bytes.size() - 1));
    EXPECT_FALSE(DeviceStateRecordIO::Read(shortIn, untouched));
    EXPECT_EQ(untouched.DelayUnit, 9);

    QByteArray badLength = bytes;
    badLength[126] = char(0xFF);
    badLength[127] = char(0xFF);   // a text length of -1
    QDataStream badIn(badLength);
    EXPECT_FALSE(DeviceStateRecordIO::Read(badIn, untouched));
}

} // namespace
