/*
 * Packs the state of one amplifier and channel into snapshot bytes and checks them from two sides:
 * read field by field from a plain data stream, which pins offsets and byte order, and through the
 * decoder, which must give the same state back. The source is the shared device tables, so the
 * first test resets its device's records and images before the capture. The second test checks
 * which device and channel numbers are taken.
 */
#include "amp/AeqSnapshot.h"
#include "amp/FirTapWord.h"
#include "control/app/ModInterproc.h"
#include "control/device/ModVar.h"
#include "platform/BlockCodec.h"

#include <QDataStream>
#include <gtest/gtest.h>

namespace {

TEST(AeqSnapshotTest, FixedLayoutRoundTripsAndCarriesTheDevicesBlocks)
{
    const int16_t device = 5;
    DeviceConnRecord& conn = ModVar::DeviceConn[device];
    conn = DeviceConnRecord{};
    conn.IpAddress = "";                       // an empty text is a zero length and no bytes
    conn.DeviceName = "Hall";
    ModVar::InfoImages[device].fill(0);
    ModVar::ParamImages[device].fill(0);
    ModVar::InfoImages[device][3] = 'H';
    ModVar::ParamImages[device][1636] = 1;
    DeviceStateRecord& state = ModVar::DeviceStates[device];
    state = DeviceStateRecord{};
    // A tap is a 24-bit two's complement word in which 1.0 is 2097152, so -1.0 becomes 16777216 -
    // 2097152 = 14680064, the value expected after decoding.
    state.Tap(2, 0) = FirTapWord::Pattern(FirTapWord::FromValue(-1.0));
    state.FirNames[2] = "Tunora IN";

    const auto snapshot = ModInterproc::CaptureAeqSnapshot(device, 2, 40123, 0);
    const QByteArray bytes = AeqSnapshot::Encode(*snapshot);

    // device, channel, id byte, port, window handle, then the connection record
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    int16_t d, ch, onLine, editorOpen, slotIndex, ipLength;
    uint8_t id;
    int32_t port, handle;
    in >> d >> ch >> id >> port >> handle >> onLine >> editorOpen >> slotIndex >> ipLength;
    EXPECT_EQ(d, 5);
    EXPECT_EQ(ch, 2);
    EXPECT_EQ(id, 0x60);
    EXPECT_EQ(port, 40123);
    EXPECT_EQ(ipLength, 0);

    AeqSnapshot back;
    QString error;
    ASSERT_TRUE(AeqSnapshot::Decode(bytes, back, &error)) << error.toStdString();
    EXPECT_EQ(back.Conn.DeviceName, "Hall");
    EXPECT_EQ(back.DeviceBuffer.size(), 4096);
    EXPECT_EQ(back.DeviceBuffer[3], 'H');                          // information block at 0
    EXPECT_EQ(back.DeviceBuffer.mid(2496), QByteArray(1600, '\0'));
    // Builds the expected block in the shared BlockBuffer from the same images the capture read;
    // in the snapshot it starts at 192.
    ModVar::EncodeParamBlock(device, 0);
    EXPECT_EQ(back.DeviceBuffer.mid(192, ModVar::ParamBlockSize),
              QByteArray(reinterpret_cast<const char*>(ModVar::BlockBuffer.data()), ModVar::ParamBlockSize));
    EXPECT_EQ(back.State.Tap(2, 0), 14680064);                       // -1.0 as the unsigned word
    EXPECT_EQ(back.State.FirNames[2], "Tunora IN");
    EXPECT_EQ(back.Language, 0);

    // the packed length field is the upper index; 4095 follows whatever the codec made
    const int packedField = 2 + 2 + 1 + 4 + 4 + 33 + 4;             // "Hall" is the only text
    // The sum above is 50, so the two upper indexes lie at 50 and 52 and the packed bytes start at
    // 54. An upper index is the length minus one: 4096 bytes give 4095, hence the packedUpper + 1
    // below.
    QDataStream header(bytes.mid(packedField));
    header.setByteOrder(QDataStream::LittleEndian);
    int16_t packedUpper, unpackedUpper;
    header >> packedUpper >> unpackedUpper;
    EXPECT_EQ(unpackedUpper, 4095);
    QByteArray plain;
    EXPECT_EQ(BlockCodec::Decode(bytes.mid(packedField + 4, packedUpper + 1), plain), 0);

    // a file cut anywhere is refused whole
    for (int cut : {3, packedField + 10, int(bytes.size()) - 1})
        EXPECT_FALSE(AeqSnapshot::Decode(bytes.left(cut), back)) << cut;
}

TEST(AeqSnapshotTest, ADeviceOrChannelTheTablesDoNotHaveIsRefused)
{
    // Both ends of each range are tried: devices 0 to 32 and channels 0 to 15 are taken, and the
    // numbers just outside are refused.
    struct Case {
        int16_t device, channel;
        bool taken;
    };
    for (const Case& c : {Case{0, 0, true}, Case{32, 15, true}, Case{-1, 0, false}, Case{33, 0, false},
                          Case{1, -1, false}, Case{1, 16, false}, Case{300, 2, false}}) {
        AeqSnapshot snapshot;
        snapshot.Device = c.device;
        snapshot.Channel = c.channel;
        AeqSnapshot back;
        EXPECT_EQ(AeqSnapshot::Decode(AeqSnapshot::Encode(snapshot), back), c.taken) << c.device << " " << c.channel;
    }
}

} // namespace
