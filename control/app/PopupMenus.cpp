/*
 * Fills the shared pop-up menus from the OptionLists texts, so that an item's index is the code it
 * stands for. Menus made by count alone start without captions from here.
 */
#include "control/app/PopupMenus.h"

#include "platform/ModuleState.h"

#include "control/app/OptionLists.h"

namespace PopupMenus {

namespace {

template <size_t N>
PopupMenuItems FromList(const std::array<QString, N>& captions)
{
    PopupMenuItems menu(static_cast<int>(N));
    for (size_t i = 0; i < N; ++i)
        menu.items[i].caption = captions[i];
    return menu;
}

} // namespace

void CreateStartupMenus()
{
    FIRParMenu = PopupMenuItems(11);
    OutXoverModeMenu = FromList(OptionLists::XoverModeNames);
    HpLPMenu = FromList(OptionLists::XoverSlopeNames);
    // Slope codes 13 and 14 are unused: their blank items stay hidden.
    HpLPMenu.items[13].visible = false;
    // Hiding rather than removing them keeps items 15 to 22 at their slope codes.
    HpLPMenu.items[14].visible = false;
    // The constant is the last index, 40, so the menu needs 41 items.
    GenericMenu = PopupMenuItems(OptionLists::GenericMenuLastItem + 1);
}

void CreatePeqAndSourceMenus()
{
    PEQMenu = FromList(OptionLists::PeqTypeNames);
    SourceMenu = FromList(OptionLists::InputSourceNames);
}

void Reset()
{
    for (PopupMenuItems* menu : {&HpLPMenu, &OutXoverModeMenu, &FIRParMenu, &GenericMenu, &PEQMenu, &SourceMenu})
        *menu = PopupMenuItems{};
}

} // namespace PopupMenus

QTA_MODULE_RESET(PopupMenus);
