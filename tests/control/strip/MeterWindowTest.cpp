// The meter window's logic on an emulated 8-channel amplifier: the lamp columns a level lights,
// the scales, the frame slots and their drag, and the mutes a button sends (command 3) for lone
// and linked channels; the window shows what the lamps and mutes hold through their changes.
#include "control/params/ParamsFixture.h"

#include "control/app/MDIFrmMain.h"
#include "control/app/ModMainMenus.h"
#include "control/device/ModCommon.h"
#include "control/strip/FrmMonitorMeter.h"
#include "control/strip/ModMonitor.h"
#include "platform/Dialogs.h"
#include "platform/widgets/ClickLabel.h"
#include "support/ControlProgram.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <tuple>


namespace {

using namespace ModMonitor;

class MeterTest : public ParamsTest {
protected:
    void SetUp() override
    {
        ParamsTest::SetUp();
        ModVar::DeviceConn[Dev].Listed = -1;
        ModVar::DeviceConn[Dev].OnLine = -1;
        ModMainMenus::CreateDesignedMenus();   // the start-up makes the pop-up menus' items
        MeterWindowOpen = -1;
        InitMeterLayout();
    }
    static int Lit(int16_t d, int c)
    {
        int lit = 0;
        for (int s = 0; s < 13; ++s)
            lit += LampColours[size_t(LampIndex(d, c, s))] != LampOff ? 1 : 0;
        return lit;
    }
    static uint32_t Lamp(int16_t d, int c, int s) { return LampColours[size_t(LampIndex(d, c, s))]; }
    // The window at a size in twips, shown.
    static std::unique_ptr<FrmMonitorMeter> OpenWindow(float width, float height)
    {
        MeterWindowWidth = width;
        MeterWindowHeight = height;
        auto window = std::make_unique<FrmMonitorMeter>();
        window->show();
        QApplication::processEvents();
        return window;
    }
    // The screen's pixel at the centre of r in a frame of the window.
    static QColor OnScreen(FrmMonitorMeter& window, const MeterFrameWidget& frame, QRect r)
    {
        QApplication::processEvents();
        const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
        return QColor(screen.pixel(frame.mapTo(&window, r.center())));
    }
};

TEST_F(MeterTest, LevelsLightLampsFromTheBottom)
{
    const struct {
        int16_t level;
        int lit;
    } cases[] = {{12, 13}, {40, 13}, {11, 12}, {0, 9}, {-1, 8}, {-36, 1}, {-37, 0}, {-200, 0}};
    for (const auto& c : cases) {
        GestVuMeterLev(Dev, 2, c.level);
        EXPECT_EQ(Lit(Dev, 2), c.lit) << c.level;
    }
    // An input's top lamp is orange, the others green.
    GestVuMeterLev(Dev, 2, 12);
    EXPECT_EQ(Lamp(Dev, 2, 12), LampOrange);
    EXPECT_EQ(Lamp(Dev, 2, 11), LampGreen);
    EXPECT_EQ(Lamp(Dev, 2, 0), LampGreen);
    // Lamp index = (device - 1) x 240 + channel x 15 + lamp: device 2, output 3, lamp 13.
    SetShapeColour(LampIndex(2, 11, 13), 0x0000FF);
    EXPECT_EQ(LampColours[240 + 11 * 15 + 13], 0x0000FFu);
    SetShapeColour(LampCount, 0x0000FF);   // past the table: nothing
    GestVuMeterLev(33, 0, 0);
    GestVuMeterLev(Dev, 16, 0);
}

TEST_F(MeterTest, OutputRowsAtTheTopMarksAreOrangeAndScalesFollowTheModel)
{
    GestVuMeterLev(Dev, 8, 12);
    int orange = 0;
    for (int k = 0; k < 13; ++k)
        orange += Lamp(Dev, 8, 12 - k) == LampOrange ? 1 : 0;
    EXPECT_GT(orange, 0);
    EXPECT_LT(orange, 13);
    EXPECT_EQ(Lamp(Dev, 8, 0), LampGreen);

    SetLabelScaleInp(Dev);
    EXPECT_EQ(Frames[Dev].inputScale[12], "+12");
    EXPECT_EQ(Frames[Dev].inputScale[0], "-36");
    P(1771) |= 1;                                     // MAX INPUT 21 dBu
    SetLabelScaleInp(Dev);
    EXPECT_EQ(Frames[Dev].inputScale[12], "+18");
    EXPECT_EQ(Frames[Dev].inputScale[6], "  0");
    // Only the first frame names its inputs' over and compressor lamps.
    for (const auto& [d, over, comp] : {std::tuple{Dev, "OVER", "COMP"}, std::tuple{int16_t(2), "", ""}}) {
        SetLabelScaleInp(d);
        EXPECT_EQ(Frames[size_t(d)].inputScale[13], over) << d;
        EXPECT_EQ(Frames[size_t(d)].inputScale[14], comp) << d;
    }

    const auto marks = ModCommon::MeterScale(Dev);   // depends on MAX INPUT, set above
    SetLabelScaleOut(Dev, 5);
    for (int i = 0; i < 13; ++i) {
        const QString& caption = Frames[Dev].outputScale[size_t(12 - i)];
        if (marks[size_t(i)] == 0)
            EXPECT_EQ(caption, "  0");
        else if (caption != "---")
            EXPECT_EQ(caption, (marks[size_t(i)] > 0 ? "+" : "") + QString::number(marks[size_t(i)]));
    }
}

TEST_F(MeterTest, FramesTakeFreeSlotsAndSwapOnADrop)
{
    ModVar::DeviceConn[3].Listed = -1;
    ModVar::DeviceConn[3].LinkKind = 0;
    ModVar::DeviceConn[3].IpAddress = "10.1.1.1";
    ModVar::DeviceConn[5].MeterSlot = 7;   // not listed: freed
    RefreshMeterFrames();
    EXPECT_EQ(ModVar::DeviceConn[Dev].MeterSlot, 0);
    EXPECT_EQ(ModVar::DeviceConn[3].MeterSlot, 1);
    EXPECT_EQ(ModVar::DeviceConn[5].MeterSlot, 255);
    EXPECT_FALSE(Frames[5].shown);
    EXPECT_EQ(Frames[3].interfaceName, "USB");
    EXPECT_EQ(Frames[3].ip, "");
    EXPECT_EQ(Frames[3].headerColour, 0x808080u);   // off-line
    EXPECT_EQ(Frames[Dev].headerColour, 0x0080FFu);
    EXPECT_EQ(Frames[3].top, 500 + 2225 + 60);
    EXPECT_EQ(Frames[3].left, 100 + 100);

    const struct {
        float top, left;
        int slot;
    } drops[] = {{0, 0, 0}, {499, 99, 0}, {2725, 100, 1}, {99999, 4255, 19}, {500, 99999, 90}};
    for (const auto& c : drops)
        EXPECT_EQ(MeterSlotAt(c.top, c.left), c.slot) << c.top << "," << c.left;

    // Device 1 dropped on device 3's cell: they swap.
    Frames[Dev].top = 2800;
    Frames[Dev].left = 150;
    DropMeterFrame(Dev, 0);
    EXPECT_EQ(ModVar::DeviceConn[Dev].MeterSlot, 1);
    EXPECT_EQ(ModVar::DeviceConn[3].MeterSlot, 0);
    EXPECT_EQ(Frames[3].top, 560);
    // Dropped on an empty cell: it moves there.
    Frames[Dev].top = 500;
    Frames[Dev].left = 8400;   // column 1 of the first row
    DropMeterFrame(Dev, 1);
    EXPECT_EQ(ModVar::DeviceConn[Dev].MeterSlot, 10);
}

TEST_F(MeterTest, MuteButtonsSendCommandThreeToTheChannelAndItsLinks)
{
    // Output 3 of the device: button index 11.
    MuteClicked(MuteIndex(Dev, 11));
    EXPECT_EQ(P(935) & 8, 8);
    EXPECT_EQ(Received(), (std::vector<Bytes>{Cmd(3, {1, 3, 1})}));
    EXPECT_EQ(MuteShown[size_t(MuteIndex(Dev, 11))], 1);

    // Inputs A and B paired (field of A = 2): a click on B reads A's field and mutes both.
    P(1762) = 2;
    MuteClicked(MuteIndex(Dev, 1));
    EXPECT_EQ(Received(), (std::vector<Bytes>{Cmd(3, {0, 1, 1}), Cmd(3, {0, 0, 1})}));
    EXPECT_EQ(P(74) & 3, 3);

    // Inputs A, C and D in the link group, B not: a click on B still mutes the group, as the
    // field of the pair's even channel is the one read.
    P(1762) = 1 | (1 << 4) | (1 << 6);
    MuteClicked(MuteIndex(Dev, 1));
    EXPECT_EQ(Received(), (std::vector<Bytes>{Cmd(3, {0, 1, 0}), Cmd(3, {0, 0, 0}), Cmd(3, {0, 2, 0}), Cmd(3, {0, 3, 0})}));

    // No link (0 or 3): the channel alone.
    P(1764) = 3;
    MuteClicked(MuteIndex(Dev, 8));
    EXPECT_EQ(Received(), (std::vector<Bytes>{Cmd(3, {1, 0, 1})}));

    // Code 16 follows the channel window's channel only while that window is open.
    P(74) |= 1 << 5;
    ModDevice::EditorChannel[Dev] = 5;
    ModVar::DeviceConn[Dev].EditorOpen = 0;
    RefreshMeterMute(Dev, 16);
    EXPECT_EQ(MuteShown[size_t(MuteIndex(Dev, 5))], 0);
    ModVar::DeviceConn[Dev].EditorOpen = -1;
    RefreshMeterMute(Dev, 16);
    EXPECT_EQ(MuteShown[size_t(MuteIndex(Dev, 5))], 1);
}

TEST_F(MeterTest, OpeningNeedsAListedDeviceAndTapsFollowTheMenu)
{
    Dialogs::Scripted boxes;
    MeterWindowOpen = 0;
    ModVar::DeviceConn[Dev].Listed = 0;
    ShowMeterWindow();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Can't open window.\r\nPlease add a device");
    EXPECT_EQ(boxes.shown[0].title, "VuMeter Monitor");
    EXPECT_EQ(MeterWindowOpen, 0);
    ModVar::DeviceConn[Dev].Listed = -1;
    ShowMeterWindow();
    EXPECT_EQ(MeterWindowOpen, -1);
    // No size remembered: the first opening's shows the frame in the first slot with a margin.
    EXPECT_EQ(MeterWindowWidth, 100 + 100 + 4035 + 300);
    EXPECT_EQ(MeterWindowHeight, 3000);

    PrepareTapMenu(Dev, 2);
    EXPECT_EQ(ModMainMenus::VumeterMenu.items[2].caption, "After Process");
    SendMenuItem(1);
    EXPECT_EQ(MeterTapOut[Dev], 1);
    EXPECT_EQ(Frames[Dev].tapOut, "------------ Meter BC --------------");
    ModMainMenus::MeterMenuOwner = 0;   // a group window's menu: not the meter window's
    SendMenuItem(2);
    EXPECT_EQ(MeterTapOut[Dev], 1);
}

// The frames keep their picture between ticks and draw only changed lamps: what the screen shows
// must still follow every change, through a panel redrawn for new texts as well.
TEST_F(MeterTest, TheWindowShowsWhatTheLampsAndMutesHold)
{
    const auto window = OpenWindow(9000, 4000);
    MeterFrameWidget* frame = window->Frame(Dev);
    ASSERT_TRUE(frame->isVisible());
    auto onScreen = [&](QRect r) { return OnScreen(*window, *frame, r); };
    auto lamp = [&](int c, int s) { return onScreen(frame->LampRect(c, s)); };
    const QColor grey(128, 128, 128), green(0, 255, 0), orange(255, 128, 0);

    GestVuMeterLev(Dev, 2, 12);
    EXPECT_EQ(lamp(2, 12), orange);
    EXPECT_EQ(lamp(2, 0), green);
    GestVuMeterLev(Dev, 2, -20);   // rows down to -24 stay lit
    EXPECT_EQ(lamp(2, 12), grey);
    EXPECT_EQ(lamp(2, 2), green);
    EXPECT_EQ(lamp(2, 3), grey);
    SetShapeColour(LampIndex(Dev, 9, 13), 0x0000FF);   // an output's over lamp, by index
    EXPECT_EQ(lamp(9, 13), QColor(255, 0, 0));

    // The button's body beside its "M".
    const QRect body(frame->MuteRect(4).left() + 2, frame->MuteRect(4).center().y(), 1, 1);
    const QColor unmuted = onScreen(body);
    MuteClicked(MuteIndex(Dev, 4));
    const QColor muted = onScreen(body);
    EXPECT_GT(muted.red(), 150);
    EXPECT_LT(muted.green(), 100);
    MuteClicked(MuteIndex(Dev, 4));
    EXPECT_EQ(onScreen(body), unmuted);

    // New tap captions draw the panel again; the lamps stay as they are.
    PrepareTapMenu(Dev, 1);
    SendMenuItem(2);
    EXPECT_EQ(lamp(2, 2), green);
    EXPECT_EQ(lamp(9, 13), QColor(255, 0, 0));
    GestVuMeterLev(Dev, 2, -40);
    EXPECT_EQ(lamp(2, 0), grey);
}

// A frame out of view draws its lamps when it comes into view: scrolled to after its levels
// and a mute changed, it shows them as they are.
TEST_F(MeterTest, AFrameScrolledIntoViewShowsTheLampsAsTheyAre)
{
    ModVar::DeviceConn[Dev].MeterSlot = 9;   // the foot of the first column, out of view
    const auto window = OpenWindow(4000, 3000);
    MeterFrameWidget* frame = window->Frame(Dev);
    ASSERT_TRUE(frame->isVisible());
    ASSERT_TRUE(frame->visibleRegion().isEmpty());

    GestVuMeterLev(Dev, 2, 12);
    MuteClicked(MuteIndex(Dev, 4));
    QApplication::processEvents();
    window->findChild<QScrollArea*>()->ensureWidgetVisible(frame);
    QApplication::processEvents();
    ASSERT_FALSE(frame->visibleRegion().isEmpty());
    auto at = [&](QRect r) { return OnScreen(*window, *frame, r); };
    EXPECT_EQ(at(frame->LampRect(2, 12)), QColor(255, 128, 0));
    EXPECT_EQ(at(frame->LampRect(2, 0)), QColor(0, 255, 0));
    EXPECT_EQ(at(frame->LampRect(3, 0)), QColor(128, 128, 128));
    EXPECT_GT(at(QRect(frame->MuteRect(4).left() + 2, frame->MuteRect(4).center().y(), 1, 1)).red(), 150);
}

// The meter window over thirteen amplifiers, opened from the tool bar of the program started
// through its start-up wiring: the first opening takes the size that shows the frames, as far
// as the screen allows, and scrolls to those it cannot show; a frame dragged down a cell swaps
// with the frame there; an amplifier added later takes the lowest free slot, and a later
// opening keeps the size the user left.
TEST(MeterWindowInProgram, OpensToShowTheAmplifiersAndScrollsToThoseBeyond)
{
    EmulatorHarness h;
    Dialogs::Scripted boxes;
    constexpr int16_t Amps = 13;
    for (int16_t d = 1; d <= Amps; ++d)
        h.AddLan(d, 35);
    ControlProgram program(h);
    MDIFrmMain* main = program.Start();
    ASSERT_NE(main, nullptr);
    main->show();
    auto open = [&] {
        QTest::mouseClick(main->findChild<ClickLabel*>("ImageButton6"), Qt::LeftButton);
        auto* window = dynamic_cast<FrmMonitorMeter*>(ModMonitor::MeterWindow.get());
        if (window)
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    };
    // Every shown frame lies in the scrolled area, and a scroll bar shows wherever the area is
    // smaller than what it holds.
    auto everyFrameInReach = [](FrmMonitorMeter& window, int16_t devices) {
        QScrollArea* area = window.findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        const QRect content = area->widget()->geometry();
        for (int16_t d = 1; d <= devices; ++d) {
            EXPECT_TRUE(window.Frame(d)->isVisible()) << d;
            EXPECT_TRUE(QRect(QPoint(), content.size()).contains(window.Frame(d)->geometry())) << d;
        }
        const QSize view = area->viewport()->size();
        EXPECT_EQ(area->horizontalScrollBar()->isVisible(), content.width() > view.width());
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), content.height() > view.height());
    };

    FrmMonitorMeter* window = open();
    ASSERT_NE(window, nullptr);
    // The inputs' OVER and COMP captions stand on the first frame only; every frame names its
    // outputs' over and limit lamps, and every lamp of either side has its place.
    auto captioned = [](MeterFrameWidget& frame, int side, int lamp) {
        const QImage picture = frame.grab().toImage();
        const QRect r = frame.ScaleRect(side, lamp);
        const QColor back = picture.pixelColor(r.left(), r.top());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (picture.pixelColor(x, y) != back)
                    return true;
        return false;
    };
    for (int16_t d : {1, 2, 7}) {
        SCOPED_TRACE(d);
        MeterFrameWidget& frame = *window->Frame(d);
        for (int lamp : {13, 14}) {
            EXPECT_EQ(captioned(frame, 0, lamp), d == 1) << lamp;
            EXPECT_TRUE(captioned(frame, 1, lamp)) << lamp;
        }
        EXPECT_TRUE(captioned(frame, 0, 12));
    }
    // Ten frames down the first column and three in the second.
    const QSize room = window->screen()->availableGeometry().size();
    const QSize shows(FrmMonitorMeter::Px(100 + 4155 + 100 + 4035 + 300), FrmMonitorMeter::Px(500 + 9 * 2225 + 60 + 2025 + 300));
    EXPECT_EQ(window->size(), shows.boundedTo(room));
    everyFrameInReach(*window, Amps);

    // Device 1's frame dragged by its handle one cell down: it swaps with device 2's.
    MeterFrameWidget* first = window->Frame(1);
    QWindow* handle = window->windowHandle();
    const QPoint grip = first->mapTo(window, QPoint(first->width() / 2, 5));
    const QPoint down = grip + QPoint(0, FrmMonitorMeter::Px(2225));
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, down);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, down);
    EXPECT_EQ(ModVar::DeviceConn[1].MeterSlot, 1);
    EXPECT_EQ(ModVar::DeviceConn[2].MeterSlot, 0);
    EXPECT_EQ(window->Frame(2)->mapTo(window, QPoint()), QPoint(FrmMonitorMeter::Px(200), FrmMonitorMeter::Px(560)));

    // The user makes it small and closes it; an amplifier is added meanwhile.
    window->resize(500, 400);
    QApplication::processEvents();
    window->close();
    QApplication::processEvents();
    program.AddDevice("127.9.9.9");
    ASSERT_EQ(ModVar::DeviceConn[Amps + 1].Listed, -1);
    window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ModVar::DeviceConn[Amps + 1].MeterSlot, Amps);
    EXPECT_EQ(window->size(), QSize(500, 400));
    everyFrameInReach(*window, Amps + 1);
    window->close();
}

} // namespace
