// Which window stands over which, in the program started through its real start-up wiring: the
// windows the main window owns outside its client area stay over it, and the windows inside
// the client area keep their order through what the user does.
#include "support/ControlProgram.h"
#include "support/EmulatorHarness.h"

#include "control/app/MDIFrmMain.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/device/FrmDevice.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/groups/FrmEditGroup.h"
#include "control/groups/FrmGroup.h"
#include "control/groups/GroupWindowModel.h"
#include "control/groups/ModGroup.h"
#include "control/monitoring/FrmAmpMonitor.h"
#include "control/strip/ModMonitor.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/MdiWindows.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QStyleOptionTitleBar>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

class WindowOrder : public ::testing::Test {
protected:
    EmulatorHarness h;
    Dialogs::Scripted boxes;

    // Two on-line amplifiers listed; the program started with their device windows.
    MDIFrmMain* StartWithTwo()
    {
        for (int16_t d : {1, 2}) {
            h.AddLan(d, 35);
            ModVar::InitDeviceDefaults(d);
        }
        return Start();
    }
    MDIFrmMain* Start()
    {
        main_ = program_->Start();
        if (main_) {
            main_->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(main_));
        }
        return main_;
    }
    void Click(const char* name)
    {
        auto* label = main_->findChild<ClickLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        QTest::mouseClick(label, Qt::LeftButton);
    }
    // The pencil of a device's window: its channel window.
    static void Pencil(int16_t slot)
    {
        ASSERT_NE(FrmDevice::WindowOf(slot), nullptr) << slot;
        QTest::mouseClick(FrmDevice::WindowOf(slot)->findChild<ClickLabel*>("ImageEditDev"), Qt::LeftButton);
        QApplication::processEvents();
    }
    // The restore button of a minimized sub-window's bar, clicked as a user does.
    static void ClickRestore(QMdiSubWindow* sub)
    {
        QStyleOptionTitleBar bar;
        bar.initFrom(sub);
        bar.subControls = QStyle::SC_All;
        bar.titleBarFlags = sub->windowFlags();
        bar.titleBarState = sub->windowState();
        bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
        const QPoint at = sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarNormalButton, sub).center();
        QMouseEvent hover(QEvent::MouseMove, QPointF(at), sub->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(sub, &hover);
        QTest::mouseClick(sub, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // The client area's windows from the bottom up, by kind; the active one marked "*".
    std::string Stacking() const
    {
        QStringList out;
        QMdiArea* area = main_->ClientArea();
        for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder))
            out << QLatin1String(sub->widget()->metaObject()->className()) + (sub == area->activeSubWindow() ? "*" : "");
        return out.join(" < ").toStdString();
    }
    // Group g of both amplifiers' input A with its window, as the add window leaves it.
    static FrmGroup* AddGroupWindow(int16_t g = 0)
    {
        GroupRecord& r = ModGroup::Groups[size_t(g)];
        r.Used = -1;
        r.Name = QStringLiteral("MAINS %1").arg(g);
        r.Row.fill(GroupRecord::NotListed);
        for (int s : {0, 8}) {
            r.Member[size_t(s)] = -1;
            r.Row[size_t(s)] = int16_t(s / 8);
        }
        GroupWindowModel::ShowWindow(g);
        QApplication::processEvents();
        return GroupWindowOf(g);
    }
    static FrmGroup* GroupWindowOf(int16_t g)
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* window = qobject_cast<FrmGroup*>(w); window && window->Group() == g)
                return window;
        return nullptr;
    }

    // A window the window system keeps over its owner, the main window: a tool window or a
    // dialog of the main window's (a plain window of its own drops behind the main window at
    // the first click there).
    ::testing::AssertionResult KeptOverMain(QWidget* window) const
    {
        if (!window || !window->isVisible())
            return ::testing::AssertionFailure() << "not open";
        const Qt::WindowType type = window->windowType();
        if (type != Qt::Tool && type != Qt::Dialog)
            return ::testing::AssertionFailure() << "a window of its own (type " << int(type) << ")";
        if (window->parentWidget() != main_ || !window->windowHandle()
            || window->windowHandle()->transientParent() != main_->windowHandle())
            return ::testing::AssertionFailure() << "not owned by the main window";
        return ::testing::AssertionSuccess();
    }

    // The program ends (what it forgets goes) and starts again in the same folder.
    void Restart()
    {
        program_.reset();
        main_ = nullptr;
        ResetAllModules();
        program_ = std::make_unique<ControlProgram>(h);
    }

    MDIFrmMain* main_ = nullptr;
    std::unique_ptr<ControlProgram> program_ = std::make_unique<ControlProgram>(h);
};

TEST_F(WindowOrder, MonitoringAndMeterWindowsStayOverTheMainWindow)
{
    h.AddLan(1, 35);
    ASSERT_NE(Start(), nullptr);
    Click("ImageBtnMonitoring");
    EXPECT_TRUE(KeptOverMain(FrmAmpMonitor::Instance())) << "monitoring window";
    Click("ImageButton6");
    EXPECT_TRUE(KeptOverMain(dynamic_cast<QWidget*>(ModMonitor::MeterWindow.get()))) << "meter window";
}

// The group editor closed by its close button hands over to the window under it: the device
// windows stay under the channel and group windows.
TEST_F(WindowOrder, ClosingTheGroupEditorLeavesTheWindowsUnderItInTheirOrder)
{
    ASSERT_NE(StartWithTwo(), nullptr);
    Pencil(1);
    FrmGroup* group = AddGroupWindow();
    ASSERT_NE(group, nullptr);
    QTest::mouseClick(group, Qt::LeftButton, {}, group->PartRect(FrmGroup::Part::Edit).center());
    QApplication::processEvents();
    EXPECT_EQ(Stacking(), "FrmDevice < FrmDevice < FrmQTA8 < FrmGroup < FrmEditGroup*");
    auto* editor = main_->findChild<FrmEditGroup*>();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor, Qt::LeftButton, {}, editor->PartRect(FrmEditGroup::Part::Close).center());
    QApplication::processEvents();
    EXPECT_EQ(Stacking(), "FrmDevice < FrmDevice < FrmQTA8 < FrmGroup*");
}

// An amplifier added while the channel window is open gets its device window under it, and the
// channel window keeps the focus.
TEST_F(WindowOrder, ANewDeviceWindowComesInUnderTheChannelWindow)
{
    ASSERT_NE(StartWithTwo(), nullptr);
    Pencil(1);
    program_->AddDevice("127.9.9.9");
    QApplication::processEvents();
    ASSERT_NE(FrmDevice::WindowOf(3), nullptr);
    EXPECT_EQ(Stacking(), "FrmDevice < FrmDevice < FrmDevice < FrmQTA8*");
}

// The pencil of another amplifier while the channel window lies minimized brings the window
// back, showing that amplifier, in front.
TEST_F(WindowOrder, APencilBringsBackAMinimizedChannelWindow)
{
    ASSERT_NE(StartWithTwo(), nullptr);
    Pencil(1);
    ASSERT_NE(FrmQTA8::Instance(), nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(FrmQTA8::Instance()->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->showMinimized();   // its title bar's minimize button
    QApplication::processEvents();
    Pencil(2);
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(ModDevice::EditorDevice, 2);
    EXPECT_TRUE(Stacking().ends_with("FrmQTA8*")) << Stacking();
}

// Group windows left where a larger main window showed them come back, after a restart in the
// main window's usual size, where the client area shows them whole; a place in view stays.
TEST_F(WindowOrder, GroupWindowsComeBackInViewAfterARestart)
{
    const QPoint farRight(1600, 500), inView(60, 40);
    ASSERT_NE(StartWithTwo(), nullptr);
    main_->resize(2400, 1400);
    QApplication::processEvents();
    for (int16_t g : {0, 1}) {
        FrmGroup* group = AddGroupWindow(g);
        ASSERT_NE(group, nullptr);
        QWidget* frame = group->parentWidget();
        frame->move(0, 0);
        // Dragged by its title.
        const QPoint title = group->PartRect(FrmGroup::Part::Title).topLeft() + QPoint(40, 6);
        const QPoint to = title + (g == 0 ? farRight : inView);
        QTest::mousePress(group, Qt::LeftButton, {}, title);
        QTest::mouseMove(group, to);
        QTest::mouseRelease(group, Qt::LeftButton, {}, to);
        ASSERT_EQ(frame->pos(), g == 0 ? farRight : inView);
    }
    ASSERT_EQ(ModDevice::SaveSession(), -1);

    Restart();
    ASSERT_NE(Start(), nullptr);
    QWidget* viewport = main_->ClientArea()->viewport();
    const QRect room = viewport->screen()->availableGeometry();
    const QRect view = viewport->rect() & QRect(viewport->mapFromGlobal(room.topLeft()), room.size());
    for (int16_t g : {0, 1}) {
        FrmGroup* group = GroupWindowOf(g);
        ASSERT_NE(group, nullptr) << g;
        const QRect frame = group->parentWidget()->geometry();
        EXPECT_TRUE(view.contains(frame)) << g << ": " << frame.x() << "," << frame.y();
    }
    EXPECT_EQ(GroupWindowOf(1)->parentWidget()->pos(), inView);
}

// A minimized channel window keeps its bar in reach of a click through the group window and its
// editor: the bar is not laid under a device window where it lies, and its restore button brings
// the window back.
TEST_F(WindowOrder, AMinimizedChannelWindowsBarStaysInReachWhenOtherWindowsOpen)
{
    ASSERT_NE(StartWithTwo(), nullptr);
    Pencil(1);
    auto* sub = qobject_cast<QMdiSubWindow*>(FrmQTA8::Instance()->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->showMinimized();   // its title bar's minimize button
    QApplication::processEvents();
    QWidget* viewport = main_->ClientArea()->viewport();
    const auto barInReach = [&] {
        QApplication::processEvents();
        QWidget* hit = viewport->childAt(sub->geometry().center());
        return hit == sub || sub->isAncestorOf(hit);
    };
    // a device window where the bar lies, as the column of a rack's device windows reaches it (or
    // as a user drags one there)
    MdiFrame(FrmDevice::WindowOf(2))->move(sub->geometry().center() - QPoint(60, 30));
    ASSERT_TRUE(barInReach()) << Stacking();
    FrmGroup* group = AddGroupWindow();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(barInReach()) << Stacking();
    QTest::mouseClick(group, Qt::LeftButton, {}, group->PartRect(FrmGroup::Part::Edit).center());
    auto* editor = main_->findChild<FrmEditGroup*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(barInReach()) << Stacking();
    QTest::mouseClick(editor, Qt::LeftButton, {}, editor->PartRect(FrmEditGroup::Part::Close).center());
    EXPECT_TRUE(barInReach()) << Stacking();
    EXPECT_TRUE(Stacking().ends_with("FrmGroup*")) << Stacking();
    ClickRestore(sub);
    EXPECT_FALSE(sub->isMinimized());
}

// A new group's window opens where it hides no device window and keeps that place; a group with
// a kept place opens there.
TEST_F(WindowOrder, AGroupWindowOpensWhereItHidesNoDeviceWindow)
{
    for (int16_t d = 1; d <= 4; ++d) {
        h.AddLan(d, 35);
        ModVar::InitDeviceDefaults(d);
    }
    ASSERT_NE(Start(), nullptr);
    // the device windows in a column at the area's left, as the search lays them out
    for (int16_t d = 1; d <= 4; ++d)
        MdiFrame(FrmDevice::WindowOf(d))->move(14, 10 + 81 * (d - 1));
    FrmGroup* group = AddGroupWindow(0);
    ASSERT_NE(group, nullptr);
    const QRect frame = MdiFrame(group)->geometry();
    for (int16_t d = 1; d <= 4; ++d)
        EXPECT_FALSE(frame.intersects(MdiFrame(FrmDevice::WindowOf(d))->geometry())) << "device window " << d;
    EXPECT_TRUE(main_->ClientArea()->viewport()->rect().contains(frame));
    EXPECT_EQ(Twips::ToPixels(ModGroup::GroupWindowLeft[0]), frame.x());
    EXPECT_EQ(Twips::ToPixels(ModGroup::GroupWindowTop[0]), frame.y());

    ModGroup::KeepGroupWindowPlace(1, float(Twips::FromPixels(120)), float(Twips::FromPixels(300)));
    FrmGroup* kept = AddGroupWindow(1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(MdiFrame(kept)->pos(), QPoint(300, 120));
}

} // namespace
