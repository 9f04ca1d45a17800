// The device search: its settings file, the range boxes, the scan list, the identify reply,
// and whole searches against emulated amplifiers on loopback and on a pseudo-terminal.
#include "support/EmulatorHarness.h"

#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"

#include "control/device/ModRxTx.h"
#include "control/device/FrmSearch.h"
#include "control/device/ModSearch.h"
#include "control/device/UCAddressBoxes.h"
#include "control/device/ModVar.h"
#include "platform/AppPaths.h"
#include "platform/SerialTransport.h"
#include "control/device/ModCommon.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The tests go from the smallest parts up: settings encoding, octet rules, the scan list and reply
// parsing are called directly, then whole SearchSession runs meet emulated amplifiers served by
// EmulatorHarness, and last the FrmSearch window opens on a saved range. Found devices land in
// ModVar::SearchResults, and LastResultIndex() gives the last entry filled, or -1. Settings,
// device records and search times are globals that outlive a test, so a test sets up the ones it
// depends on before it calls the search.
QByteArray IdentifyReply(uint8_t byte4, const QByteArray& name)
{
    // Bytes 1, 3 and 5 stay zero, and the parser still accepts the reply.
    QByteArray reply(30, '\0');
    reply[0] = char(0xF0);
    reply[2] = 7;
    reply[4] = char(byte4);
    // 0xB0 and 0xFE do not fit a signed char, and brace initialisation refuses a narrowing
    // constant, hence the casts. Read back as hex text the six bytes give 001AB00C7FFE.
    const char uid[6] = {0x00, 0x1A, char(0xB0), 0x0C, 0x7F, char(0xFE)};
    for (int i = 0; i < 6; ++i)
        reply[6 + i] = uid[i];
    reply[12] = 35;
    // The name is padded or cut to exactly 16 characters, so the replacement keeps the reply at 30
    // bytes and byte 29 stays the last one.
    reply.replace(13, 16, name.leftJustified(16, ' ', true));
    reply[29] = char(0xF7);
    return reply;
}

TEST(SearchSettings, TwentySixBytesRoundTripAndAShortFileKeepsTheRest)
{
    ModSearch::SearchSettings s;
    s.UsbComPort = 12;
    s.Reserved = {1, 2, 3, 4, 5, 6, 7, 8};
    s.Lower = {192, 168, 1, 10};
    s.Upper = {192, 168, 1, 250};
    const QByteArray data = ModSearch::EncodeSettings(s);
    ASSERT_EQ(data.size(), 26);
    // Port and octets are 16-bit values, low byte first: 12 becomes 0c00, 192 becomes c000 and 250
    // becomes fa00. Two bytes of port, eight reserved and twice eight of address make the 26.
    EXPECT_EQ(data.toHex(), QByteArray("0c00" "0102030405060708" "c000a80001000a00" "c000a8000100fa00"));
    ModSearch::SearchSettings back;
    ModSearch::DecodeSettings(data, back);
    EXPECT_EQ(ModSearch::EncodeSettings(back), data);

    // The twelve bytes below hold the port, the reserved bytes and one octet. Decoding starts from
    // a filled structure, so a field the data does not reach shows its old value.
    ModSearch::SearchSettings partial = s;
    ModSearch::DecodeSettings(QByteArray::fromHex("0500ffffffffffffffff0a00"), partial);
    EXPECT_EQ(partial.UsbComPort, 5);
    EXPECT_EQ(partial.Lower[0], 10);
    EXPECT_EQ(partial.Lower[1], 168);   // beyond the file's end: as before
    EXPECT_EQ(partial.Upper[3], 250);
}

TEST(SearchSettings, FileIsMadeWhenMissingAndWrittenAtItsStart)
{
    EmulatorHarness h;   // a temporary application folder
    ModVar::UsbComPort = 9;
    ModSearch::ReadSettingsFile();
    const QString path = AppPaths::Resolve(QStringLiteral("\\Init.cfg"));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).size(), 0);
    EXPECT_EQ(ModVar::UsbComPort, 9);

    ModSearch::Settings.Lower = {10, 0, 0, 1};
    ModSearch::Settings.Upper = {10, 0, 0, 20};
    ASSERT_TRUE(ModSearch::WriteSettingsFile());
    // Range and port are both wiped between writing and reading, so the 9 and the 20 below can
    // only come from the file.
    ModSearch::Settings = {};
    ModVar::UsbComPort = 1;
    ModSearch::ReadSettingsFile();   // "\init.cfg" and "\Init.cfg" are one file
    EXPECT_EQ(ModVar::UsbComPort, 9);
    EXPECT_EQ(ModSearch::Settings.Upper[3], 20);
}

TEST(SearchRange, LowerAndUpperLastOctetsFollowEachOther)
{
    // Boxes 0 to 3 are the lower address and 4 to 7 the upper. The box just edited is the one that
    // gives way: a lower 50 drops to the upper 20, an upper 9 rises to the lower 10.
    std::array<QString, 8> boxes = {"192", "168", "0", "10", "192", "168", "0", "20"};
    boxes[3] = "50";
    ModSearch::RangeBoxChanged(boxes, 3);
    EXPECT_EQ(boxes[3], "20");
    boxes[3] = "10";
    boxes[7] = "9";
    ModSearch::RangeBoxChanged(boxes, 7);
    EXPECT_EQ(boxes[7], "10");
    // The last octet stops at 254, while the others may reach 255.
    boxes[7] = "300";
    ModSearch::RangeBoxChanged(boxes, 7);
    EXPECT_EQ(boxes[7], "254");
    boxes[1] = "300";
    ModSearch::RangeBoxChanged(boxes, 1);
    EXPECT_EQ(boxes[1], "255");
    EXPECT_EQ(boxes[5], "255");   // copied into the upper address
    // Text that is not a number reaches the matching upper box as an empty string.
    boxes[0] = "x";
    ModSearch::RangeBoxChanged(boxes, 0);
    EXPECT_EQ(boxes[4], "");
}

TEST(SearchRange, ScanListLeavesListedAddressesOut)
{
    ModVar::DeviceConn.fill(DeviceConnRecord{});
    ModVar::DeviceConn[2].Listed = -1;
    ModVar::DeviceConn[2].IpAddress = QStringLiteral("10.1.2.5");
    // Both ends of the range belong to the list: 4 to 7 gives four addresses, less the listed .5.
    // A range whose end lies before its start gives none.
    const QStringList list = ModSearch::BuildScanList({10, 1, 2, 4}, {10, 1, 2, 7});
    EXPECT_EQ(list, QStringList({"10.1.2.4", "10.1.2.6", "10.1.2.7"}));
    EXPECT_TRUE(ModSearch::BuildScanList({10, 1, 2, 5}, {10, 1, 2, 5}).isEmpty());
    EXPECT_TRUE(ModSearch::BuildScanList({10, 1, 2, 9}, {10, 1, 2, 8}).isEmpty());
    // The records are global, so the listed entry must not stay for later tests.
    ModVar::DeviceConn.fill(DeviceConnRecord{});
}

TEST(SearchReply, IdentifyFieldsAndTheCheckByte)
{
    DeviceConnRecord entry;
    ASSERT_TRUE(ModSearch::TakeIdentifyReply(IdentifyReply(0x60, "  Stage left  "), entry));
    EXPECT_EQ(entry.UniqueId, "001AB00C7FFE");
    EXPECT_EQ(entry.Model, 35);
    EXPECT_EQ(entry.DeviceName, "Stage left");
    DeviceConnRecord other;
    EXPECT_FALSE(ModSearch::TakeIdentifyReply(IdentifyReply(0x61, "x"), other));
    // Twenty bytes end inside the name field, so the reply is refused although its byte 4 is the
    // accepted 0x60.
    EXPECT_FALSE(ModSearch::TakeIdentifyReply(IdentifyReply(0x60, "x").left(20), other));
}

class SearchAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Short limits keep ports and addresses that do not answer from slowing the tests, and
        // lastComPort bounds the USB search at port 8.
        ModSearch::Times.connectMs = 300;
        ModSearch::Times.receiveMs = 500;
        ModSearch::Times.serialMs = 200;
        ModSearch::Times.guardMs = 3000;
        ModSearch::Times.lastComPort = 8;
    }
    EmulatorHarness h;
};

TEST_F(SearchAgainstEmulator, LanScanRecordsTheAnsweringAmplifiers)
{
    auto amp = std::make_shared<Emulator::Amplifier>(Emulator::Amplifier::Options{.model = 36, .name = "Front fill"});
    const QString address = h.ServeLan(amp);
    ModSearch::SearchSession session;
    ASSERT_TRUE(session.Init());
    // The spy has to exist before the scan starts, or an early signal would be lost.
    QSignalSpy finished(&session, &ModSearch::SearchSession::ScanFinished);
    session.StartLanScan({address});
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_EQ(session.LastResultIndex(), 0);
    const DeviceConnRecord& entry = ModVar::SearchResults[0];
    EXPECT_EQ(entry.Listed, -1);
    EXPECT_EQ(entry.LinkKind, 2);
    EXPECT_EQ(entry.IpAddress, address);
    EXPECT_EQ(entry.Model, 36);
    EXPECT_EQ(entry.UniqueId, amp->UniqueIdText());
    EXPECT_EQ(entry.DeviceName, "Front fill");
    EXPECT_EQ(amp->SessionsEnded(), 1);   // the probe ends its session
    EXPECT_EQ(ModVar::SearchResults[1].Listed, 0);
}

TEST_F(SearchAgainstEmulator, ResultsStopAtThirtyThreeEntries)
{
    // One USB and 33 LAN amplifiers compete for 33 entries. USB takes entry 0, the LAN answers
    // fill 1 to 32, and one amplifier is left over.
    h.ServeOnPort(2, Emulator::Amplifier::Options{.model = 33});
    QStringList addresses;
    std::vector<std::shared_ptr<Emulator::Amplifier>> amps;
    for (int i = 0; i < 33; ++i) {
        amps.push_back(std::make_shared<Emulator::Amplifier>());
        addresses << h.ServeLan(amps.back());
    }
    ModSearch::SearchSession session;
    ASSERT_TRUE(session.Init());
    ASSERT_TRUE(session.SearchNumCom());   // entry 0
    QSignalSpy finished(&session, &ModSearch::SearchSession::ScanFinished);
    session.StartLanScan(addresses);
    ASSERT_TRUE(finished.wait(15000));
    EXPECT_EQ(session.LastResultIndex(), 32);
    EXPECT_EQ(ModVar::SearchResults[32].LinkKind, 2);
    int probed = 0;
    for (const auto& amp : amps)
        probed += amp->SessionsEnded();
    EXPECT_EQ(probed, 32);   // the answer that has no entry left is not probed
}

TEST_F(SearchAgainstEmulator, AnEmptyListEndsAtOnceWithoutScanning)
{
    ModSearch::SearchSession session;
    ASSERT_TRUE(session.Init());
    QSignalSpy finished(&session, &ModSearch::SearchSession::ScanFinished);
    session.StartLanScan({});
    // No event loop has run since the call, so the signal was emitted from within StartLanScan
    // itself.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(session.Scanning());
    EXPECT_EQ(session.LastResultIndex(), -1);
}

TEST_F(SearchAgainstEmulator, UsbSearchStopsAtTheFirstAnsweringPort)
{
    auto amp = h.ServeOnPort(4, Emulator::Amplifier::Options{.model = 33});
    ModSearch::SearchSession session;
    ASSERT_TRUE(session.Init());
    EXPECT_TRUE(session.SearchNumCom());
    // The search leaves the port that answered, 4 of the 8 allowed, as the program's USB port.
    EXPECT_EQ(ModVar::UsbComPort, 4);
    const DeviceConnRecord& entry = ModVar::SearchResults[0];
    EXPECT_EQ(entry.IpAddress, "USB");
    EXPECT_EQ(entry.LinkKind, 0);
    EXPECT_EQ(entry.Model, 33);
    // Finding the device does not keep the port open; a later connection has to open it.
    EXPECT_FALSE(ModRxTx::Serial().IsOpen());
}

} // namespace

namespace {

TEST(SearchWindow, ShowsTheSavedRangeAndCancelListsNothing)
{
    EmulatorHarness h;
    ModSearch::Settings = {};
    ModSearch::Settings.Lower = {127, 0, 0, 10};
    ModSearch::Settings.Upper = {127, 0, 0, 20};
    ASSERT_TRUE(ModSearch::WriteSettingsFile());
    // The globals are cleared after saving, so the window can only show the range by reading the
    // file.
    ModSearch::Settings = {};
    FrmSearch window;
    ASSERT_TRUE(window.Loaded());
    EXPECT_EQ(window.Range()->Text(0), "127");
    EXPECT_EQ(window.Range()->Text(7), "20");
    EXPECT_TRUE(window.UsbBox()->isChecked());
    // Setting the text runs the range rules at once: 50 lies above the upper 20 and is pulled down
    // to it.
    window.Range()->Box(3)->setText(QStringLiteral("50"));
    EXPECT_EQ(window.Range()->Text(3), "20");
    window.Range()->Box(2)->setText(QStringLiteral("7"));
    EXPECT_EQ(window.Range()->Text(6), "7");
    window.Cancel();
    EXPECT_EQ(ModCommon::SearchCancelled, -1);
    // The cancel mark is global and would otherwise still be set for the next test.
    ModCommon::SearchCancelled = 0;
}

} // namespace
