// The firmware update of a listed amplifier (over the LAN, and over a pseudo-terminal in the
// service mode) and of one in its loader, against emulated amplifiers: what is sent before the
// load, the progress shown, and every loader failure told with its message.
#include "SettingsFixture.h"

#include "control/app/ModAnnounce.h"
#include "control/app/ModMonitoringTick.h"
#include "control/app/ModSplash.h"
#include "control/device/ModCommon.h"
#include "control/settings/FirmwareUpdate.h"
#include "control/settings/ModSettings.h"
#include "platform/FirmwareWire.h"
#include "platform/TcpTransport.h"
#include "tools/emulator/FirmwareLoaderMode.h"
#include "tools/emulator/StatusAndMonitoring.h"

#include <QFile>

#include <deque>

namespace {

using Emulator::FirmwareLoaderMode::Erases;
using Emulator::FirmwareLoaderMode::Flash;

class FirmwareUpdateTest : public SettingsFixture {
public:
    // The same number as the default in Container, so a container built without naming a model
    // fits this amplifier.
    uint8_t Model() const override { return 37; }

    // Consecutive bytes differ and the pattern repeats only after 256 of them (7, 138, 13 and so
    // on), so a byte lost or a block shifted within that length shows when the flash is compared.
    QByteArray Image(int size) const
    {
        QByteArray image(size, '\0');
        for (int i = 0; i < size; ++i)
            image[i] = char((i * 131 + 7) & 0xFF);
        return image;
    }
    // A file chosen in the firmware window's dialog.
    void Choose(FirmwareUpdate& update, const QByteArray& bytes, const QString& name = "update.fwz")
    {
        const QString path = harness.AppFolder() + "/" + name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed before the window is asked to read the file, so that all the bytes are on disk.
        file.close();
        // The scripted dialog answers from this queue, so the choice has to be waiting before
        // ChooseFirmwareFile opens it.
        boxes.files.push_back(Dialogs::FileChoice{path, name});
        update.ChooseFirmwareFile();
    }
    QByteArray Container(const QByteArray& image, uint8_t model = 37)
    {
        // The 3 and 1 are the firmware version, which an amplifier loaded with this container
        // later reports as 3.1.
        return FirmwareWire::BuildContainer(model, 3, 1, image);
    }
    // An amplifier in its loader, offered by its announce.
    std::shared_ptr<Emulator::Amplifier> LoaderAmp()
    {
        auto loader = std::make_shared<Emulator::Amplifier>(Emulator::Amplifier::Options{.model = 37});
        Emulator::FirmwareLoaderMode::Enter(*loader);
        // Sets by hand what an announce would leave behind. A window for the loader target takes
        // its address from here, so this has to come before the update.
        ModAnnounce::LoaderDeviceIp = harness.ServeLan(loader);
        ModAnnounce::LoaderDeviceUid = loader->UniqueIdText();
        return loader;
    }
};

TEST_F(FirmwareUpdateTest, LanUpdateEndsTheSessionReleasesTheLinkAndLoadsWithProgress)
{
    ModVar::FirmwareVersionText[Dev] = "2.4";
    ModVar::DeviceConn[Dev].DeviceName = "Stage";
    // Names the listed amplifier that the window works on, and is set before the window is built,
    // as its caption texts are read straight after.
    ModSettings::FirmwareUpdateDevice = Dev;
    FirmwareUpdate update(FirmwareUpdate::Target::ListedDevice);
    EXPECT_EQ(update.Caption(), "Firmware Update");
    EXPECT_EQ(update.NameText(), "Stage - " + harness[Dev].address);
    EXPECT_EQ(update.VersionText(), "2.4");
    EXPECT_EQ(update.FileLabel(), "Search .fwz file");

    EXPECT_FALSE(update.Update());                // no file yet: nothing is called
    EXPECT_EQ(boxes.texts(), QStringList{"Please insert a .fwz file"});
    EXPECT_TRUE(Received().empty());

    const QByteArray image = Image(300000);
    Choose(update, Container(image));
    EXPECT_EQ(update.FileLabel(), "update.fwz");
    std::vector<int> percents;
    QStringList statuses;
    // Connected only after the file was chosen, so the lists hold nothing but the changes made by
    // the update itself.
    QObject::connect(&update, &FirmwareUpdate::Changed, [&] {
        percents.push_back(update.Progress());
        statuses << update.StatusText();
    });
    boxes.shown.clear();
    EXPECT_TRUE(update.Update());

    // The end of the session has to reach the amplifier ahead of any loader command. By the time
    // the update returns, the device is off-line and its connection closed.
    EXPECT_EQ(Received().front(), Cmd(15));
    EXPECT_EQ(ModVar::DeviceConn[Dev].OnLine, 0);
    EXPECT_FALSE(harness.Tcp().IsConnected(Dev));
    EXPECT_EQ(Flash(*amp), image);
    EXPECT_TRUE(statuses.contains("Status: Erasing FLASH..."));
    // The last change sets the display back to 0 and would break the order, so it is left out. The
    // entry before it must be the full 100.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end() - 1));
    EXPECT_EQ(percents.end()[-2], 100);
    EXPECT_EQ(update.StatusText(), "Status:");    // back to idle for the success message
    EXPECT_EQ(update.Progress(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Firmware successfully loaded!");
    EXPECT_EQ(boxes.shown[0].style, Dialogs::Exclamation);
}

TEST_F(FirmwareUpdateTest, EveryLoaderFailureIsToldAndTheWindowStaysForAnotherTry)
{
    using Faults = Emulator::LoaderFaults;
    struct Case {
        const char* what;
        Faults faults;
        uint8_t model;
        QString message;
    };
    // Each row pairs one fault, or a container for model 33, with the message the user must see.
    // The rows without a named fault use a loader that behaves normally.
    const std::vector<Case> cases = {
        {"built for another model", {}, 33, "Wrong firmware file!"},
        {"protected", {.flashProtected = true}, 37, "Device FLASH is protected!"},
        {"erase", {.eraseFails = true}, 37, "Device FLASH erase failed!"},
        {"write", {.writeFails = true}, 37, "Device FLASH write failed!"},
        {"silent", {.silentOn = FirmwareWire::Begin}, 37, "Command timeout expired. Please try again."},
        {"checksum", {.checksumErrorOn = FirmwareWire::Data}, 37, "Command checksum error. Please try again."},
        {"refused", {.refuseUpdate = true}, 37, "Firmware update not available."},
    };
    auto loader = LoaderAmp();
    // One window serves all the cases, which shows that a failed update leaves it ready for the
    // next file.
    FirmwareUpdate update(FirmwareUpdate::Target::Loader);
    EXPECT_EQ(update.Caption(), "Bootloader");
    EXPECT_EQ(update.VersionText(), "?");
    for (const Case& c : cases) {
        // Replaces the whole set of faults, so nothing of the previous case carries over.
        Emulator::FirmwareLoaderMode::SetFaults(*loader, c.faults);
        Choose(update, Container(Image(5000), c.model));
        boxes.shown.clear();
        EXPECT_FALSE(update.Update()) << c.what;
        ASSERT_EQ(boxes.shown.size(), 1u) << c.what;
        EXPECT_EQ(boxes.shown[0].text, c.message);
        EXPECT_EQ(boxes.shown[0].title, "Firmware Update");
        // After a failure the progress and status are back at idle, just as after a success.
        EXPECT_EQ(update.Progress(), 0);
        EXPECT_EQ(update.StatusText(), "Status:");
    }
    // Still 0 after all the failures; only the successful load further down sets it to -1.
    EXPECT_EQ(ModAnnounce::FirmwareLoadedFlag, 0);

    // A damaged container never reaches the erase; a sound one then loads.
    Emulator::FirmwareLoaderMode::SetFaults(*loader, {});
    QByteArray damaged = Container(Image(5000));
    // Flips a single bit, which is enough for the container to be refused with the same message as
    // a wrong model.
    damaged[100] = char(damaged[100] ^ 1);
    Choose(update, damaged);
    boxes.shown.clear();
    // Counted beforehand, because earlier cases may already have erased the flash. Only the
    // difference tells whether the damaged file got that far.
    const int erases = Erases(*loader);
    EXPECT_FALSE(update.Update());
    EXPECT_EQ(boxes.texts(), QStringList{"Wrong firmware file!"});
    EXPECT_EQ(Erases(*loader), erases);
    Choose(update, Container(Image(5000)));
    EXPECT_TRUE(update.Update());
    EXPECT_EQ(ModAnnounce::FirmwareLoadedFlag, -1);
    EXPECT_EQ(Flash(*loader), Image(5000));

    // No answer at all: the address is named.
    ModAnnounce::LoaderDeviceIp = Emulator::EmulatorHost::RandomLoopback();
    FirmwareUpdate nobody(FirmwareUpdate::Target::Loader);
    Choose(nobody, Container(Image(100)));
    boxes.shown.clear();
    EXPECT_FALSE(nobody.Update());
    EXPECT_EQ(boxes.texts(), QStringList{"Can't connect host " + ModAnnounce::LoaderDeviceIp});
}

// The monitoring pages read while the firmware window is open are written to the log before
// the session ends for the load, not dropped with a link that is gone.
TEST_F(FirmwareUpdateTest, TheMonitoringLogKeepsThePagesReadBeforeTheUpdate)
{
    // Page p starts with the byte 0xA0 + p and is otherwise zero, so a page found in the log tells
    // which one it is.
    amp->With([](auto& s) {
        for (int p = 0; p < ModMonitoring::Pages; ++p)
            Emulator::SetMonitoringPage(s, p, QByteArray(1, char(0xA0 + p)).leftJustified(ModMonitoring::PageBytes, '\0'));
    });
    ModMonitoring::MonitoringState[Dev].Enabled = -1;
    constexpr int Read = 3;   // back to back, no status poll between: none shown in step yet
    // Each tick reads one page. The three pages are then held in memory, not yet in the log, which
    // is the state the update must not lose.
    for (int tick = 0; tick < Read; ++tick)
        ModMonitoringTick::TimerMonitoringTimer();
    ASSERT_EQ(ModMonitoringTick::HeldPages[Dev].size(), size_t(Read));

    ModSettings::FirmwareUpdateDevice = Dev;
    FirmwareUpdate update(FirmwareUpdate::Target::ListedDevice);
    Choose(update, Container(Image(5000)));
    EXPECT_TRUE(update.Update());
    ModMonitoringTick::TimerMonitoringTimer();   // the amplifier is off-line: its log is closed by now
    EXPECT_EQ(ModMonitoring::MonitoringState[Dev].LogOpen, 0);
    QFile log(ModMonitoring::LogFilePath[Dev]);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Exactly one block follows the header, although only some of its pages were ever read.
    ASSERT_EQ(log.size(), ModMonitoring::HeaderBytes + ModMonitoring::BlockBytes);
    const QByteArray record = log.readAll().mid(ModMonitoring::HeaderBytes, ModMonitoring::RecordBytes);
    // The page's own bytes begin 8 bytes into its slot. Slots 0 to 2 must hold 0xA0, 0xA1 and
    // 0xA2, while the slots of pages not read stay zero.
    for (int p = 0; p < ModMonitoring::Pages; ++p)
        EXPECT_EQ(uint8_t(record[ModMonitoring::SlotOffset(p) + 8]), p < Read ? 0xA0 + p : 0) << p;
}

TEST_F(FirmwareUpdateTest, AFileForAnotherModelIsRefusedBeforeTheAmplifierIsReleased)
{
    ModSettings::FirmwareUpdateDevice = Dev;
    FirmwareUpdate update(FirmwareUpdate::Target::ListedDevice);
    // The container is sound and only its model differs, 33 against 37. For a listed amplifier the
    // model is already known, so the file can be refused without sending anything, and the message
    // can name both models.
    Choose(update, Container(Image(5000), 33));
    boxes.shown.clear();
    EXPECT_FALSE(update.Update());
    EXPECT_EQ(boxes.texts(), QStringList{"Wrong firmware file!\r\nThe file is for the QTA4-4hRN, this amplifier is a QTAX-4hRN."});
    EXPECT_TRUE(Received().empty()) << "no end of session, no loader hello";
    EXPECT_EQ(ModVar::DeviceConn[Dev].OnLine, -1);
    EXPECT_TRUE(harness.Tcp().IsConnected(Dev));
    EXPECT_FALSE(Emulator::FirmwareLoaderMode::Active(*amp));
    EXPECT_EQ(Erases(*amp), 0);
}

TEST_F(FirmwareUpdateTest, ALostLastReplyOffersToReadTheVersionAgain)
{
    ModSettings::FirmwareUpdateDevice = Dev;
    const QByteArray image = Image(5000);
    struct Case {
        const char* what;
        std::deque<int> answers;
        bool loaded;
        QStringList messages;
    };
    const QString lost = "The amplifier did not confirm the end of the update: the new firmware may have been taken.";
    const std::vector<Case> cases = {
        {"read again", {Dialogs::Yes}, true,
         {lost + "\r\nDo you want to read the firmware version again?", "Firmware successfully loaded!"}},
        {"not read", {Dialogs::No}, false, {lost + "\r\nDo you want to read the firmware version again?"}},
    };
    for (const Case& c : cases) {
        // Set again in each round, because the round answered with Yes leaves 3.1 behind.
        ModVar::FirmwareVersionText[Dev] = "2.4";
        // The amplifier restarts into the new firmware as it finishes: its reply never leaves.
        amp->SetFaults({.dropLink = true, .onlyCode = FirmwareWire::Finish, .remaining = 1});
        FirmwareUpdate update(FirmwareUpdate::Target::ListedDevice);
        Choose(update, Container(image));
        boxes.shown.clear();
        // The reply to the question is queued before Update, which shows the box while it runs.
        boxes.answers = c.answers;
        EXPECT_EQ(update.Update(), c.loaded) << c.what;
        EXPECT_EQ(boxes.texts(), c.messages) << c.what;
        // The flash holds the new image whichever answer was given: just the confirmation was
        // lost, not the load.
        EXPECT_EQ(Flash(*amp), image) << c.what;
        // Only reading the version again proves the load, so after No the window keeps the old 2.4
        // and Update reports failure.
        EXPECT_EQ(update.VersionText(), c.loaded ? "3.1" : "2.4") << c.what;
        EXPECT_EQ(ModVar::DeviceConn[Dev].OnLine, 0) << c.what << ": the version read releases the amplifier again";
    }
}

TEST_F(FirmwareUpdateTest, ServiceModeFindsTheSerialPortOrSaysThereIsNone)
{
    ModSplash::ServiceModeFlag = -1;
    // A reference, so the check at the end sees what the update did to this entry. The copy keeps
    // the amplifier's details but is marked off-line with link kind 0.
    DeviceConnRecord& conn = ModVar::DeviceConn[2];
    conn = ModVar::DeviceConn[Dev];
    conn.LinkKind = 0;
    conn.OnLine = 0;
    ModSettings::FirmwareUpdateDevice = 2;
    ModRxTx::DeviceAddress[2] = 1;

    // No port answers: the user is told, and the loader is never asked to connect.
    {
        FirmwareUpdate update(FirmwareUpdate::Target::ListedDevice);
        Choose(update, Container(Image(2000)));
        QStringList statuses;
        QObject::connect(&update, &FirmwareUpdate::Changed, [&] { statuses << update.StatusText(); });
        boxes.shown.clear();
        EXPECT_FALSE(update.Update());
        EXPECT_EQ(boxes.texts(), QStringList{"Can't connect device"});
        // The status texts are joined, so the word is looked for in every one that was shown.
        EXPECT_FALSE(statuses.join("").contains("Connecting"));
    }

    // Only port 3 opens: its identify gets time enough on a busy machine.
    harness.SetTimeoutScale(0.1);
    auto usb = harness.ServeOnPort(3, Emulator::Amplifier::Options{.model = 37});
    // A new window, since the first one was closed with its block; the search for a port starts
    // afresh.
    FirmwareUpdate update(FirmwareUpdate::Target::ListedDevice);
    const QByteArray image = Image(2000);
    Choose(update, Container(image));
    boxes.shown.clear();
    EXPECT_TRUE(update.Update());
    // The port that answered is remembered here, though the test never told the window which one
    // to use.
    EXPECT_EQ(ModVar::UsbComPort, 3);
    EXPECT_EQ(Flash(*usb), image);
    EXPECT_EQ(usb->SessionsEnded(), 1);          // the probe's end of session
    EXPECT_EQ(conn.OnLine, 0);
}

TEST_F(FirmwareUpdateTest, AFileNameWithForeignCharactersIsNeverTaken)
{
    ModSettings::FirmwareUpdateDevice = Dev;
    FirmwareUpdate update(FirmwareUpdate::Target::ListedDevice);
    // 0xE4 is a letter outside ASCII. The container itself is sound, so the name alone causes the
    // refusal.
    Choose(update, Container(Image(100)), QString("upd") + QChar(0xE4) + "te.fwz");
    // The label still shows the prompt, so no file was taken over.
    EXPECT_EQ(update.FileLabel(), "Search .fwz file");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Can't load the file.");
}

TEST_F(FirmwareUpdateTest, WindowOpensWithAnnouncesHeldOffAndNoCommunicationBox)
{
    SeenSettingsWindows windows;
    std::vector<int16_t> inside;
    // Runs while the window is open. The flags must be read at that moment, because both are back
    // at 0 once ShowFirmwareUpdate returns.
    windows.whileOpen = [&] {
        inside = {ModRxTx::LinkBusyFlag, ModCommon::FirmwareUpdateShown, ModSettings::FirmwareUpdateDevice};
    };
    ModSettings::ShowFirmwareUpdate(Dev);
    EXPECT_EQ(windows.firmwareUpdates, 1);
    // In the order they were captured: link busy, window shown, and the device the window was
    // opened for.
    EXPECT_EQ(inside, (std::vector<int16_t>{-1, -1, Dev}));
    EXPECT_EQ(ModRxTx::LinkBusyFlag, 0);
    EXPECT_EQ(ModCommon::FirmwareUpdateShown, 0);
}

} // namespace
