// A group record goes to the session and project files whole and comes back as it was (only the
// window state is dropped); a record from a file whose fields are out of their codes is brought
// back within them before anything indexes with it, and one whose name length runs away is refused.
#include "control/device/GroupRecordIO.h"
#include "control/groups/ModGroup.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Writes group records into a byte array, reads them back and checks what survives. Stored and
// ReadBack wrap GroupRecordIO, and Sample supplies a valid record with values unlike the blank
// ones, which the tests then spoil, shorten or load into the group table. Reading both repairs
// fields and can refuse a record, so the tests check the return value before the contents. The
// last tests leave the file format: one blanks the group table, the other checks the arithmetic
// between devices, inputs and channel slots.
QByteArray Stored(const GroupRecord& r)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    GroupRecordIO::Write(out, r);
    return bytes;
}

bool ReadBack(const QByteArray& bytes, GroupRecord& r)
{
    QDataStream in(bytes);
    return GroupRecordIO::Read(in, r);
}

GroupRecord Sample()
{
    GroupRecord r;
    r.Reset();
    r.Name = QStringLiteral("Fills Üp");
    r.Used = -1;
    r.EditorOpen = -1;
    r.WindowHandle = 1004;
    r.Mute = 2;
    r.EqBypass = 1;
    r.FilterType[3] = 13;
    // Gain code 40 with the bypass bit 128 on top; both have to survive in one value.
    r.FilterGain[3] = 40 | 128;
    r.Gain = 141;
    r.DelayMsHigh = 1;
    r.DelayMsLow = 2;
    r.DelaySamples = 3;
    r.Row.fill(GroupRecord::NotListed);
    // Slots 9, 40 and 255 are the members; 255 is the last slot, so the far end of the arrays is
    // covered.
    for (int s : {9, 40, 255}) {
        r.Member[size_t(s)] = -1;
        r.FilterBandMap[2][size_t(s)] = 11;
    }
    // The list order 40, 255, 9 differs from the slot order, so a reader that simply renumbered
    // the members would be noticed.
    r.Row[40] = 0;
    r.Row[255] = 1;
    r.Row[9] = 2;
    r.PeqCount = 3;
    r.SyncFlag[40] = -1;
    r.MeterTap = 1;
    return r;
}

TEST(GroupRecordFile, ARecordComesBackWholeWithoutItsWindows)
{
    const GroupRecord r = Sample();
    const QByteArray bytes = Stored(r);
    // Two length bytes and eight name bytes: the name has eight characters, and the one outside
    // ASCII takes a single byte too.
    ASSERT_EQ(bytes.size(), 2 + 8 + GroupRecordIO::BytesAfterName);
    GroupRecord back;
    ASSERT_TRUE(ReadBack(bytes, back));
    EXPECT_EQ(back.Name, r.Name);
    // The window state is not restored: the editor comes back closed and the handle as 255,
    // although the sample had -1 and 1004.
    EXPECT_EQ(back.EditorOpen, 0);
    EXPECT_EQ(back.WindowHandle, 255);
    EXPECT_EQ(back.Mute, 2);
    EXPECT_EQ(back.FilterGain, r.FilterGain);
    EXPECT_EQ(back.FilterType, r.FilterType);
    EXPECT_EQ(back.Member, r.Member);
    EXPECT_EQ(back.Row, r.Row);
    EXPECT_EQ(back.FilterBandMap, r.FilterBandMap);
    EXPECT_EQ(back.SyncFlag, r.SyncFlag);
    EXPECT_EQ(back.MeterTap, 1);
    EXPECT_EQ(back.DelaySteps(), r.DelaySteps());
    // Length and name fill the first 10 bytes. The window state lies in the 12 after them and
    // differs by design, so the comparison starts at byte 22.
    EXPECT_EQ(Stored(back).mid(22), bytes.mid(22)) << "all but the window state";
}

TEST(GroupRecordFile, FieldsOutOfTheirCodesAreBroughtBackWithin)
{
    // spoil damages one aspect of a valid record before it is written, and fixed tells whether the
    // record read back was repaired.
    struct Case {
        const char* name;
        std::function<void(GroupRecord&)> spoil;
        std::function<bool(const GroupRecord&)> fixed;
    };
    // Two kinds of repair are expected. Quantities move to the nearest limit, such as a count of
    // 40 to 12 or a frequency of 0 to 20. Codes outside their table fall back to a neutral value:
    // filter type 0, Q 16, filter gain 30, group gain 131. The gain repair keeps the bypass bit,
    // and a band outside 0 to 11 becomes 255, which BandOf reports as -1.
    const std::vector<Case> cases = {
        {"filter count 40", [](GroupRecord& r) { r.PeqCount = 40; }, [](const GroupRecord& r) { return r.PeqCount == 12; }},
        {"filter count -3", [](GroupRecord& r) { r.PeqCount = -3; }, [](const GroupRecord& r) { return r.PeqCount == 0; }},
        {"band 12", [](GroupRecord& r) { r.FilterBandMap[0][9] = 12; }, [](const GroupRecord& r) { return r.FilterBandMap[0][9] == 255; }},
        {"band -1", [](GroupRecord& r) { r.FilterBandMap[5][40] = -1; }, [](const GroupRecord& r) { return r.BandOf(40, 5) == -1 && r.FilterBandMap[5][40] == 255; }},
        {"meter tap 7", [](GroupRecord& r) { r.MeterTap = 7; }, [](const GroupRecord& r) { return r.MeterTap == 2; }},
        {"mute 9", [](GroupRecord& r) { r.Mute = 9; }, [](const GroupRecord& r) { return r.Mute == 0; }},
        {"EQ bypass 5", [](GroupRecord& r) { r.EqBypass = 5; }, [](const GroupRecord& r) { return r.EqBypass == 0; }},
        {"filter type 30", [](GroupRecord& r) { r.FilterType[1] = 30; }, [](const GroupRecord& r) { return r.FilterType[1] == 0; }},
        {"Q code 120", [](GroupRecord& r) { r.FilterQ[1] = 120; }, [](const GroupRecord& r) { return r.FilterQ[1] == 16; }},
        {"gain code 100, bypassed", [](GroupRecord& r) { r.FilterGain[1] = 100 | 128; },
         [](const GroupRecord& r) { return r.FilterGain[1] == (30 | 128); }},
        {"frequency 0", [](GroupRecord& r) { r.FilterFreqHigh[1] = r.FilterFreqLow[1] = 0; },
         [](const GroupRecord& r) { return r.FilterFreqHigh[1] * 256 + r.FilterFreqLow[1] == 20; }},
        {"delay remainder 120", [](GroupRecord& r) { r.DelaySamples = 120; }, [](const GroupRecord& r) { return r.DelaySamples <= 95; }},
        {"delay 500 ms", [](GroupRecord& r) { r.DelayMsHigh = 1; r.DelayMsLow = 244; },
         [](const GroupRecord& r) { return r.DelaySteps() == ModGroup::MaxTotalDelay; }},
        {"group gain 250", [](GroupRecord& r) { r.Gain = 250; }, [](const GroupRecord& r) { return r.Gain == 131; }},
        {"rows repeated and out of range",
         [](GroupRecord& r) {
             // Slots 9 and 40 both claim row 0, and 700 is out of range. The rows are numbered
             // afresh without gaps: the lower slot wins the tie, so 9 gets 0 and 40 gets 1, and
             // slot 255 follows with 2.
             r.Row[9] = 0;
             r.Row[40] = 0;
             r.Row[255] = 700;
             r.Row[3] = 4;   // not a member
         },
         [](const GroupRecord& r) {
             return r.Row[9] == 0 && r.Row[40] == 1 && r.Row[255] == 2 && r.Row[3] == GroupRecord::NotListed;
         }},
        {"member flag 1", [](GroupRecord& r) { r.Member[9] = 1; }, [](const GroupRecord& r) { return r.Member[9] == -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupRecord r = Sample();
        c.spoil(r);
        GroupRecord back;
        // The repair happens during reading: Write has to let the spoiled value through, and Read
        // still succeeds.
        ASSERT_TRUE(ReadBack(Stored(r), back));
        EXPECT_TRUE(c.fixed(back));
        // 0 means there was nothing to correct. A second pass that still found something would
        // mean that one repair had broken another rule.
        EXPECT_EQ(GroupRecordIO::Validate(back), 0) << "a checked record stays as it is";
    }
}

TEST(GroupRecordFile, ARunawayNameLengthOrAShortRecordIsRefused)
{
    QByteArray bytes = Stored(Sample());
    GroupRecord back;
    // A marker to show that a refused read leaves the caller's record as it was.
    back.Name = QStringLiteral("untouched");
    // A single missing byte at the end is enough for a refusal; a partly filled record is not
    // accepted.
    EXPECT_FALSE(ReadBack(bytes.left(bytes.size() - 1), back));
    // The length is stored low byte first, so 0x00 followed by 0x40 reads as 0x4000, far more than
    // the bytes that follow.
    bytes[0] = char(0x00);
    bytes[1] = char(0x40);   // 16384 name bytes
    EXPECT_FALSE(ReadBack(bytes, back));
    EXPECT_EQ(back.Name, QStringLiteral("untouched"));
}

TEST(GroupTable, InitGroupsBlanksEveryRecordAndKeepsTheMemberLock)
{
    // The sample differs from a blank record in its used flag, filter count and meter tap, so the
    // checks below fail if the blanking is skipped.
    ModGroup::Groups[4] = Sample();
    ModGroup::HoldMember(7, true);
    ModGroup::InitGroups();
    const GroupRecord& r = ModGroup::Groups[4];
    EXPECT_EQ(r.Used, 0);
    EXPECT_EQ(r.PeqCount, 0);
    EXPECT_EQ(r.MeterTap, 2);
    EXPECT_EQ(r.Row[17], 255);
    EXPECT_EQ(r.FilterBandMap[11][200], 255);
    EXPECT_EQ(r.FilterFreqHigh[11] * 256 + r.FilterFreqLow[11], 4000);
    EXPECT_EQ(r.FilterQ[0], 16);
    EXPECT_EQ(r.FilterGain[0], 30);
    // The lock belongs to the channel slot and not to a group record, so it outlives the blanking.
    EXPECT_EQ(ModGroup::GroupMemberLock[7], -1);
}

} // namespace

namespace {

// The one rule between an amplifier's inputs and the groups' channel slots, both ways: devices 1
// to 32, eight inputs each, fill the 256 slots in order; slot 0 and the slots past the list
// belong to no device.
TEST(GroupSlots, EachInputOfTheListedDevicesHasOneSlotAndBack)
{
    // Counts the slots independently of the formula, so a gap or a duplicate shows at once. Device
    // 2 input 0 must be 8, and device 32 input 7 must be 255.
    int next = 0;
    for (int16_t device = 1; device <= 32; ++device) {
        EXPECT_TRUE(GroupRecord::HasChannelSlots(device));
        for (int input = 0; input < GroupRecord::InputsPerDevice; ++input) {
            const int slot = GroupRecord::ChannelSlot(device, input);
            EXPECT_EQ(slot, next++);
            EXPECT_EQ(GroupRecord::DeviceOfSlot(slot), device);
            EXPECT_EQ(GroupRecord::InputOfSlot(slot), input);
        }
    }
    EXPECT_EQ(next, GroupRecord::ChannelSlots);
    // Devices count from 1 but slots from 0: device 0 would land at -8 and device 33 at 256, both
    // outside the arrays, so callers need this check before they index.
    EXPECT_FALSE(GroupRecord::HasChannelSlots(0));
    EXPECT_FALSE(GroupRecord::HasChannelSlots(33));
}

} // namespace
