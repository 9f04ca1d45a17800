// The device flows as the main window and the device windows start them: the connect window
// opened by the connect buttons, the project buttons and the shutdown's session save.
#include "DeviceFlowFixture.h"

#include "control/app/MDIFrmMain.h"
#include "control/app/ModMainTick.h"
#include "control/app/ModShutdown.h"
#include "control/app/ModToolbar.h"
#include "control/device/FrmConnect.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

class MainWindowFlows : public DeviceFlow {
protected:
    void SetUp() override
    {
        DeviceFlow::SetUp();
        FrmConnect::InstallActions();
    }
    void TearDown() override
    {
        ModToolbar::Actions = {};
        ModDevice::Services = {};
        MDIFrmMain::Steps() = {};
        ModShutdown::Steps = {};
        ModMainTick::Services = {};
        ModDevice::Project = {};
        DeviceFlow::TearDown();
    }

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

TEST_F(MainWindowFlows, ConnectButtonsProjectButtonsAndShutdown)
{
    ListLan(1);
    auto& second = ListLan(2);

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
    EXPECT_EQ(windows.opened, (std::vector<int16_t>{1, 2}));   // their device windows open again
    EXPECT_EQ(Conn(2).OnLine, 0);

    // A device window connects its own device.
    PressOkWhenShown(ModConnect::ReadFromDevice);
    ModDevice::Services.connectDevice(2);
    EXPECT_EQ(Conn(2).OnLine, -1);
    EXPECT_EQ(windows.online[2], true);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Connect All Device(s) in the List"),
                                     QStringLiteral("TCP/IP - Connect Device ") + Conn(2).IpAddress}));

    // The tick's change requests reach the resynchronisation.
    ASSERT_TRUE(ModMainTick::Services.syncChangedDevice);
    second.amp->WriteMemory(ModVar::ParamFieldAddress(ParamField::InputGain, 0), Bytes({17}));
    ModMainTick::Services.syncChangedDevice({2, 1, 0, 0, 0, 0});
    EXPECT_EQ(ModVar::ParamByte(2, ParamField::InputGain, 0), 17);

    dialogs.answers = {Dialogs::Yes};
    EXPECT_TRUE(ModShutdown::QueryUnload());
    EXPECT_TRUE(QFileInfo::exists(QDir(h.AppFolder()).filePath(QStringLiteral("tmpPrj.prj"))));
    ASSERT_TRUE(MDIFrmMain::Steps().restoreSession);
    ResetAll();
    EXPECT_EQ(MDIFrmMain::Steps().restoreSession(), -1);
    EXPECT_EQ(Conn(2).Listed, -1);
    EXPECT_EQ(ModVar::ParamByte(2, ParamField::InputGain, 0), 17);
}

} // namespace
