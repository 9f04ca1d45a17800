#include "equalizer/sessions/ListenPage.h"

#include "equalizer/app/PlotView.h"
#include "equalizer/support/ModAEQCommon.h"
#include "platform/ModuleState.h"

namespace ListenPage {

void LoadSessionFiles()
{
    PlotView::VerifyPlotsShown = false;
}

void ShowListenStatus() {}

void UpdateListenControls()
{
    const ModAEQCommon::PanelRecord panel = ModAEQCommon::Column(3).panels[1];
    ModAEQCommon::SetParamPanel(3, 1, panel.isOpen, panel.visible, panel.width, panel.height[0],
                                ListenPanelContentHeight, panel.left, panel.title);
}

int SessionListLastRow()
{
    return -1;
}

void Reset()
{
    ListenPanelContentHeight = DefaultListenPanelHeight;
    StoredFirWords.clear();
    StoredIirFrequencies.clear();
    StoredIirGains.clear();
    StoredIirQs.clear();
}

} // namespace ListenPage

QTA_MODULE_RESET(ListenPage);
