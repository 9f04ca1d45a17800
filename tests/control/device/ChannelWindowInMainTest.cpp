// The channel window in the program as a user starts it: opened from a device window it comes in
// front of the device windows with the program's icon in its title bar, and it follows the main
// tool bar's power buttons as it follows its own standby switch.
#include "DeviceFlowFixture.h"

#include "control/app/MDIFrmMain.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/device/FrmDevice.h"
#include "control/params/ChannelWindow.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/device/ModDevice.h"
#include "control/strip/PageSelector.h"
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

// A bridged pair as a user meets it in the program as it starts: the amplifier's outputs 1 and 2
// are bridged, and the channel window opened from the device window shows the pair as one
// output: one wide "1 / 2" page button, a line joining the pair in the block scheme, and on the
// level page output 2's column with no fader, value or mute of its own, the other outputs whole.
TEST_F(ChannelWindowInMain, ABridgedPairShowsAsOneOutput)
{
    ListLan(1, 37).amp->WriteMemory(192 + 1766, QByteArray(1, '\x01'));
    main = program.Start();
    ASSERT_NE(main, nullptr);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    ASSERT_EQ(ConnectOne(1), ModConnect::NothingRefused);
    QTest::mouseClick(FrmDevice::WindowOf(1)->findChild<QWidget*>("ImageEditDev"), Qt::LeftButton);
    QTest::qWait(20);
    FrmQTA8* window = FrmQTA8::Instance();
    ASSERT_NE(window, nullptr);

    // The page selector: the pair's one button, then outputs 3 and 4.
    const PageSelector& pages = ChannelEditor::Selector();
    EXPECT_TRUE(pages.ButtonAt(8).visible);
    EXPECT_EQ(pages.ButtonAt(8).caption, QStringLiteral("1 / 2"));
    EXPECT_FALSE(pages.ButtonAt(9).visible);
    for (int o : {2, 3}) {
        EXPECT_TRUE(pages.ButtonAt(8 + o).visible) << o;
        EXPECT_EQ(pages.ButtonAt(8 + o).caption, QString::number(o + 1));
    }

    // A page chosen as a user does, on its button.
    const auto choose = [window](int page) {
        UCBtnPage& selector = *window->PageButtons();
        QPoint at;
        for (int y = 0; y < selector.height() && at.isNull(); ++y)
            for (int x = 0; x < selector.width() && at.isNull(); ++x)
                if (selector.PageAt(QPointF(x, y)) == page)
                    at = QPoint(x, y);
        QTest::mouseClick(&selector, Qt::LeftButton, {}, at);
        return ModDevice::EditorPage[1] == page;
    };

    // The block scheme marks the pair with a line beside its output numbers; outputs 3 and 4
    // have none.
    ASSERT_TRUE(choose(PageSelector::RoutingPage));
    const auto shown = [window](Ctl c, int i) { return window->Control(c, i) && window->Control(c, i)->isVisible(); };
    EXPECT_TRUE(shown(Ctl::LineBridge, 0));
    EXPECT_FALSE(shown(Ctl::LineBridge, 1));

    ASSERT_TRUE(choose(PageSelector::LevelPage));
    for (int o = 0; o < 4; ++o) {
        const int ch = 8 + o;
        EXPECT_TRUE(window->Control(Ctl::FrameGain, ch)->isVisible()) << "column of output " << o + 1;
        auto* number = qobject_cast<QLabel*>(window->Control(Ctl::Label15, ch));
        ASSERT_NE(number, nullptr);
        EXPECT_TRUE(number->isVisible());
        EXPECT_EQ(number->text(), QString::number(o + 1));
        for (Ctl c : {Ctl::Slider1, Ctl::GainText, Ctl::ImgMuteG})
            EXPECT_EQ(window->Control(c, ch)->isVisible(), o != 1)
                << ChannelWindow::Name(c) << " of output " << o + 1;
    }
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
