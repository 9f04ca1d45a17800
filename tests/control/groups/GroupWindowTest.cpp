// The group window's member rows mark their device while held: the device window's presence
// hatch and, with the meter window open, the device's blue meter frame; the release clears both.
// A member's texts are fitted to their cells once, yet a text that changes shows as it should.
#include "GroupsFixture.h"

#include "control/groups/FrmGroup.h"
#include "control/groups/GroupWindowModel.h"
#include "control/strip/ModMonitor.h"
#include "support/PaintedParts.h"
#include "support/WindowDoubles.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

namespace {

constexpr int16_t WindowGroup = 1;
constexpr int Member = 2 * 8 + 3;   // device 3, input D
constexpr int16_t Device = 3;

using GroupWindow = GroupsTest;

TEST_F(GroupWindow, AHeldMemberRowMarksItsDeviceUntilReleased)
{
    struct Case {
        const char* name;
        bool meterOpen;
        bool hasWindow;
        bool hatchedWhileHeld;
        bool blueWhileHeld;
    };
    const Case cases[] = {
        {"meter window open", true, true, true, true},
        {"meter window closed", false, true, true, false},
        {"no device window", true, false, false, false},
    };
    Group(WindowGroup, {Member});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupWindowModel::Reset();
        ModMonitor::Frames[Device].highlighted = false;
        ModMonitor::MeterWindowOpen = c.meterOpen ? -1 : 0;
        SeenDeviceWindows devices;
        if (!c.hasWindow)
            devices.windowless.push_back(Device);

        GroupWindowModel::DevicePress(WindowGroup, Member);
        EXPECT_EQ(devices.presence.count(Device) ? devices.presence[Device] : false, c.hatchedWhileHeld);
        EXPECT_EQ(ModMonitor::Frames[Device].highlighted, c.blueWhileHeld);

        GroupWindowModel::DeviceRelease(WindowGroup, Member);
        EXPECT_FALSE(devices.presence.count(Device) && devices.presence[Device]);
        EXPECT_FALSE(ModMonitor::Frames[Device].highlighted);
        EXPECT_EQ(devices.presence.size(), c.hasWindow ? 1u : 0u) << "only the member's own device is touched";
    }
    ModMonitor::MeterWindowOpen = 0;
}

TEST_F(GroupWindow, AReleaseWithoutAPressLeavesAnotherHighlightAlone)
{
    // The meter window's own frame drag highlights the frame; a stray release from the group
    // window must not end that.
    Group(WindowGroup, {Member});
    GroupWindowModel::Reset();
    SeenDeviceWindows devices;
    ModMonitor::SetHighlight(Device, true);
    GroupWindowModel::DeviceRelease(WindowGroup, Member);
    EXPECT_TRUE(ModMonitor::Frames[Device].highlighted);
    EXPECT_TRUE(devices.presence.empty());
    ModMonitor::SetHighlight(Device, false);
}

// The window keeps how each member's texts fit their cells between paints (the meter tick
// repaints every row): a label renamed meanwhile, taken when another member's mute is clicked,
// is drawn as a newly opened window draws it.
TEST_F(GroupWindow, ARenamedLabelIsDrawnAsANewWindowDrawsIt)
{
    Amp(1);
    ModVar::SetChannelLabel(1, QStringLiteral("KICK"), 0);
    ModVar::SetChannelLabel(1, QStringLiteral("SNARE"), 1);
    Group(0, {0, 1});
    GroupWindowModel::ShowWindow(0);
    QApplication::processEvents();
    FrmGroup* window = program.Main()->findChild<FrmGroup*>();
    ASSERT_NE(window, nullptr);
    const QImage before = window->grab().toImage();

    ModVar::SetChannelLabel(1, QStringLiteral("OVERHEAD LEFT"), 0);
    QTest::mouseClick(window, Qt::LeftButton, {}, window->PartRect(FrmGroup::Part::MemberMute, 1).center());
    GroupWindowModel::ShowMeter(0, 0, -10, false, false);   // a tick's repaint in between
    window->repaint();
    const QImage after = window->grab().toImage();

    FrmGroup fresh(0, 1);
    fresh.Rebuild();
    EXPECT_TRUE(after == fresh.grab().toImage());
    EXPECT_FALSE(after == before);
}

// A group name too long for the title is drawn whole, never shortened with an ellipsis: the title
// runs on to its edge left of the EDIT button, which cuts it.
TEST_F(GroupWindow, ALongTitleIsDrawnWholeAndCutByItsEdge)
{
    Amp(1);
    Group(0, {0}).Name = QStringLiteral("MAIN HANG LEFT AND RIGHT WITH THE FRONT FILLS");
    GroupWindowModel::ShowWindow(0);
    QApplication::processEvents();
    FrmGroup* window = program.Main()->findChild<FrmGroup*>();
    ASSERT_NE(window, nullptr);
    const PaintedParts::Painted painted = PaintedParts::Of(*window);
    const QString title = QStringLiteral("Group: ") + ModGroup::Groups[0].Name;
    const auto drawn = std::find_if(painted.texts.begin(), painted.texts.end(),
                                    [&](const PaintedParts::Text& t) { return t.text == title; });
    ASSERT_NE(drawn, painted.texts.end());
    EXPECT_GT(drawn->box.right(), window->PartRect(FrmGroup::Part::Edit).left()) << "the title runs on under its edge";
    for (const PaintedParts::Text& t : painted.texts)
        EXPECT_FALSE(t.text.contains(QChar(0x2026))) << t.text.toStdString();
}

} // namespace
