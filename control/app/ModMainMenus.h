// The main window's pop-up menus that other windows borrow: the item arrays the window is
// designed with, the owner words a window sets before it pops one up, and the forwarding of a
// picked item to the window that asked (its ...ItemSelected callback, registered by owner).
#pragma once

#include "control/app/PopupMenus.h"
#include "platform/PopupMenuItems.h"
#include <cstdint>
#include <functional>
#include <map>

namespace ModMainMenus {

// Menus whose items the window is designed with.
inline PopupMenuItems DelayUnitMenu;
inline PopupMenuItems MenuFIR;
inline PopupMenuItems ShapeEq1;
inline PopupMenuItems VumeterMenu;
inline PopupMenuItems SmoothingMenu;
inline PopupMenuItems PlotMenu;

void CreateDesignedMenus();

enum class Menu { DelayUnit, HpLP, PEQ, Source, FIR, Meter, Smoothing, OutXoverMode, Plot, Generic };

// Owner words of the menus several windows share.
inline int16_t SourceMenuOwner = 0;        // 0 channel window, 1 auto-switch editor
inline int16_t MeterMenuOwner = 0;         // 0 group window, 1 or 2 meter window
inline int16_t GroupEditorPopupFlag = 0;   // -1 while a group editor borrowed the delay-unit or PEQ menu
inline int16_t PlotMenuOwner = 0;          // 0 editor plot, 2 all-channels view

// The owner code under which a window registers, per menu; for menus with one user the code is 0.
constexpr int16_t GroupEditorOwner = -1;

// Registers (or with an empty function removes) the callback of a window for a menu and owner code.
void SetTarget(Menu menu, int16_t owner, std::function<void(int index)> callback);

// The main window's click handler of a menu: passes the index to the owner's callback.
void ItemClick(Menu menu, int index);

void Reset();

} // namespace ModMainMenus
