// The main window's own checks and texts in the program as it starts: the meter-window and
// add-group buttons refuse with their messages before any window of theirs exists (the meter
// button clicked on the main window), the search window shows its range captions, and an
// announced name is kept as the amplifier sent it while what shows it leaves out its control
// characters.
#include "support/ControlProgram.h"
#include "support/WindowDoubles.h"
#include "control/app/MDIFrmMain.h"
#include "support/EmulatorHarness.h"

#include "control/app/ModToolbar.h"
#include "control/device/FrmSearch.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/groups/ModGroup.h"
#include "control/strip/FrmMonitorMeter.h"
#include "control/strip/ModMonitor.h"
#include "platform/Dialogs.h"
#include "platform/widgets/ClickLabel.h"
#include "support/TestBridgeClient.h"
#include "tools/emulator/AnnounceSender.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {


class ToolbarChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        main = program.Start();
        ASSERT_NE(main, nullptr);
    }

    EmulatorHarness h;
    Dialogs::Scripted boxes;
    ControlProgram program{h};
    MDIFrmMain* main = nullptr;
};

// The meter button decides once per click: with no device listed, one refusal box (the
// exclamation one) and no window; with a device, one window at its least size, a width kept
// from before staying; a click while it is open brings that one to the front.
TEST_F(ToolbarChecks, MeterWindowButtonRefusesWithOneBoxOrOpensOneWindow)
{
    main->show();
    auto* button = main->findChild<ClickLabel*>(QStringLiteral("ImageButton6"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Can't open window.\r\nPlease add a device"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("VuMeter Monitor"));
    EXPECT_EQ(boxes.shown[0].style, Dialogs::Exclamation);
    EXPECT_FALSE(ModMonitor::MeterWindow);
    EXPECT_EQ(ModMonitor::MeterWindowOpen, 0);

    h.AddLan(1, 37, false);
    ModMonitor::MeterWindowWidth = 5000;   // as a session file left it, with no height
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(main->findChildren<FrmMonitorMeter*>().size(), 1);
    EXPECT_TRUE(ModMonitor::MeterWindow);   // the window is up and registered its view
    EXPECT_EQ(ModMonitor::MeterWindowWidth, 5000);
    EXPECT_EQ(ModMonitor::MeterWindowHeight, 3000);
    EXPECT_EQ(ModMonitor::MeterWindowOpen, -1);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(main->findChildren<FrmMonitorMeter*>().size(), 1);
}

TEST_F(ToolbarChecks, AddGroupTellsTheGroupLimitFirstThenACalibratingDevice)
{
    SeenGroupWindows windows;
    main->show();
    auto* button = main->findChild<ClickLabel*>(QStringLiteral("ImageButton0"));
    ASSERT_NE(button, nullptr);
    h.AddLan(1, 37, false);
    ModVar::InfoImages[1][size_t(ModDevice::CalibrationModeByte)] = 1;
    for (GroupRecord& g : ModGroup::Groups)
        g.Used = -1;
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Can't add new Group, max Group number reached"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Add Group"));
    EXPECT_EQ(boxes.shown[0].style, Dialogs::Exclamation);

    ModGroup::Groups[7].Used = 0;
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("One device in calibration mode"));
    EXPECT_TRUE(windows.addDialogs.empty());

    ModVar::InfoImages[1][size_t(ModDevice::CalibrationModeByte)] = 0;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(windows.addDialogs, std::vector<int16_t>{-1});
}

TEST_F(ToolbarChecks, SearchWindowCaptionsItsRange)
{
    QStringList texts;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* window = qobject_cast<FrmSearch*>(QApplication::activeModalWidget())) {
            watch.stop();
            for (const QGroupBox* box : window->findChildren<QGroupBox*>())
                texts << box->title();
            for (const QLabel* label : window->findChildren<QLabel*>())
                texts << label->text();
            window->Cancel();
        }
    });
    watch.start(10);
    ModToolbar::ImgSearchDevClick();
    for (const char* text : {"Search IP on the range:", "Search IP in the range:", "From:", "To:"})
        EXPECT_TRUE(texts.contains(QLatin1String(text))) << text << " in " << texts.join('|').toStdString();
}

TEST_F(ToolbarChecks, AnnouncedNameIsKeptAsSentAndShownWithoutControlCharacters)
{
    boxes.answers = {Dialogs::No};
    AnnounceSender sender;
    ASSERT_TRUE(sender.SetTarget(QHostAddress::LocalHost, program.Listener().Port()));
    sender.SetPacket(AnnounceSender::BuildPacket(36, {0, 0x1A, 0x60, 1, 2, 3}, QByteArray("Rack\x07" "A\x1B" "1")));
    ASSERT_EQ(sender.SendOnce(), 0);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.shown.empty(); }, 5000));
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Found RackA1@"))) << boxes.shown[0].text.toStdString();
    ASSERT_TRUE(PumpUntil([] { return ModVar::DeviceConn[1].Listed != 0; }, 2000));
    EXPECT_EQ(ModVar::DeviceConn[1].DeviceName, QStringLiteral("Rack\x07" "A\x1B" "1"));
    EXPECT_EQ(ModVar::InfoByte(1, InfoField::DeviceName, 0, 4), 0x07);
}

} // namespace
