/*
 * Keeps one callback per pair of menu and owner code and passes a picked index to it. The click
 * carries no owner: OwnerOf works it out at that moment from the shared owner words, so a window
 * sets its word before the pop-up and it must still hold when the pick arrives. Generic picks with
 * the output unit's owner code bypass the map.
 */
#include "control/app/ModMainMenus.h"

#include "platform/ModuleState.h"

#include "control/app/ModOutputUnit.h"

namespace ModMainMenus {

namespace {

std::map<std::pair<Menu, int16_t>, std::function<void(int)>>& Targets()
{
    static std::map<std::pair<Menu, int16_t>, std::function<void(int)>> targets;
    return targets;
}

void Fill(PopupMenuItems& menu, std::initializer_list<const char*> captions)
{
    menu.items.clear();
    for (const char* caption : captions)
        menu.items.push_back(PopupMenuItem{QString::fromLatin1(caption)});
    menu.ownerCode = 0;
}

// The owner code that receives a pick of the menu.
int16_t OwnerOf(Menu menu)
{
    switch (menu) {
    case Menu::DelayUnit:
        return GroupEditorPopupFlag != 0 ? GroupEditorOwner : int16_t(-2);   // outside a group editor: nobody
    case Menu::PEQ:
        return GroupEditorPopupFlag != 0 ? GroupEditorOwner : int16_t(0);
    case Menu::Source:
        return SourceMenuOwner;
    case Menu::Meter:
        // Values 1 and 2 share one registration under code 1; 0 stays 0.
        return MeterMenuOwner == 2 ? int16_t(1) : MeterMenuOwner;
    case Menu::Plot:
        return PlotMenuOwner;
    case Menu::Generic:
        return PopupMenus::GenericMenu.ownerCode;
    default:
        return 0;
    }
}

} // namespace

void CreateDesignedMenus()
{
    Fill(DelayUnitMenu, {"Time [ms]", "Distance [m]"});
    Fill(MenuFIR, {"Wizard", "Import/View", "Save"});
    Fill(ShapeEq1, {"Bell", "Hi-Shelving", "Lo-Shelving"});
    Fill(VumeterMenu, {"Before Gain", "Before Compressor", "After Compressor"});
    Fill(SmoothingMenu, {"OFF", "1", "1/2", "1/3", "1/6", "1/12"});
    Fill(PlotMenu, {"MAGNITUDE", "PHASE"});
}

void SetTarget(Menu menu, int16_t owner, std::function<void(int index)> callback)
{
    // Registering a pair again replaces its callback; removing an absent pair does nothing.
    if (callback)
        Targets()[{menu, owner}] = std::move(callback);
    else
        Targets().erase({menu, owner});
}

void ItemClick(Menu menu, int index)
{
    const int16_t owner = OwnerOf(menu);
    if (menu == Menu::Generic && owner == ModOutputUnit::UnitMenuOwner) {
        ModOutputUnit::UnitOutAmpItemSelected(int16_t(index));
        return;
    }
    // A pick whose pair has no callback is dropped silently.
    auto it = Targets().find({menu, owner});
    if (it != Targets().end() && it->second)
        it->second(index);
}

// Leaves these menus empty until CreateDesignedMenus runs again, and every window has to register
// anew.
void Reset()
{
    for (PopupMenuItems* menu : {&DelayUnitMenu, &MenuFIR, &ShapeEq1, &VumeterMenu, &SmoothingMenu, &PlotMenu})
        *menu = PopupMenuItems{};
    SourceMenuOwner = MeterMenuOwner = GroupEditorPopupFlag = PlotMenuOwner = 0;
    Targets().clear();
}

} // namespace ModMainMenus

QTA_MODULE_RESET(ModMainMenus);
