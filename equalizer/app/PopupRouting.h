// The main window's pop-up menus. Plots and grids do not own menus: they mark who opened the
// window's menu (ModAEQPlotCalcolate::PopupOwner and the plot index, ModAEQCommon's
// PopupGridPhase) and pop it up; the window's item handlers below pass the chosen index back
// to the control that opened it.
#pragma once

#include "platform/PopupMenuItems.h"

namespace PopupRouting {

inline PopupMenuItems GenericMenu{33};
inline PopupMenuItems MenuPopUp{6};          // plot types
inline PopupMenuItems SmothingOctMenu{8};
inline PopupMenuItems BWCorrMenu{4};
inline PopupMenuItems FileListMenu;          // filled by the target panel
inline PopupMenuItems FileListMenuPost;
inline PopupMenuItems SessionMenu;
inline PopupMenuItems MenuODM;
inline PopupMenuItems MenuAsio;

// The captions and visibility the window's load gives the menus.
void PrepareMenus();

void MenuPopUpItem_Click(int index);
void FileListMenuItem_Click(int index);
void FileListMenuItemPost_Click(int index);
void SmothingOctMenuItem_Click(int index);
void BWCorrMenuItem_Click(int index);

void Reset();

} // namespace PopupRouting
