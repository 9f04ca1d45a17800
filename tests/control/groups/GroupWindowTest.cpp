// The group window's member rows mark their device while held: the device window's presence
// hatch and, with the meter window open, the device's blue meter frame; the release clears both.
// A member's texts are fitted to their cells once, yet a text that changes shows as it should.
#include "GroupsFixture.h"

#include "control/groups/FrmGroup.h"
#include "control/groups/GroupWindowModel.h"
#include "control/strip/ModMonitor.h"
#include "support/WindowDoubles.h"

#include <QApplication>
#include <QTest>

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

} // namespace
