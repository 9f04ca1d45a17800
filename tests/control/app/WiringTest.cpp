// The control program's wiring: the table of placeholders (functions of subsystems not built
// yet, and views no window registers yet), every view a built window registers during the real
// start-up (and clears when it goes), and two flows that reach across modules through that
// start-up: a LAN announce answered Yes, and the administrator's login in the channel total.
#include "support/ControlProgram.h"
#include "support/EmulatorHarness.h"

#include "control/app/EqualizerBridgeSetup.h"
#include "control/app/MDIFrmMain.h"
#include "control/app/ModInterproc.h"
#include "control/app/MainWindowView.h"
#include "control/device/FrmConnect.h"
#include "control/device/FrmDevice.h"
#include "control/device/ModCommon.h"
#include "control/device/ModConnect.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/monitoring/ModMonitoring.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"
#include "platform/BridgeServer.h"
#include "platform/Dialogs.h"
#include "platform/ViewSlot.h"
#include "platform/widgets/Pictures.h"
#include "tools/emulator/AnnounceSender.h"
#include "support/TestBridgeClient.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>

namespace {

class Wiring : public ::testing::Test {
protected:
    EmulatorHarness h;
    Dialogs::Scripted boxes;
};

TEST_F(Wiring, RealStartUpRegistersEveryBuiltWindowsViewAndClearsItWhenTheWindowGoes)
{
    std::set<std::string> windows;
    {
        ControlProgram program(h);
        MDIFrmMain* main = program.Start();
        ASSERT_NE(main, nullptr);
        // The windows the start-up leaves open have their views registered. Windows opened later
        // (the equalizer window of calibration verification, ...) register when they open.
        const std::set<std::string> openAfterStartUp = {"MDIFrmMain", "FrmDevice", "SettingsWindows"};
        for (const ViewSlotBase* slot : ViewSlotBase::All()) {
            windows.insert(slot->Window());
            if (openAfterStartUp.count(slot->Window()))
                EXPECT_TRUE(slot->Registered()) << slot->Window() << " is not registered by the real start-up";
        }
        // What the load wired besides the views: the bridge server, LAN discovery, both ticks.
        EXPECT_GT(ModInterproc::BridgePort, 0);
        EXPECT_EQ(ModInterproc::Server(), EqualizerBridgeSetup::Server());
        EXPECT_TRUE(program.Listener().IsListening());
        EXPECT_TRUE(main->MonitoringTimer().isActive());
    }
    EXPECT_TRUE(windows.count("MDIFrmMain"));
    EXPECT_TRUE(windows.count("FrmDevice"));
    for (const ViewSlotBase* slot : ViewSlotBase::All())
        EXPECT_FALSE(slot->Registered()) << slot->Window() << " is still registered after its window went";
}

// The program's icon stands in the title bar of every window, of one opened without an owner
// too; a modal window the main window opens on another's behalf has an owner even when no
// window is in front (the log viewer, the change-address and auto-switch windows).
TEST_F(Wiring, EveryWindowShowsTheProgramsIcon)
{
    ControlProgram program(h);
    MDIFrmMain* main = program.Start();
    ASSERT_NE(main, nullptr);
    const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const QImage programIcon = picture(Pictures::ProgramIcon());
    EXPECT_TRUE(picture(main->windowIcon()) == programIcon) << "main window";
    QDialog ownerless;
    EXPECT_TRUE(picture(ownerless.windowIcon()) == programIcon) << "a window without an owner";

    if (QWidget* active = QApplication::activeWindow())
        active->clearFocus();
    QApplication::setActiveWindow(nullptr);
    ModMonitoring::ResetMonitoringPlotScales();
    QWidget* owner = nullptr;
    QImage viewerIcon;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            watch.stop();
            owner = modal->parentWidget();
            viewerIcon = picture(modal->windowIcon());
            modal->close();
        }
    });
    watch.start(10);
    MainWindow::Window.Call(&MainWindow::View::ShowMonitoringPlot);
    EXPECT_EQ(owner, main);
    EXPECT_TRUE(viewerIcon == programIcon) << "the log viewer";
}

// A LAN announce answered Yes opens the connect window for that amplifier, and its OK connects it.
TEST_F(Wiring, AnnounceAnsweredYesConnectsTheAmplifier)
{
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    Emulator::Amplifier::Options options;
    options.model = 36;
    options.address = 1;
    options.uniqueId = {0x00, 0x1A, 0x60, 0x11, 0x22, 0x33};
    options.name = "Announced";
    auto amp = std::make_shared<Emulator::Amplifier>(options);
    const QString address = h.ServeLan(amp);

    boxes.answers = {Dialogs::Yes};
    // The connect window, once it shows, reads the device's settings.
    QString connectCaption;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* window = qobject_cast<FrmConnect*>(QApplication::activeModalWidget())) {
            watch.stop();
            connectCaption = window->windowTitle();
            window->OptionModeConnect_Click(1);
            window->LabelButton_Click(0);
        }
    });
    watch.start(10);
    AnnounceSender sender;
    ASSERT_TRUE(sender.SetSource(QHostAddress(address)));
    ASSERT_TRUE(sender.SetTarget(QHostAddress::LocalHost, program.Listener().Port()));
    sender.SetPacket(AnnounceSender::PacketFor(*amp));
    ASSERT_EQ(sender.SendOnce(), 0);

    ASSERT_TRUE(PumpUntil([&] { return ModVar::DeviceConn[1].OnLine == -1; }, 5000));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.texts().first(), "Found Announced@" + address + " (UDID:001A60112233).\r\nDo you want to connect?");
    EXPECT_EQ(connectCaption, QStringLiteral("TCP/IP - Connect Device ") + address);
    EXPECT_EQ(ModVar::DeviceConn[1].IpAddress, address);
    EXPECT_NE(FrmDevice::WindowOf(1), nullptr);
    EXPECT_EQ(ModCommon::ModalBusy, 0);
    EXPECT_EQ(ModCommon::ConnectBusy, 0);
}

// A block locked and hidden ("NOT SHOW PARAMETER" locked too) leaves the channel total unless the
// administrator is logged in.
TEST_F(Wiring, AdministratorLoginShowsHiddenBlocksInTheChannelTotal)
{
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    h.AddLan(1, 37);
    const int16_t channel = 2;
    ModVar::ParamImages[1][75 + channel] = 120;                                    // gain 0 dB
    ModVar::ParamImages[1][677] = 0;                                               // input FIRs switched on
    float* fir = ResponseCurves::FirMagnitude[1][channel].Write();
    std::fill(fir, fir + ResponseGrid::PointCount, 4.0f);
    ModVar::InfoImages[1][46] |= uint8_t(1 << (10 - 8)) | uint8_t(1 << (11 - 8));   // input FIR and NOT SHOW locked
    auto total = [&] {
        ModGraph::UpdateChannelCurve(1, channel);
        return ResponseCurves::ChannelMagnitude[1][channel][1000];
    };
    EXPECT_EQ(total(), 0.0f);
    ModVar::DeviceStates[1].AdminLoggedIn = 1;   // as the password prompt leaves it
    EXPECT_EQ(total(), 4.0f);
}

} // namespace
