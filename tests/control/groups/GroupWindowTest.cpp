// The group window's member rows mark their device while held: the device window's presence
// hatch and, with the meter window open, the device's blue meter frame; the release clears both.
#include "GroupsFixture.h"

#include "control/groups/GroupWindowModel.h"
#include "control/strip/ModMonitor.h"
#include "support/WindowDoubles.h"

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

} // namespace
