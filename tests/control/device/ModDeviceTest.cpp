/*
 * Checks the per-slot device helpers: channel counts, freeing a slot, the name field, editor
 * pages, change flags and the calibration guards. Most tests write straight into the global tables
 * ModVar::DeviceConn and ModVar::InfoImages, call one helper and look at what it changed there. A
 * device name lives in both tables, as padded bytes in the image and as trimmed text in the
 * record, and several tests compare the two. Flags held as numbers use -1 for true.
 */
#include "control/device/ModDevice.h"
#include "control/strip/ModMonitor.h"
#include "control/device/ModVar.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

namespace {

class ModDeviceTest : public ::testing::Test {
protected:

    static QByteArray NameBytes(int slot)
    {
        // The name field takes bytes 3 to 18 of the image. The explicit length keeps trailing
        // spaces in the result, so the padding can be compared too.
        const auto& info = ModVar::InfoImages[size_t(slot)];
        return QByteArray(reinterpret_cast<const char*>(info.data()) + 3, 16);
    }
};

struct CountCase {
    int16_t model;
    int16_t count;
    // Expected from InputCountVar and OutputCountVar, which differ from the plain counts for model
    // 255 alone: 4 instead of 0.
    int16_t countVar;
};

TEST_F(ModDeviceTest, ChannelCountsFollowTheModelCode)
{
    // Rows 31 and 42 lie just outside the known codes 32 to 41 and give no channels.
    const CountCase cases[] = {
        {32, 2, 2}, {33, 4, 4}, {34, 4, 4}, {35, 8, 8}, {36, 4, 4}, {37, 4, 4}, {38, 2, 2},
        {39, 2, 2}, {40, 4, 4}, {41, 2, 2}, {255, 0, 4}, {0, 0, 0}, {31, 0, 0}, {42, 0, 0}, {-1, 0, 0},
    };
    for (const CountCase& c : cases) {
        ModVar::DeviceConn[5].Model = c.model;
        EXPECT_EQ(ModDevice::InputCount(5), c.count) << "model " << c.model;
        EXPECT_EQ(ModDevice::OutputCount(5), c.count) << "model " << c.model;
        EXPECT_EQ(ModDevice::InputCountVar(5), c.countVar) << "model " << c.model;
        EXPECT_EQ(ModDevice::OutputCountVar(5), c.countVar) << "model " << c.model;
    }
    // The loop leaves model -1 behind, so a model with channels has to be set before the counts
    // are stored.
    ModVar::DeviceConn[5].Model = 35;
    ModDevice::RefreshCounts(5);
    EXPECT_EQ(ModDevice::InputCounts[5], 8);
    EXPECT_EQ(ModDevice::OutputCounts[5], 8);
}

TEST_F(ModDeviceTest, ResetGivesTheFreeRecordAndLeavesTheImages)
{
    DeviceConnRecord& rec = ModVar::DeviceConn[7];
    // These values differ from those of a free record, so a field the reset forgets fails its
    // check below.
    rec = {-1, -1, 3, "10.0.0.5", 0, 35, -1, "Stage left", "0A0B0C0D0E0F", 0, 1, 0, 12, 4, 1234, 5678};
    ModVar::InfoImages[7][3] = 'X';
    ModDevice::EditorPage[7] = 4;

    ModDevice::ResetDeviceSlot(7);

    EXPECT_EQ(rec.OnLine, 0);
    EXPECT_EQ(rec.EditorOpen, 0);
    // The reset writes the slot's own number, not a fixed value.
    EXPECT_EQ(rec.SlotIndex, 7);
    EXPECT_TRUE(rec.IpAddress.isEmpty());
    EXPECT_EQ(rec.LinkKind, 2);
    // A free slot still has a valid model code, one that counts four channels in the table above.
    EXPECT_EQ(rec.Model, 37);
    EXPECT_EQ(rec.Listed, 0);
    EXPECT_TRUE(rec.DeviceName.isEmpty());
    EXPECT_TRUE(rec.UniqueId.isEmpty());
    EXPECT_EQ(rec.Standby, 1);
    EXPECT_EQ(rec.ModelFlagB, 0);
    EXPECT_EQ(rec.ModelFlagA, 1);
    EXPECT_EQ(rec.GridSlot, 255);
    EXPECT_EQ(rec.MeterSlot, 255);
    EXPECT_EQ(rec.DeviceWindowHandle, 255);
    EXPECT_EQ(rec.EditorWindowHandle, 255);
    EXPECT_EQ(ModDevice::EditorPage[7], 17);
    // The name is gone from the record, but the image bytes stay as they were.
    EXPECT_EQ(ModVar::InfoImages[7][3], 'X');
}

TEST_F(ModDeviceTest, ResetClosesTheMeterWindowOnlyWithTheLastListedSlot)
{
    // The meter window as its view shows it.
    struct SeenMeterWindow : ModMonitor::MeterView {
        int closed = 0;
        void CloseWindow() override { ++closed; }
        // Ties this object to ModMonitor::MeterWindow, so that the close call arrives here and is
        // counted.
        ViewRegistration<ModMonitor::MeterView> registration{ModMonitor::MeterWindow, this};
    } window;
    auto closed = [&window] { return window.closed; };
    // The outcome depends on how many slots are listed in the whole table, so no slot other than
    // these two may be listed here.
    ModVar::DeviceConn[3].Listed = -1;
    ModVar::DeviceConn[9].Listed = -1;
    // The window has to be open before the resets, or there would be nothing to close.
    ModMonitor::ShowMeterWindow();

    ModDevice::ResetDeviceSlot(3);
    EXPECT_EQ(closed(), 0);
    EXPECT_EQ(ModMonitor::MeterWindowOpen, -1);

    ModDevice::ResetDeviceSlot(9);
    EXPECT_EQ(closed(), 1);
    EXPECT_EQ(ModMonitor::MeterWindowOpen, 0);

    // Closed already: nothing more happens.
    ModDevice::ResetDeviceSlot(9);
    EXPECT_EQ(closed(), 1);
    EXPECT_EQ(ModMonitor::MeterWindowOpen, 0);
}

TEST_F(ModDeviceTest, NameOfSixteenCharactersFillsTheFieldExactly)
{
    // SetDeviceName trims the string it is given, so the name has to be a variable and not a
    // literal.
    QString name = "ABCDEFGHIJKLMNOP";
    ModDevice::SetDeviceName(2, name);
    EXPECT_EQ(NameBytes(2), QByteArray("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(ModDevice::DeviceName(2), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(ModVar::DeviceConn[2].DeviceName, "ABCDEFGHIJKLMNOP");
}

TEST_F(ModDeviceTest, SetDeviceNameStoresAsTypedAndTrimsTheRecord)
{
    // Byte 19 is the first one after the name field (3 + 16) and serves as a marker for writes
    // that run too far.
    ModVar::InfoImages[2][19] = 0x55;
    QString name = " Amp 1 ";
    ModDevice::SetDeviceName(2, name);
    // Only the image keeps the leading space; the caller's string, the record and the name read
    // back are all trimmed.
    EXPECT_EQ(NameBytes(2), QByteArray(" Amp 1          "));
    EXPECT_EQ(name, "Amp 1");
    EXPECT_EQ(ModVar::DeviceConn[2].DeviceName, "Amp 1");
    EXPECT_EQ(ModDevice::DeviceName(2), "Amp 1");

    // A longer name is cut at the field; the next byte is not touched.
    QString longName = "Front of house left";
    ModDevice::SetDeviceName(2, longName);
    EXPECT_EQ(NameBytes(2), QByteArray("Front of house l"));
    EXPECT_EQ(ModVar::InfoImages[2][19], 0x55);
    EXPECT_EQ(ModVar::DeviceConn[2].DeviceName, "Front of house l");
}

TEST_F(ModDeviceTest, NamesAreOneWindows1252BytePerCharacter)
{
    QString name = QString::fromUtf8("Bühne €1 \u4e2d");
    ModDevice::SetDeviceName(4, name);
    // One byte per character puts ü at index 1 and € at index 6. In UTF-8 they take two and three
    // bytes, which would shift all that follows.
    const QByteArray bytes = NameBytes(4);
    EXPECT_EQ(uint8_t(bytes[1]), 0xFC);   // ü
    EXPECT_EQ(uint8_t(bytes[6]), 0x80);   // €
    EXPECT_EQ(bytes[9], '?');             // not in the code page
    // The replacement is lossy: the character outside the code page comes back as a question mark.
    EXPECT_EQ(ModDevice::DeviceName(4), QString::fromUtf8("Bühne €1 ?"));
}

TEST_F(ModDeviceTest, AnnouncedNamesArePaddedInPlace)
{
    QString empty;
    ModDevice::StoreAnnouncedName(6, empty);
    // The caller's own string is filled up to 16 characters, while DeviceName drops the padding
    // again.
    EXPECT_EQ(empty, QString(16, ' '));
    EXPECT_EQ(NameBytes(6), QByteArray(16, ' '));
    EXPECT_EQ(ModDevice::DeviceName(6), "");

    QString amp = "AMP 1";
    ModDevice::StoreAnnouncedName(6, amp);
    EXPECT_EQ(amp, "AMP 1           ");
    EXPECT_EQ(ModDevice::DeviceName(6), "AMP 1");

    QString longer = "A name of twenty chr";
    ModDevice::StoreAnnouncedName(6, longer);
    // A string over 16 characters stays whole for the caller; only its copy in the image is cut.
    EXPECT_EQ(longer, "A name of twenty chr");
    EXPECT_EQ(NameBytes(6), QByteArray("A name of twenty"));
    EXPECT_EQ(ModVar::DeviceConn[6].DeviceName, "");   // the record is the caller's business
}

TEST_F(ModDeviceTest, AChannelPageAlsoBecomesTheEditorChannel)
{
    ModDevice::EditorShowsPage(3, 9);
    EXPECT_EQ(ModDevice::EditorPage[3], 9);
    EXPECT_EQ(ModDevice::EditorChannel[3], 9);
    // Page 16 is not a channel page, so the editor channel keeps the 9 from the call before.
    ModDevice::EditorShowsPage(3, 16);
    EXPECT_EQ(ModDevice::EditorPage[3], 16);
    EXPECT_EQ(ModDevice::EditorChannel[3], 9);
}

TEST_F(ModDeviceTest, EqualizerChangeTellsModeOrEnableAndRequestsAreTakenOnce)
{
    ModDevice::NoteAeqChange(true);
    EXPECT_EQ(ModDevice::AeqNotifyPending, -1);
    EXPECT_EQ(ModDevice::AeqModeChanged, -1);
    EXPECT_EQ(ModDevice::AeqEnableChanged, 0);
    // Each call sets both flags, so a second change before the first is handled replaces its kind.
    ModDevice::NoteAeqChange(false);
    EXPECT_EQ(ModDevice::AeqModeChanged, 0);
    EXPECT_EQ(ModDevice::AeqEnableChanged, -1);
    ModDevice::ClearAeqChange();
    EXPECT_EQ(ModDevice::AeqNotifyPending, 0);

    ModDevice::RequestFirmwareUpdate(2);
    EXPECT_TRUE(ModDevice::TakeFirmwareUpdateRequest(2));
    // Taking the request clears it, so one request cannot start two updates.
    EXPECT_FALSE(ModDevice::TakeFirmwareUpdateRequest(2));
}

TEST_F(ModDeviceTest, FolderOfPathDropsTheFileAndItsSeparator)
{
    // The file name's length plus one separator comes off the end: 16 characters less 8 and 1
    // leave the 7 of C:\Data. At the root the separator stays, and a path no longer than the file
    // name gives an empty folder.
    const std::pair<QStringList, QString> cases[] = {
        {{"C:\\Data\\Show.prj", "Show.prj"}, "C:\\Data"},
        {{"/home/user/shows/Show.prj", "Show.prj"}, "/home/user/shows"},
        {{"/Show.prj", "Show.prj"}, "/"},
        {{"Show.prj", "Show.prj"}, ""},
        {{"x", "Show.prj"}, ""},
    };
    for (const auto& [args, folder] : cases)
        EXPECT_EQ(ModDevice::FolderOfPath(args[0], args[1]), folder) << args[0].toStdString();
}

TEST_F(ModDeviceTest, CalibrationGuardAllShowsOneMessageForListedDevices)
{
    // Records message boxes instead of showing them, so it has to exist before the guard is
    // called.
    Dialogs::Scripted boxes;
    ModVar::InfoImages[4][172] = 1;     // in calibration mode but not listed: ignored
    EXPECT_EQ(ModDevice::MsgCalibrationModeAll(), 0);
    EXPECT_TRUE(boxes.shown.empty());

    ModVar::DeviceConn[4].Listed = -1;
    ModVar::DeviceConn[8].Listed = -1;
    // Both 1 and 3 in byte 172 count as calibration mode. Slots 4 and 8 now both qualify, yet a
    // single box appears.
    ModVar::InfoImages[8][172] = 3;
    EXPECT_EQ(ModDevice::MsgCalibrationModeAll(), -1);
    // Stops the test here if no box was recorded, since the lines below read the first entry.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "One device in calibration mode");
    EXPECT_EQ(boxes.shown[0].title, "Function not available");
    EXPECT_EQ(boxes.shown[0].style, int(Dialogs::Exclamation));
}

TEST_F(ModDeviceTest, CalibrationGuardOfOneDevice)
{
    Dialogs::Scripted boxes;
    EXPECT_EQ(ModDevice::MsgCalibrationMode(3), 0);
    EXPECT_TRUE(boxes.shown.empty());

    // Nothing in this test marks slot 3 as listed; setting this byte is enough for the refusal.
    ModVar::InfoImages[3][172] = 1;
    EXPECT_EQ(ModDevice::MsgCalibrationMode(3), -1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Device in calibration mode");
    EXPECT_EQ(boxes.shown[0].title, "Function not available");
    EXPECT_EQ(boxes.shown[0].style, int(Dialogs::Exclamation));
}

} // namespace
