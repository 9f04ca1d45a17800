// The device-window grid: places, snapping a dropped window, free places and the swap of two
// windows when one is dropped on the other's place.
#include "control/app/ModGriglia.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "support/WindowDoubles.h"

#include <gtest/gtest.h>
#include <map>

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModGriglia::InitGrid();
    }
    void List(int16_t slot, int16_t place)
    {
        ModVar::DeviceConn[slot].Listed = -1;
        ModVar::DeviceConn[slot].GridSlot = place;
    }
    SeenDeviceWindows host;   // where the device module puts each window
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
