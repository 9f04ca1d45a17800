// The device-window grid: places, snapping a dropped window, free places and the swap of two
// windows when one is dropped on the other's place.
#include "control/app/ModGriglia.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Records where the device module puts each window.
class RecordingHost : public ModDevice::DeviceWindowHost {
public:
    std::map<int16_t, ModGriglia::GridPlace> moved;
    int32_t OpenWindow(int16_t slot) override { return 1000 + slot; }
    bool HasWindow(int16_t) const override { return true; }
    void MoveWindow(int16_t slot, ModGriglia::GridPlace twips) override { moved[slot] = twips; }
    void CloseWindow(int16_t) override {}
    void ShowIp(int16_t, const QString&) override {}
    void ShowName(int16_t, const QString&) override {}
    void ShowUniqueId(int16_t, const QString&) override {}
    void ShowOnline(int16_t, bool) override {}
    void ShowStandby(int16_t, uint8_t) override {}
    void ShowEditMark(int16_t, int16_t) override {}
    void ShowEdited(int16_t, bool) override {}
    void ShowCalibration(int16_t, bool) override {}
    void SetWindowEnabled(int16_t, bool) override {}
    void SetToolbarEnabled(bool) override {}
};

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModVar::DeviceConn.fill(DeviceConnRecord{});
        ModGriglia::InitGrid();
        ModDevice::WindowHost = &host;
    }
    void TearDown() override
    {
        ModDevice::WindowHost = nullptr;
        ModVar::DeviceConn.fill(DeviceConnRecord{});
    }
    void List(int16_t slot, int16_t place)
    {
        ModVar::DeviceConn[slot].Listed = -1;
        ModVar::DeviceConn[slot].GridSlot = place;
    }
    RecordingHost host;
};

TEST_F(GridTest, PlacesRunDownEachColumn)
{
    struct Case {
        int slot;
        float top, left;
    };
    for (const Case& c : {Case{0, 100, 100}, Case{5, 6200, 100}, Case{6, 100, 3265}, Case{59, 6200, 28585}}) {
        EXPECT_FLOAT_EQ(ModGriglia::GridSlots[c.slot].top, c.top) << c.slot;
        EXPECT_FLOAT_EQ(ModGriglia::GridSlots[c.slot].left, c.left) << c.slot;
    }
}

TEST_F(GridTest, SnapTakesThePlaceUnderTheWindow)
{
    struct Case {
        float top, left;
        int16_t place;
    };
    const Case cases[] = {
        {0, 0, 0},              // above and left of the grid
        {99, 5000, 6},          // above the first row line: row 0
        {100, 100, 0},          // exactly on the first place
        {1319, 3264, 0},        // just short of the next lines
        {1320, 3265, 7},        // on them
        {6200, 100, 5},         // the last row line
        {99999, 99999, 59},     // far below and right: the last place
        {-500, 28585, 54},      // left of nothing, right of the last column line
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModGriglia::SnapDeviceWindow(c.top, c.left), c.place) << c.top << "," << c.left;
    // A window standing on its place maps back to that place.
    for (int16_t k = 0; k < ModGriglia::GridSlotCount; ++k) {
        const auto pos = ModGriglia::WindowPosition(k);
        EXPECT_EQ(ModGriglia::SnapDeviceWindow(pos.top, pos.left), k);
    }
}

TEST_F(GridTest, FindFreeSlotTakesTheLowestPlaceNobodyElseHolds)
{
    List(1, 0);
    List(2, 1);
    List(3, 7);
    ModVar::DeviceConn[4].GridSlot = 2;   // not listed: holds nothing
    List(5, 3);
    ModGriglia::FindFreeSlot(5);           // its own place does not block it
    EXPECT_EQ(ModVar::DeviceConn[5].GridSlot, 2);
    ModGriglia::FindFreeSlot(6);
    EXPECT_EQ(ModVar::DeviceConn[6].GridSlot, 3);
}

TEST_F(GridTest, PlaceMovesOnlyListedWindowsAndMendsAnInvalidPlace)
{
    ModVar::DeviceConn[3].GridSlot = 4;
    ModGriglia::PlaceDeviceWindow(3);
    EXPECT_TRUE(host.moved.empty());

    List(1, 7);
    ModGriglia::PlaceDeviceWindow(1);
    EXPECT_FLOAT_EQ(host.moved[1].top, 160 + 1220);
    EXPECT_FLOAT_EQ(host.moved[1].left, 200 + 3165);

    List(2, 255);
    ModGriglia::PlaceDeviceWindow(2);
    EXPECT_EQ(ModVar::DeviceConn[2].GridSlot, 20);
    EXPECT_FLOAT_EQ(host.moved[2].top, 2600);
    EXPECT_FLOAT_EQ(host.moved[2].left, 9695);
}

TEST_F(GridTest, DropSwapsWithTheWindowOnThatPlaceOrMovesToAnEmptyOne)
{
    List(1, 0);
    List(2, 8);
    const auto onEight = ModGriglia::WindowPosition(8);
    ModDevice::DropDeviceWindow(1, 0, onEight.top + 30, onEight.left + 50);
    EXPECT_EQ(ModVar::DeviceConn[1].GridSlot, 8);
    EXPECT_EQ(ModVar::DeviceConn[2].GridSlot, 0);
    EXPECT_FLOAT_EQ(host.moved[2].top, ModGriglia::WindowPosition(0).top);

    const auto onThirty = ModGriglia::WindowPosition(30);
    ModDevice::DropDeviceWindow(2, 0, onThirty.top, onThirty.left);
    EXPECT_EQ(ModVar::DeviceConn[2].GridSlot, 30);
    EXPECT_EQ(ModVar::DeviceConn[1].GridSlot, 8);

    ModDevice::DropDeviceWindow(2, 30, -2000, -2000);   // above and left of the grid: place 0
    EXPECT_EQ(ModVar::DeviceConn[2].GridSlot, 0);
}

} // namespace
