/*
 * Fixes the stored form of a connection record, little-endian and without padding, by comparing a
 * written record with bytes set down by hand, reading it back, and reading it again from copies
 * cut short.
 */
#include "amp/DeviceConnRecordIO.h"
#include "support/ByteList.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

TEST(DeviceConnRecordIOTest, StoredFormIsMembersInOrderWithTextsAsLengthAndBytes)
{
    DeviceConnRecord r;
    r.OnLine = -1;
    r.EditorOpen = 0;
    r.SlotIndex = 3;
    r.IpAddress = "10.0.0.7";
    r.LinkKind = 2;
    r.Model = 37;
    r.Listed = -1;
    // The ü is two bytes in UTF-8 but is stored as the single byte 0xFC, so the length written is
    // 5.
    r.DeviceName = QString::fromUtf8("Bühne");
    r.UniqueId = "";
    r.Standby = 1;
    r.ModelFlagB = 0;
    r.ModelFlagA = 1;
    r.GridSlot = 12;
    r.MeterSlot = 255;
    r.DeviceWindowHandle = 0x01020304;
    r.EditorWindowHandle = 255;

    QByteArray stored;
    {
        QDataStream out(&stored, QIODevice::WriteOnly);
        DeviceConnRecordIO::Write(out, r);
    }
    const QByteArray expected = Bytes({0xFF, 0xFF, 0, 0, 3, 0, 8, 0}) + "10.0.0.7" + Bytes({2, 0, 37, 0, 0xFF, 0xFF, 5, 0})
                                + Bytes({'B', 0xFC, 'h', 'n', 'e'}) + Bytes({0, 0})
                                + Bytes({1, 0, 1, 12, 0, 255, 0, 4, 3, 2, 1, 255, 0, 0, 0});
    EXPECT_EQ(stored, expected);
    // The 33 are nine two-byte values (three of them text lengths), three single bytes, two
    // two-byte slots and two four-byte handles.
    EXPECT_EQ(stored.size(), 33 + 8 + 5);

    DeviceConnRecord back;
    QDataStream in(stored);
    ASSERT_TRUE(DeviceConnRecordIO::Read(in, back));
    EXPECT_EQ(back.DeviceName, r.DeviceName);
    EXPECT_EQ(back.IpAddress, r.IpAddress);
    EXPECT_EQ(back.DeviceWindowHandle, r.DeviceWindowHandle);
    EXPECT_EQ(back.GridSlot, 12);

    // The cuts fall inside SlotIndex, inside the address text and inside the last handle. A failed
    // Read must leave the caller's SlotIndex alone, even with 45 of 46 bytes present.
    for (int cut : {5, 10, int(stored.size()) - 1}) {
        DeviceConnRecord untouched;
        untouched.SlotIndex = 99;
        QDataStream shortIn(stored.left(cut));
        EXPECT_FALSE(DeviceConnRecordIO::Read(shortIn, untouched)) << cut;
        EXPECT_EQ(untouched.SlotIndex, 99);
    }
}

} // namespace
