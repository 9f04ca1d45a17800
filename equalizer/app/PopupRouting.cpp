/*
 * Fills the window's pop-up menus and sends a chosen item back to the control that opened the
 * menu. The plot and grid handlers find that control through marks set before the menu popped up,
 * and do nothing when there is no window; the file list handlers go straight to the target panel.
 */
#include "equalizer/app/PopupRouting.h"

#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/app/WizTunoraView.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/support/ModAEQCommon.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "platform/ModuleState.h"

namespace PopupRouting {

// Builds each menu anew, so captions from an earlier call do not survive. Each loop bound equals
// the item count given just above it and must change with it. GenericMenu gets its 33 items but no
// captions here.
void PrepareMenus()
{
    GenericMenu = PopupMenuItems(33);
    MenuPopUp = PopupMenuItems(6);
    for (int i = 0; i < 6; ++i)
        MenuPopUp.items[size_t(i)].caption = ModLanguageStrings::StrUcMenu[size_t(i)];
    SmothingOctMenu = PopupMenuItems(8);
    for (int i = 0; i < 8; ++i)
        SmothingOctMenu.items[size_t(i)].caption = ModAEQPlotCalcolate::SmoothWidthCaptions[size_t(i)];
    BWCorrMenu = PopupMenuItems(4);
    for (int i = 0; i < 4; ++i)
        BWCorrMenu.items[size_t(i)].caption = ModAEQPlotCalcolate::BandwidthCaptions[size_t(i)] + QStringLiteral(" Oct");
}

void MenuPopUpItem_Click(int index)
{
    WizTunoraView* view = View();
    if (!view)
        return;
    // The owner picks both the plot family and the variable that holds the plot's index: owners 0
    // and 1 share PopupPlotIndex, while 2 and 3 each have their own. Any other owner is ignored.
    switch (ModAEQPlotCalcolate::PopupOwner) {
    case 0:
        view->MenuPlotType(PlotFamily::Design, ModAEQPlotCalcolate::PopupPlotIndex, index);
        break;
    case 1:
        view->MenuPlotType(PlotFamily::Measure, ModAEQPlotCalcolate::PopupPlotIndex, index);
        break;
    case 2:
        view->MenuPlotType(PlotFamily::Listen, ModAEQPlotCalcolate::PopupListenIndex, index);
        break;
    case 3:
        view->MenuPlotType(PlotFamily::Verify, ModAEQPlotCalcolate::PopupVerifyIndex, index);
        break;
    default:
        break;
    }
}

void FileListMenuItem_Click(int index)
{
    DesignPage::TargetPanel::SetFileTarget(index);
}

void FileListMenuItemPost_Click(int index)
{
    DesignPage::TargetPanel::SetFileTargetPost(index);
}

void SmothingOctMenuItem_Click(int index)
{
    // The phase mark chooses between the two grids of a kind; the flag is true for the smoothing
    // grids and false for the AEQ grids below.
    if (WizTunoraView* view = View())
        view->GridMenuItemSelected(ModAEQCommon::PopupGridPhase ? WizItem::GridSmoothPhase : WizItem::GridSmoothMagn,
                                   true, index);
}

void BWCorrMenuItem_Click(int index)
{
    if (WizTunoraView* view = View())
        view->GridMenuItemSelected(ModAEQCommon::PopupGridPhase ? WizItem::GridAEQPhase : WizItem::GridAEQMagn, false,
                                   index);
}

void Reset()
{
    GenericMenu = PopupMenuItems(33);
    MenuPopUp = PopupMenuItems(6);
    SmothingOctMenu = PopupMenuItems(8);
    BWCorrMenu = PopupMenuItems(4);
    FileListMenu = FileListMenuPost = SessionMenu = MenuODM = MenuAsio = PopupMenuItems();
}

} // namespace PopupRouting

QTA_MODULE_RESET(PopupRouting);
