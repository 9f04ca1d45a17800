#include "equalizer/design/DesignPage.h"

#include "equalizer/app/ChannelStages.h"
#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/support/ModAEQCommon.h"
#include "equalizer/support/ModAEQDevice.h"
#include "equalizer/support/ModAEQImportTarget.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

namespace DesignPage {

void LoadWorkspace()
{
    namespace P = ModAEQProject;
    // each group read is put back; a group whose file is missing or unusable keeps its defaults
    ModAEQTabGrid::DimensionTables();
    const bool device = P::LoadDeviceTmp();
    if (device)
        ProjectTag = P::DeviceView.ProjectTag;
    if (P::LoadPeqTmp())
        P::PutBackPeq();
    if (P::LoadPostPeqTmp())
        P::PutBackPostPeq();
    if (P::LoadSmoothMagnTmp())
        P::PutBackSmoothMagn();
    if (P::LoadSmoothPhaseTmp())
        P::PutBackSmoothPhase();
    if (P::LoadIrCutParamTmp())
        P::PutBackIrCutParam();
    if (P::LoadMagnCorrTmp())
        P::PutBackMagnCorr();
    if (P::LoadPhaseCorrTmp())
        P::PutBackPhaseCorr();
    if (P::LoadAeqFirTmp())
        P::PutBackAeqFir();
    if (P::LoadAeqIirTmp())
        P::PutBackAeqIir();
    if (P::LoadParamTmp())
        P::PutBackParam();
    MainSettings.SetCorrectionType(CorrectionType);
    MainSettings.SetMode(AeqMode);
    for (size_t i = 0; i < TargetPeqPoints.size(); ++i)
        Target.AddPeqPoint(TargetPeqPoints[i]);
    for (size_t i = 0; i < PostTargetPeqPoints.size(); ++i)
        PostTarget.AddPeqPoint(PostTargetPeqPoints[i]);
    for (size_t i = 0; i < MagnBands.size(); ++i) {
        MagnCorrection.AddBand(MagnBands[i]);
        PhaseCorrection.AddBand(PhaseBands[i]);
    }
    MainSettings.AttachIrWindow(IrWindow);
    MainSettings.AttachMagnitudeSmoothing(MagnSmoothing);
    MainSettings.AttachPhaseSmoothing(PhaseSmoothing);
    MainSettings.AttachTarget(Target);
    MainSettings.AttachPostTarget(PostTarget);
    MainSettings.AttachMagnitudeCorrection(MagnCorrection);
    MainSettings.AttachPhaseCorrection(PhaseCorrection);
    MainSettings.AttachFir(Fir);
    MainSettings.AttachIir(Iir);
    ShowMagnBands = ShowPhaseBands = false;
    ModAEQImportTarget::ListTargetFiles();
    ModAEQImportTarget::ListPostTargetFiles();
    ModAEQImportTarget::TargetMenuCount = int16_t(ModAEQImportTarget::TargetFileList.size() - 1);
    ModAEQImportTarget::PostTargetMenuCount = int16_t(ModAEQImportTarget::PostTargetFileList.size() - 1);

    ModAEQCommon::RegisterStartupPanels();
    ChannelStages::ShowChannelCapabilities(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
    PageSelection::SelectedStrip = 255;
    PageSelection::LoadPictureVertical(PageSelection::SelectedStrip);
    PlotView::LoadnPlot(device ? P::DeviceView.PlotView : 2);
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
    MainSettings.SetCorrectionType(index);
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
    MainSettings = AeqMainSettings{};
    IrWindow = IrWindowSettings{};
    Fir = FirSettings{};
    Iir = IirSettings{};
    Target = TargetSettings{};
    PostTarget = PostTargetSettings{};
    for (auto* points : {&TargetPeqPoints, &PostTargetPeqPoints})
        for (PeqPointSettings& p : *points)
            p = PeqPointSettings{};
    MagnCorrection = CorrectionSettings{};
    PhaseCorrection = CorrectionSettings{};
    for (auto* bands : {&MagnBands, &PhaseBands})
        for (CorrectionBandSettings& b : *bands)
            b = CorrectionBandSettings{};
    MagnSmoothing = SmoothSettings{};
    PhaseSmoothing = SmoothSettings{};
    SmoothMagnStarts = SmoothPhaseStarts = {0};
    SmoothMagnStops = SmoothPhaseStops = {24000};
    SmoothMagnWidths = SmoothPhaseWidths = {0};
    ResetUnusedFilters = 0;
    ShowMagnBands = ShowPhaseBands = false;
    TextFreqMinMax = {"300", "8000", "300", "8000"};
    FillingControls = false;
    ProjectTag = 0;
    AeqFirTaps.clear();
    AeqIirFrequencies.clear();
    AeqIirGains.clear();
    AeqIirQs.clear();
}

} // namespace DesignPage

QTA_MODULE_RESET(DesignPage);
