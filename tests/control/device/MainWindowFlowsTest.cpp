// The device flows as the main window and the device windows start them, in the program started
// through its real start-up wiring: the connect window opened by the connect buttons, the
// project buttons, the tick's change reports and the shutdown's session save.
#include "DeviceFlowFixture.h"
#include "MonitoringButtons.h"

#include "control/app/MDIFrmMain.h"
#include "control/app/ModMainTick.h"
#include "control/app/ModShutdown.h"
#include "control/app/ModToolbar.h"
#include "control/device/FrmConnect.h"
#include "control/device/FrmDevice.h"
#include "control/settings/FrmBootloader.h"
#include "amp/ModelTable.h"
#include "platform/widgets/ClickLabel.h"
#include "support/ControlProgram.h"
#include "control/monitoring/ModMonitoring.h"
#include "control/monitoring/UCButtonLight.h"
#include "control/programs/FrmProgramsToolbar.h"
#include "control/programs/FrmStore.h"
#include "platform/widgets/ClickArea.h"
#include "support/ModalWindow.h"
#include "support/OneLanAdapter.h"
#include "tools/emulator/StatusAndMonitoring.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

class MainWindowFlows : public DeviceFlow {
protected:
    // The next connect window, once shown, gets the option and its OK button pressed.
    void PressOkWhenShown(int16_t mode)
    {
        QTimer::singleShot(0, [this, mode] {
            auto* window = qobject_cast<FrmConnect*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            captions << window->windowTitle();
            window->OptionModeConnect_Click(mode == ModConnect::LoadToDevice ? 0 : 1);
            window->LabelButton_Click(0);
        });
    }

    QStringList captions;
    OneLanAdapter lan;   // the LAN connects from the windows need
};

constexpr int16_t Slot = 1;
constexpr int PagesRead = 14;   // monitoring pages: three records and two pages of a fourth

// Page p carries p in byte 0 and its own word 1000 x (p + 1) at offset 20, which each page
// decodes into an entry of its own.
int Marker(int page) { return 1000 * (page + 1); }

void NumberPages(Emulator::Amplifier& amp)
{
    amp.With([](auto& s) {
        for (int p = 0; p < ModMonitoring::Pages; ++p) {
            QByteArray page(ModMonitoring::PageBytes, '\0');
            page[0] = char(p);
            page[20] = char(Marker(p) >> 8);
            page[21] = char(Marker(p) & 0xFF);
            Emulator::SetMonitoringPage(s, p, page);
        }
    });
}

int Word(const QByteArray& bytes, int at) { return uint8_t(bytes[at]) * 256 + uint8_t(bytes[at + 1]); }


// A connect that fails from a device window tells it once the connect window has closed and the
// holds on the tick are released: the amplifiers on-line are polled while the user reads it.
TEST_F(MainWindowFlows, TheTickPollsWhileAConnectFailureIsRead)
{
    auto& online = ListLan(1);
    ListLan(2);
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    ASSERT_EQ(ConnectOne(1), ModConnect::NothingRefused);
    Conn(2).Model = 33;   // listed as another model than the amplifier is
    BoxesWhileShown reader;
    bool polled = false;
    reader.whileShown = [&](const Dialogs::MessageRequest&) {
        online.amp->Recorder().Clear();
        ModMainTick::TimerVuMeterTimer();
        for (int code : Codes(*online.amp))
            polled = polled || code == 27;
    };
    PressOkWhenShown(ModConnect::ReadFromDevice);
    ModDevice::ConnectOrDisconnect(2);   // the device window's status caption clicked
    EXPECT_EQ(reader.texts(), QStringList{QStringLiteral("Device mismatch")});
    EXPECT_TRUE(polled);
    EXPECT_EQ(Conn(2).OnLine, 0);
}

TEST_F(MainWindowFlows, ConnectButtonsProjectButtonsAndShutdown)
{
    ListLan(1);
    auto& second = ListLan(2);
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    EXPECT_NE(FrmDevice::WindowOf(1), nullptr);   // the real device windows, not the fixture's

    PressOkWhenShown(ModConnect::ReadFromDevice);
    ModToolbar::ImageConnectClick();
    EXPECT_EQ(Conn(1).OnLine, -1);
    EXPECT_EQ(Conn(2).OnLine, -1);
    EXPECT_EQ(ModCommon::ConnectBusy, 0);

    const QString path = QDir(h.AppFolder()).filePath(QStringLiteral("show.prj"));
    dialogs.files.push_back(Dialogs::FileChoice{path, QStringLiteral("show.prj")});
    ModToolbar::ImageButtonClick(ModToolbar::SaveProject);
    EXPECT_TRUE(QFileInfo::exists(path));

    dialogs.answers = {Dialogs::Yes};
    ModToolbar::ImageButtonClick(ModToolbar::NewProject);
    EXPECT_EQ(Conn(1).Listed, 0);
    EXPECT_EQ(second.amp->SessionsEnded(), 1);

    dialogs.files.push_back(Dialogs::FileChoice{path, QStringLiteral("show.prj")});
    ModToolbar::ImageButtonClick(ModToolbar::LoadProject);
    EXPECT_EQ(Conn(1).Listed, -1);
    EXPECT_EQ(Conn(2).Listed, -1);
    EXPECT_NE(FrmDevice::WindowOf(1), nullptr);   // their device windows open again
    EXPECT_NE(FrmDevice::WindowOf(2), nullptr);
    EXPECT_EQ(Conn(2).OnLine, 0);

    // A device window connects its own device.
    PressOkWhenShown(ModConnect::ReadFromDevice);
    ModDevice::ConnectOrDisconnect(2);
    EXPECT_EQ(Conn(2).OnLine, -1);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Connect All Device(s) in the List"),
                                     QStringLiteral("TCP/IP - Connect Device ") + Conn(2).IpAddress}));

    // The tick's change reports reach the resynchronisation.
    Emulator::ChangeReports::ReportOnce(*second.amp);
    Emulator::ChangeReports::ChangeOnPanel(*second.amp, ModVar::ParamFieldAddress(ParamField::InputGain, 0), Bytes({17}),
                                           Emulator::ChangeReports::Blocks);
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(ModVar::ParamByte(2, ParamField::InputGain, 0), 17);

    dialogs.answers = {Dialogs::Yes};
    EXPECT_TRUE(ModShutdown::QueryUnload());
    EXPECT_TRUE(QFileInfo::exists(QDir(h.AppFolder()).filePath(QStringLiteral("tmpPrj.prj"))));
    ResetAll();
    EXPECT_EQ(ModDevice::RestoreSession(), -1);
    EXPECT_EQ(Conn(2).Listed, -1);
    EXPECT_EQ(ModVar::ParamByte(2, ParamField::InputGain, 0), 17);
}

// On a machine whose only address is loopback, a LAN amplifier's status caption clicked in its
// device window tells the user so and opens no connect window; with a LAN adapter the same
// click connects it.
TEST_F(MainWindowFlows, ALanConnectFromTheDeviceWindowNeedsALanAdapter)
{
    ListLan(1);
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    const auto clickStatus = [] { QTest::mouseClick(FrmDevice::WindowOf(1)->findChild<ClickLabel*>("LabelStatus"), Qt::LeftButton); };
    {
        const NetworkAdapters::Given loopbackOnly({{QHostAddress(QHostAddress::LocalHost), 8}});
        EXPECT_FALSE(TestSupport::WithModal<FrmConnect>(clickStatus, [](FrmConnect& w) { w.close(); }));
        ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("LAN or WLAN not found")});
        EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Connect"));
        EXPECT_EQ(Conn(1).OnLine, 0);
    }
    dialogs.shown.clear();
    EXPECT_TRUE(TestSupport::WithModal<FrmConnect>(clickStatus, [](FrmConnect& w) {
        w.OptionModeConnect_Click(1);
        w.LabelButton_Click(0);
    }));
    EXPECT_EQ(Conn(1).OnLine, -1);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(" | ").toStdString();
}

// An emulated amplifier of every model, as the emulator plays it unless told otherwise, connects
// from its device window: none is refused for its firmware.
TEST_F(MainWindowFlows, EveryModelConnectsWithTheFirmwareTheEmulatorReports)
{
    std::vector<int> models;
    for (int code = 0; code <= ModelTable::LastModelCode; ++code)
        if (ModelTable::IsAmplifierModel(code))
            models.push_back(code);
    int16_t slot = 1;
    for (int model : models)
        ListLan(slot++, uint8_t(model));
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    for (slot = 1; slot <= int16_t(models.size()); ++slot) {
        SCOPED_TRACE(models[size_t(slot - 1)]);
        PressOkWhenShown(ModConnect::ReadFromDevice);
        QTest::mouseClick(FrmDevice::WindowOf(slot)->findChild<ClickLabel*>("LabelStatus"), Qt::LeftButton);
        EXPECT_EQ(Conn(slot).OnLine, -1);
        EXPECT_EQ(ModDevice::FirmwareUpdateRequest[size_t(slot)], 0);
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(" | ").toStdString();
}

// An amplifier refused for a firmware below the one its model needs: the update window the main
// tick opens for it shows the version it runs.
TEST_F(MainWindowFlows, TheUpdateWindowOfAnAmplifierRefusedForItsFirmwareShowsItsVersion)
{
    auto& old = ListLan(1, 33);
    SetFirmware(*old.amp, 3, 0);
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    PressOkWhenShown(ModConnect::ReadFromDevice);
    QTest::mouseClick(FrmDevice::WindowOf(1)->findChild<ClickLabel*>("LabelStatus"), Qt::LeftButton);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().front().startsWith("Detect old Fw version."));
    QString shown = "(no window)";
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(qobject_cast<FwUpdateDemo*>(window), nullptr);
        auto* grid = qobject_cast<QGridLayout*>(window->layout());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(qobject_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget())->text(), "Firmware Version:");
        shown = qobject_cast<QLabel*>(grid->itemAtPosition(0, 1)->widget())->text();
        window->close();
    });
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(shown, "3.0");
}

// The monitoring of an amplifier while the recall window holds the status poll, through the
// program's start-up, its monitoring window and its own timers: the pages follow each other
// back to back. The link delivers one page's reply twice, the copy coming in ahead of the next
// frame's reply, where it passes for the next page's. Whatever page it hits, the value table and
// the log on disk keep only pages that are their own, and the link is failed; a clean link
// costs one identify per record.
TEST_F(MainWindowFlows, AMonitoringPageReplyTheLinkRepeatsIsNeverKeptForTheNextPage)
{
    const struct {
        const char* what;
        int repeated;   // the n-th page reply comes twice; 0: none does
    } cases[] = {
        {"a clean link", 0},
        {"page 1 of the first record", 2},
        {"the last page of the first record", 4},
        {"page 2 of the second record", 7},
        {"page 0 of the third record", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetAll();
        auto& dev = ListLan(Slot, 35);
        NumberPages(*dev.amp);
        ControlProgram program(h);
        MDIFrmMain* main = program.Start();
        ASSERT_NE(main, nullptr);
        main->show();
        PressOkWhenShown(ModConnect::ReadFromDevice);
        ModToolbar::ImageConnectClick();
        ASSERT_EQ(Conn(Slot).OnLine, -1);

        ASSERT_TRUE(EnableAllMonitoring(*main));
        ASSERT_NE(ModMonitoring::MonitoringState[Slot].Enabled, 0);

        dev.amp->Recorder().Clear();
        if (c.repeated > 0)
            dev.amp->SetFaults(Emulator::Faults{.repeatAheadMs = 1, .onlyCode = CmdMonitoringPage, .remaining = 1, .after = c.repeated - 1});
        auto pagesAsked = [&] {
            const auto codes = dev.amp->Recorder().Codes();
            return int(std::count(codes.begin(), codes.end(), CmdMonitoringPage));
        };
        // The recall window holds the status poll while the user looks at it.
        ASSERT_TRUE(TestSupport::WithModal<FrmStore>(
            [] { FrmProgramsToolbar::Press(Slot, FrmProgramsToolbar::Recall, nullptr); },
            [&](FrmStore& window) {
                QTest::qWaitFor([&] { return pagesAsked() >= PagesRead || ModVar::DeviceConn[Slot].OnLine == 0; }, 15000);
                window.reject();
            }));
        const auto codes = dev.amp->Recorder().Codes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), CmdStatus), 0) << "the status poll was not held";

        // What the monitoring window shows: each page's entry holds its own page's marker or
        // nothing yet.
        const auto& v = ModMonitoring::MonitoringValueTable[Slot];
        const std::pair<int, double> entries[] = {{21, Marker(1) * 0.01}, {29, Marker(2) * 0.01}, {37, Marker(3) * 0.01}};
        for (const auto& [entry, value] : entries)
            EXPECT_TRUE(v[size_t(entry)] == 0 || v[size_t(entry)] == value) << "entry " << entry << ": " << v[size_t(entry)];

        const int pages = int(std::count(codes.begin(), codes.end(), CmdMonitoringPage));
        if (c.repeated == 0) {
            EXPECT_NE(ModVar::DeviceConn[Slot].OnLine, 0);
            // Each whole record shown in step by one identify, before the next page is asked for.
            EXPECT_EQ(std::count(codes.begin(), codes.end(), CmdIdentify), (pages - 1) / ModMonitoring::Pages);
            for (const auto& [entry, value] : entries)
                EXPECT_EQ(v[size_t(entry)], value) << entry;
            // Switched off: the held pages are shown in step and the log flushed.
            ModMonitoring::SwitchMonitoring(Slot, false);
        } else {
            EXPECT_EQ(ModVar::DeviceConn[Slot].OnLine, 0) << "the link stayed on-line";
        }
        QTest::qWaitFor([&] { return ModMonitoring::MonitoringState[Slot].LogOpen == 0; }, 5000);
        ASSERT_EQ(ModMonitoring::MonitoringState[Slot].LogOpen, 0);

        // The log on disk: every page slot written holds its own page.
        QFile log(ModMonitoring::LogFilePath[Slot]);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray bytes = log.readAll();
        int keptSlots = 0;
        for (qsizetype r = ModMonitoring::HeaderBytes; r + ModMonitoring::RecordBytes <= bytes.size(); r += ModMonitoring::RecordBytes) {
            for (int p = 0; p < ModMonitoring::Pages; ++p) {
                const QByteArray slot = bytes.mid(r + ModMonitoring::SlotOffset(p) + 8, 36);
                if (Word(slot, 20) == 0)
                    continue;   // a slot not written
                ++keptSlots;
                EXPECT_EQ(int(slot[0]), p) << "record " << (r - ModMonitoring::HeaderBytes) / ModMonitoring::RecordBytes;
                EXPECT_EQ(Word(slot, 20), Marker(p));
            }
        }
        if (c.repeated == 0)
            EXPECT_EQ(keptSlots, pages);
        else
            EXPECT_LT(keptSlots, c.repeated) << "a page read after the repeat was kept";
        h.Host().Stop(dev.amp);
    }
}

} // namespace
