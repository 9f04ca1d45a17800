#include "equalizer/design/DesignPage.h"

#include "equalizer/app/ChannelStages.h"
#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/support/ModAEQCommon.h"
#include "equalizer/support/ModAEQDevice.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

namespace DesignPage {

void LoadWorkspace()
{
    ModAEQCommon::RegisterStartupPanels();
    ChannelStages::ShowChannelCapabilities(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
    PageSelection::SelectedStrip = 255;
    PageSelection::LoadPictureVertical(PageSelection::SelectedStrip);
    PlotView::LoadnPlot(2);
}

void LabelSelCorr_Click(int index)
{
    const int32_t allowed = ChannelStages::AllowedCorrection(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
    const auto& texts = ModLanguageStrings::StrMsgBox;
    // FIR alone stays possible on a channel that allows nothing: the start-up falls back to it.
    if (index == 0 && allowed == 1) {
        Dialogs::MsgBox(texts[9], Dialogs::Exclamation, QStringLiteral("FIR"));
        return;
    }
    if (index == 1 && allowed == 0) {
        Dialogs::MsgBox(texts[10], Dialogs::Exclamation, QStringLiteral("IIR"));
        return;
    }
    if (index == 2 && allowed != 2) {
        Dialogs::MsgBox(texts[11], Dialogs::Exclamation, QStringLiteral("FIR"));
        return;
    }
    CorrectionType = int16_t(index);
}

void SetLimitFIRTap()
{
    ChannelStages::ChannelTapLimit = ModAEQDevice::MaxFirTaps(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
}

void SetLimitNrIIR()
{
    ChannelStages::ChannelPeqLimit = ModAEQDevice::MaxPeqCount(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
}

void ShowGeometryImages(int) {}

void LayoutTargetPanel()
{
    ModAEQCommon::ArrangeParamPanels();
}

void SetFileTarget(int) {}

void SetFileTargetPost(int) {}

void ShowCorrectionMarks(int) {}

int GridLastRow(WizItem)
{
    return -1;
}

void Reset()
{
    CorrectionType = 2;
    AeqMode = 0;
}

} // namespace DesignPage

QTA_MODULE_RESET(DesignPage);
