// The grid of device-window places inside the main window: 60 places, ten columns of six,
// numbered down the first column, then down the next. Every listed device keeps its place in
// its connection record's GridSlot, so its window comes back to the same spot.
#pragma once

#include <array>
#include <cstdint>

namespace ModGriglia {

constexpr int GridSlotCount = 60;
constexpr int GridRows = 6;
constexpr int GridColumns = 10;
constexpr float GridTopOrigin = 100;
constexpr float GridLeftOrigin = 100;
constexpr float GridRowPitch = 1220;
constexpr float GridColumnPitch = 3165;
// A window stands this far inside its place (twips).
constexpr float WindowTopOffset = 60;
constexpr float WindowLeftOffset = 100;
// The place a window takes when its recorded place is not a valid one.
constexpr int16_t FallbackSlot = 20;

struct GridPlace {
    float top = 0;
    float left = 0;
};
constexpr std::array<GridPlace, GridSlotCount> GridLayout()
{
    std::array<GridPlace, GridSlotCount> places{};
    for (int s = 0; s < GridSlotCount; ++s)
        places[s] = {GridTopOrigin + GridRowPitch * float(s % GridRows), GridLeftOrigin + GridColumnPitch * float(s / GridRows)};
    return places;
}
// Filled by InitGrid at start-up (and already at their values before it, so no caller can
// meet an empty grid).
inline std::array<GridPlace, GridSlotCount> GridSlots = GridLayout();

void InitGrid();

// Gives the device the lowest place that no other listed device 1..32 holds (0 when all are held).
void FindFreeSlot(int16_t device);

// Moves a listed device's window onto its place; a place outside 0..59 becomes the fallback slot.
void PlaceDeviceWindow(int16_t device);

// The place under a window position (twips); always 0..59.
int16_t SnapDeviceWindow(float top, float left);

// Window position of a place (twips), offsets included.
GridPlace WindowPosition(int16_t place);

void Reset();

} // namespace ModGriglia
