/*
 * Keeps device windows on a fixed grid: a place number is stored in the device's connection
 * record, turned into window coordinates, and found again from a window position.
 */
#include "control/app/ModGriglia.h"

#include "platform/ModuleState.h"

#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"

namespace ModGriglia {

void InitGrid()
{
    GridSlots = GridLayout();
}

void FindFreeSlot(int16_t device)
{
    auto& conn = ModVar::DeviceConn;
    conn[device].GridSlot = 0;
    for (int16_t s = 0; s < GridSlotCount; ++s) {
        bool held = false;
        // Skipping the device itself lets it regain its old place; 32 records cannot fill 60
        // places.
        for (int j = 1; j <= 32 && !held; ++j)
            held = j != device && conn[j].Listed != 0 && conn[j].GridSlot == s;
        if (!held) {
            conn[device].GridSlot = s;
            return;
        }
    }
}

GridPlace WindowPosition(int16_t place)
{
    return {GridSlots[place].top + WindowTopOffset, GridSlots[place].left + WindowLeftOffset};
}

void PlaceDeviceWindow(int16_t device)
{
    auto& rec = ModVar::DeviceConn[device];
    if (rec.Listed == 0)
        return;
    // The fallback is stored, so a record holding 255 counts as holding place 20 afterwards.
    if (rec.GridSlot < 0 || rec.GridSlot >= GridSlotCount)
        rec.GridSlot = FallbackSlot;
    ModDevice::MoveDeviceWindow(device, WindowPosition(rec.GridSlot));
}

int16_t SnapDeviceWindow(float top, float left)
{
    int row = 0;
    for (int r = 0; r < GridRows; ++r)
        if (top >= GridSlots[r].top)
            row = r;
    int column = 0;
    for (int c = 0; c < GridColumns; ++c)
        if (left >= GridSlots[c * GridRows].left)
            column = c;
    // Top 1380, left 3365 gives row 1, column 1: place 7.
    return int16_t(column * GridRows + row);
}

void Reset()
{
    GridSlots = GridLayout();
}

} // namespace ModGriglia

QTA_MODULE_RESET(ModGriglia);
