// The main window headless: it opens with its tool bar, device windows land on their grid
// places, and the add window lists a device.
#include "support/EmulatorHarness.h"
#include "support/ControlProgram.h"

#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"

#include "control/app/FrmPopupNoLoad.h"
#include "control/app/FrmVersion.h"
#include "control/app/ModNoLoadWarning.h"
#include "control/strip/ModSysCheck.h"
#include "control/app/MDIFrmMain.h"
#include "control/app/frmSplash.h"
#include "control/app/ModToolbar.h"
#include "control/device/FrmAddDevice.h"
#include "control/device/FrmDevice.h"
#include "control/device/ModAddDevice.h"
#include "control/device/UCAddressBoxes.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a fresh fixture for each test. Members are destroyed in reverse order, so the
// harness is there before the scripted boxes and outlives them.
class MainWindowTest : public ::testing::Test {
protected:
    EmulatorHarness h;
    Dialogs::Scripted boxes;
};

// The start-up gives every window the programs' dark look, so a dialog, list, menu or message
// box that paints nothing itself matches the painted windows; a read-only address box looks
// like text, not like a field to type in.
TEST_F(MainWindowTest, StartUpGivesEveryNewWindowTheOneDarkLook)
{
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    // Lightness runs from 0 to 255. The gap between 80 and 170 makes a middle grey fail both
    // checks, so text and background must be clearly apart.
    auto dark = [](const QColor& c) { return c.lightness() < 80; };
    auto light = [](const QColor& c) { return c.lightness() > 170; };
    QDialog dialog;
    // A stack object with a stack parent has to be declared after that parent. It is then
    // destroyed first and detaches itself; in the other order the dialog would delete it as its
    // child.
    QListWidget list(&dialog);
    QMenu menu;
    QMessageBox box;
    for (QWidget* w : std::initializer_list<QWidget*>{&dialog, &list, &menu, &box}) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_TRUE(dark(w->palette().color(QPalette::Window)));
        EXPECT_TRUE(dark(w->palette().color(QPalette::Base)));
        EXPECT_TRUE(light(w->palette().color(QPalette::WindowText)));
        EXPECT_TRUE(light(w->palette().color(QPalette::Text)));
    }

    // This local hides the fixture's scripted boxes of the same name until the end of the test.
    UCAddressBoxes boxes(8, &dialog);
    boxes.SetReadOnly(4, true);
    QLineEdit* readOnly = boxes.Box(4);
    EXPECT_TRUE(readOnly->isReadOnly());
    EXPECT_FALSE(readOnly->hasFrame());
    EXPECT_EQ(readOnly->focusPolicy(), Qt::NoFocus);
    // With its field colour equal to the window colour and no frame, the read-only box blends into
    // its surroundings. Box 0, left editable, must still differ, which shows that SetReadOnly
    // changes one box and not the whole row.
    EXPECT_EQ(readOnly->palette().color(QPalette::Base), readOnly->palette().color(QPalette::Window));
    EXPECT_TRUE(boxes.Box(0)->hasFrame());
    EXPECT_NE(boxes.Box(0)->palette().color(QPalette::Base), boxes.Box(0)->palette().color(QPalette::Window));
}

// The small no-load window, which the program keeps but does not open (the tick's warning is a
// message box): it names the outputs its opener flagged, and its "Don't show me" box marks them
// told, or not told again, for as long as their loss lasts.
TEST_F(MainWindowTest, TheNoLoadWindowsDontShowMeMarksItsOutputsTold)
{
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    ModSysCheck::NoLoadMark[1] = {1, 0, 1, 0};
    // The flags are filled before the window is built, as its text is read straight after
    // construction. Entries 0 and 2 are set, and the text counts from 1: CH1 and CH3.
    ModNoLoadWarning::PopupFlags[1] = {true, false, true, false};
    FrmPopupNoLoad notice(1, program.Main());
    EXPECT_EQ(notice.Text()->text(), "No load Detected on  CH1 CH3");
    EXPECT_FALSE(notice.DontShowMe()->isChecked());
    notice.DontShowMe()->click();
    // A told output is stored as -1. Entries 1 and 3 were not flagged and stay 0, so the click
    // must touch the named outputs only.
    EXPECT_EQ(ModSysCheck::NoLoadWarned[1], (std::array<int16_t, 4>{-1, 0, -1, 0}));
    notice.DontShowMe()->click();
    // The second click unticks the box and takes the marks back to 0.
    EXPECT_EQ(ModSysCheck::NoLoadWarned[1], (std::array<int16_t, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowTest, OpensWithItsToolbarAndDeviceWindowsOnTheGrid)
{
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    MDIFrmMain& window = *program.Main();
    window.resize(1400, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "QTA hRN Zavizi");
    auto* add = window.findChild<QWidget*>("ImageAdd");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->toolTip(), "Add Device");

    for (int16_t d : {1, 2}) {
        ModVar::DeviceConn[d].Listed = -1;
        ModVar::DeviceConn[d].Model = d == 1 ? 32 : 38;
        ModVar::DeviceConn[d].IpAddress = QStringLiteral("10.0.0.%1").arg(d);
        ModVar::DeviceConn[d].UniqueId = QStringLiteral("00000000000%1").arg(d);
        ModVar::DeviceConn[d].DeviceName = QStringLiteral("Stage %1").arg(d);
        // The place is chosen before the window opens. Device 1 goes through both steps first, so
        // its place is already taken when device 2 looks for one.
        ModGriglia::FindFreeSlot(d);
        ModDevice::OpenDeviceWindow(d);
    }
    FrmDevice* second = FrmDevice::WindowOf(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ModVar::DeviceConn[2].DeviceWindowHandle, second->Handle());
    // Whole-number division gives (13, 92): 200 / 15 is 13 and 1380 / 15 is 92. Device 2 is one
    // step of 1220 down and no step across. The position is read from the parent, the MDI frame
    // around the device window.
    EXPECT_EQ(second->parentWidget()->pos(), QPoint(200 / 15, (160 + 1220) / 15));
    EXPECT_EQ(window.ClientArea()->subWindowList().size(), 2);


    // The reply is set before the call, so a question asked while the device is being removed is
    // answered at once and does not block the test.
    boxes.answers = {Dialogs::Yes};
    ModDevice::CurrentDevice = 1;
    EXPECT_TRUE(ModDevice::RemoveDevice(1));
    // Pending events are run before the window is looked up, so that work the removal has queued
    // can take place first.
    QCoreApplication::processEvents();
    EXPECT_EQ(FrmDevice::WindowOf(1), nullptr);
    EXPECT_EQ(ModVar::DeviceConn[1].Listed, 0);
    EXPECT_EQ(ModRxTx::LinkBusyFlag, 0);
    EXPECT_EQ(ModCommon::ModalBusy, 0);
}

TEST_F(MainWindowTest, AddWindowChecksTypedOctetsAndListsTheDevice)
{
    ModDevice::NewDeviceSlot = 4;
    // Cleared beforehand, so the -1 checked at the end can only come from this window.
    ModDevice::DeviceAdded = 0;
    FrmAddDevice add;
    QLineEdit* second = add.AddressBoxes()->Box(1);
    second->clear();
    // Real key events are sent here, not setText, so the box's handling of typed input runs. 300
    // is above the highest octet and ends as 255.
    QTest::keyClicks(second, "300");
    EXPECT_EQ(second->text(), "255");
    add.AddressBoxes()->Box(3)->setText(QStringLiteral("7"));
    add.Confirm();
    EXPECT_EQ(add.result(), QDialog::Accepted);
    // Boxes 0 and 2 are never touched here, so 192 and 0 are the window's own starting values; 255
    // and 7 come from the two edited boxes.
    EXPECT_EQ(ModVar::DeviceConn[4].IpAddress, "192.255.0.7");
    EXPECT_EQ(ModDevice::DeviceAdded, -1);
}

} // namespace

namespace {

TEST(AboutWindow, ShowsTheEditedDeviceAndAnUnknownFirmwareWhenOffline)
{
    ModDevice::EditorDevice = 3;
    ModVar::DeviceConn[3].OnLine = 0;
    ModVar::DeviceConn[3].UniqueId = QStringLiteral("001A60000003");
    // A known version is put in first, so the "?" below proves that an off-line device's old text
    // is replaced and not shown.
    ModVar::FirmwareVersionText[3] = QStringLiteral("1.20");
    FrmVersion about;
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.SoftwareVersion(), "0.4.2");
    EXPECT_EQ(about.FirmwareVersion(), "?");
    EXPECT_EQ(about.UniqueId(), "001A60000003");
    // Opening the window also overwrites the shared version text, not just its own label.
    EXPECT_EQ(ModVar::FirmwareVersionText[3], "?");
    // These tables are shared by the whole test program, so the record and the editor's device are
    // put back for the tests that follow.
    ModVar::DeviceConn[3] = DeviceConnRecord{};
    ModDevice::EditorDevice = 0;
}

} // namespace

namespace {

TEST(SplashStartup, OpensTheRestoredDevicesOrEndsWithoutSystemData)
{
    EmulatorHarness h;
    Dialogs::Scripted boxes;
    {
        ControlProgram program(h, false);
        // The spy is attached before Start, because the signal is expected during that call and an
        // earlier emission would be missed.
        QSignalSpy ended(&program.Splash(), &frmSplash::StartupEnded);
        EXPECT_EQ(program.Start(), nullptr);
        ASSERT_EQ(ended.count(), 1);
        EXPECT_EQ(ended[0][0].toInt(), 1);
        EXPECT_EQ(boxes.texts(), QStringList({"File not found. Please reinstall the sw"}));
    }
    // A session with device 2 listed (on-line when it was saved) at grid place 7, volts.
    ModVar::DeviceConn[2].Listed = -1;
    ModVar::DeviceConn[2].GridSlot = 7;
    ModVar::DeviceConn[2].OnLine = -1;
    ModDevice::OutputUnit = 2;
    ASSERT_EQ(ModDevice::SaveSession(), -1);
    // The record and the unit are changed in memory after saving, so the values checked below can
    // only come from the stored session.
    ModVar::DeviceConn[2] = DeviceConnRecord{};
    ModDevice::OutputUnit = 5;
    ControlProgram program(h);
    MDIFrmMain* main = program.Start();
    ASSERT_NE(main, nullptr);
    FrmDevice* window = FrmDevice::WindowOf(2);
    ASSERT_NE(window, nullptr);
    // Place 7 is one step of 3165 across and one of 1220 down: 3365 / 15 is cut to 224 and 1380 /
    // 15 is 92.
    EXPECT_EQ(window->parentWidget()->pos(), QPoint((200 + 3165) / 15, (160 + 1220) / 15));
    EXPECT_EQ(ModVar::DeviceConn[2].OnLine, 0);   // every restored device starts off-line
    EXPECT_EQ(ModDevice::OutputUnit, 2);
    EXPECT_TRUE(main->MonitoringTimer().isActive());
}

} // namespace
