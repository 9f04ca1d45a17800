// The device flows as the main window and the device windows start them, in the program started
// through its real start-up wiring: the connect window opened by the connect buttons, the
// project buttons, the tick's change reports and the shutdown's session save.
#include "DeviceFlowFixture.h"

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
};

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
    reader.whileShown = [&] {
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

} // namespace
