// The main window's shared pop-up menus as item arrays. The start-up creates their items and
// the captions that come from the option lists; the windows that pop a menu up set its owner
// code and change captions and visibility as their choice needs.
#pragma once

#include "platform/PopupMenuItems.h"

namespace PopupMenus {

inline PopupMenuItems HpLPMenu;           // crossover slope, by slope code 0..22
inline PopupMenuItems OutXoverModeMenu;   // crossover mode 0..2
inline PopupMenuItems FIRParMenu;         // FIR parameters 0..10, captions set by the caller
inline PopupMenuItems GenericMenu;        // 0..GenericMenuLastItem, captions set by the caller
inline PopupMenuItems PEQMenu;            // PEQ band type 0..16
inline PopupMenuItems SourceMenu;         // input source 0..3

// Owner code of the generic menu for the add-device window's model choice.
constexpr int16_t OwnerAddDevice = 0;

// Creates the crossover-slope, crossover-mode, FIR-parameter and generic menus.
void CreateStartupMenus();
// Creates the PEQ type and input source menus (the later stretch of the main window's load).
void CreatePeqAndSourceMenus();

void Reset();

} // namespace PopupMenus
