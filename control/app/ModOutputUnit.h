// The output level unit of every output meter and threshold display (2 volts rms, 3 watts,
// 4 a second watts entry the menu hides, 5 dBu): its captions, the unit menu and applying a
// choice to the main window's labels, the open channel windows and the meter window.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace ModOutputUnit {

constexpr int16_t FirstUnit = 2;
constexpr int16_t LastUnit = 5;
constexpr int16_t DefaultUnit = 5;
constexpr int16_t UnitMenuOwner = 19;   // owner code of the generic menu used as the unit menu

void InitCaptions();

// A unit code brought into 2..5 (anything else restored from a file would index past the captions).
int16_t ClampUnit(int16_t code);

struct OutputUnitViews {
    std::function<void(int16_t code)> showUnit;             // unit labels and tool tips of the main window
    std::function<void(int16_t code)> applyToMeterWindow;   // the meter window's scales, while it is open
};
inline OutputUnitViews Views;

// Applies menu item index (unit code - 2).
void UnitOutAmpItemSelected(int16_t index);

// Fills the generic menu as the unit menu and names this window its owner.
void PrepareUnitMenu();

void Reset();

} // namespace ModOutputUnit
