// What lies under the mouse in the main window, so that a plot drops its mouse read-out when
// the cursor leaves it and the wheel scrolls the right thing: the grid under the cursor, or
// the page's panel column. The tracking runs on every tick of the window's mouse timer; the
// wheel reaches the routing only while the window is active. Also the opening of a panel from
// its title strip, which scrolls the opened panel into view.
//
// Tracking and routing skip what is not there (a grid not built yet, a hidden frame): every
// step runs whatever the one before found.
#pragma once

#include "equalizer/app/WizGeometry.h"

#include <array>
#include <cstdint>

namespace MouseTracking {

inline bool MouseOverPanel = false;    // over the page's panel column and over none of its tracked grids
inline bool WheelScrolling = false;    // the column was scrolled by the wheel less than a second ago

// The tracked grids of the AEQ page in priority order, and their "cursor over it" flags.
constexpr std::array<WizItem, 8> AeqGrids = {WizItem::GridAEQMagn,     WizItem::GridAEQPhase,  WizItem::GridIIRAeq,
                                             WizItem::GridEQpostTarget, WizItem::GridEQTarget,  WizItem::GridTargetSeg,
                                             WizItem::GridSmoothMagn,   WizItem::GridSmoothPhase};
inline std::array<bool, 8> OverGrid{};
inline bool OverGridTabSession = false;

constexpr int CheckScrollMs = 1000;
constexpr int WheelPanelStep = 2;

void TrackMouseOver();
// rotation >= 0 is one step up (towards the start of a list), below 0 one step down.
void MouseWheel(int keys, int rotation, int x, int y);
// The tick of the check-scroll timer (a second after the last wheel step on a column).
void TimerCheckScroll_Timer();
bool CheckScrollTimerActive();

// Opens AEQ panel index (0..5) when closed and scrolls it into view; false for an index out
// of range.
bool ToggleParamPanel(int index);
bool ToggleParamPanelListen(int index);

void Reset();

} // namespace MouseTracking
