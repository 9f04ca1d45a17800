// The channel window in the program as a user starts it: opened from a device window it comes in
// front of the device windows with the program's icon in its title bar, and it follows the main
// tool bar's power buttons as it follows its own standby switch.
#include "DeviceFlowFixture.h"

#include "control/app/MDIFrmMain.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/device/FrmDevice.h"
#include "control/params/ChannelWindow.h"
#include "control/strip/UCBtnPage.h"
#include "support/ControlProgram.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

namespace {

using ChannelWindow::Ctl;

class ChannelWindowInMain : public DeviceFlow {
protected:
    // The program started with amplifiers of these models listed in slots 1, 2, ...; the first
    // connected and its channel window opened from its device window's edit button.
    FrmQTA8* OpenFromDeviceWindow(std::initializer_list<uint8_t> models)
    {
        int16_t slot = 1;
        for (uint8_t model : models)
            ListLan(slot++, model);
        main = program.Start();
        if (!main)
            return nullptr;
        main->show();
        if (!QTest::qWaitForWindowExposed(main) || ConnectOne(1) != ModConnect::NothingRefused)
            return nullptr;
        QWidget* edit = FrmDevice::WindowOf(1) ? FrmDevice::WindowOf(1)->findChild<QWidget*>("ImageEditDev") : nullptr;
        if (!edit)
            return nullptr;
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::qWait(20);
        return FrmQTA8::Instance();
    }

    ControlProgram program{h};
    MDIFrmMain* main = nullptr;
};

TEST_F(ChannelWindowInMain, OpensInFrontOfTheDeviceWindowsWithTheProgramsIcon)
{
    FrmQTA8* window = OpenFromDeviceWindow({35, 37, 33});
    ASSERT_NE(window, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    auto* area = main->findChild<QMdiArea*>();
    ASSERT_TRUE(sub && area);
    EXPECT_EQ(area->activeSubWindow(), sub);
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), sub);

    // Opening it again from another device window brings it back in front.
    QTest::mouseClick(FrmDevice::WindowOf(2)->findChild<QWidget*>("ImageEditDev"), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), sub);

    // The title bar carries the icon of the main window, not the toolkit's.
    EXPECT_FALSE(main->windowIcon().isNull());
    EXPECT_EQ(sub->windowIcon().cacheKey(), main->windowIcon().cacheKey());
}

// In the main window as it opens, 1,280 pixels wide, the eight-channel window shows whole: its
// right side (AEQ, on-line state, standby switch, meters, master mute) needs no scroll bar.
TEST_F(ChannelWindowInMain, TheWholeWindowShowsInTheMainWindowAsItOpens)
{
    FrmQTA8* window = OpenFromDeviceWindow({35});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(main->size(), QSize(1280, 800));
    auto* area = main->findChild<QMdiArea*>();
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_TRUE(area && sub);
    QTest::qWait(20);
    EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry()))
        << sub->geometry().right() << " in " << area->viewport()->width();
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    for (Ctl c : {Ctl::ImageStandBy, Ctl::UCBtnAEQ})
        EXPECT_LE(window->Control(c)->mapTo(area->viewport(), QPoint(window->Control(c)->width(), 0)).x(),
                  area->viewport()->width());
}

TEST_F(ChannelWindowInMain, TheToolBarsPowerButtonsRedrawTheStandbyPanel)
{
    FrmQTA8* window = OpenFromDeviceWindow({33});   // the emulated amplifier starts in standby
    ASSERT_NE(window, nullptr);
    QWidget* panel = window->Control(Ctl::FrameStandByON);
    auto* standby = qobject_cast<QLabel*>(window->Control(Ctl::ImageStandBy));
    ASSERT_TRUE(panel && standby);
    const auto expectStandby = [&](bool on) {
        EXPECT_EQ(panel->isVisible(), on);
        EXPECT_EQ(window->PageButtons()->isVisible(), !on);
        EXPECT_EQ(standby->toolTip(), on ? QStringLiteral("Standby=ON") : QStringLiteral("Standby=OFF"));
    };
    expectStandby(true);

    QTest::mouseClick(main->findChild<QWidget*>("ImagePowerOn"), Qt::LeftButton);
    EXPECT_EQ(h[1].amp->ReadMemory(98, 1), QByteArray(1, '\0'));
    expectStandby(false);

    // The window's own switch then needs one click.
    QTest::mouseClick(standby, Qt::LeftButton);
    EXPECT_EQ(h[1].amp->ReadMemory(98, 1), QByteArray(1, '\1'));
    expectStandby(true);

    QTest::mouseClick(main->findChild<QWidget*>("ImagePowerOn"), Qt::LeftButton);
    expectStandby(false);
    QTest::mouseClick(main->findChild<QWidget*>("ImageStandBy"), Qt::LeftButton);
    expectStandby(true);
}

} // namespace
