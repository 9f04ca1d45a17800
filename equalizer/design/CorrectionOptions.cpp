// The correction type and the FIR and IIR options of the design page's correction panel: the
// type, the magnitude and phase switches, the maximum boost, taps, latency and the FIR's phase and
// latency goals, the IIR filter count and its reset option, and the panel's layout.
#include "equalizer/design/CorrectionOptions.h"

#include "equalizer/design/DesignPage.h"
#include "equalizer/design/DesignPanels.h"

#include "equalizer/app/ChannelStages.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/WizBuild.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/measure/AeqTraceData.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/sessions/AeqFile.h"
#include "equalizer/support/ModAEQDevice.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/controls/GridTabModel.h"

#include <algorithm>
#include <cmath>

namespace DesignPage::CorrectionOptions {

namespace {

using namespace Panels;
namespace TG = ModAEQTabGrid;

OptionFace Shown(bool on, bool available = true)
{
    return available ? OptionFace{on, true, on ? ColorOn : ColorOff} : OptionFace{false, false, ColorUnavailable};
}

int16_t LimitIir()
{
    return int16_t(ModAEQDevice::IirLimits());
}

} // namespace

// ---- correction type, switches, FIR -----------------------------------------------------------

namespace {

// Why a correction type is refused (0 FIR, 1 IIR, 2 both): the control program's build has
// fixed texts of its own.
QString Refusal(int index)
{
    static const char* const control[] = {"Can't select FIR or FIR+IIR option, the device has no FIR filters",
                                          "Can't select IIR or FIR+IIR option, the device has no IIR filters",
                                          "Can't select FIR+IIR option, the device has no FIR or IIR filters"};
    static const char* const keys[] = {"StrMsgBox_8", "StrMsgBox_9", "StrMsgBox_10"};
    return WizBuild::Reduced() ? QString::fromLatin1(control[index]) : Lang(keys[index]);
}

} // namespace

void LabelSelCorr_Click(int index)
{
    const int32_t allowed = ChannelStages::AllowedCorrection(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
    // FIR alone stays possible on a channel that allows nothing: the channel change falls back to it
    if (index == 0 && allowed == 1) {
        Dialogs::MsgBox(Refusal(0), Dialogs::Exclamation, QStringLiteral("FIR"));
        return;
    }
    if (index == 1 && allowed == 0) {
        Dialogs::MsgBox(Refusal(1), Dialogs::Exclamation, QStringLiteral("IIR"));
        return;
    }
    if (index == 2 && allowed != 2) {
        Dialogs::MsgBox(Refusal(2), Dialogs::Exclamation, QStringLiteral("FIR"));
        return;
    }
    if (index < 0 || index > 2 || index == MainSettings.CorrectionType())
        return;
    MainSettings.SetCorrectionType(index);
    CorrectionType = int16_t(index);
    if (index == 1 && CorrectionBands::ShowPhaseBands) {
        CorrectionBands::ShowPhaseBands = false;
        CorrectionBands::PanelFace.showPressed[1] = false;
        ForPlots([](CalcPlotControl& p) { p.setUcPlotEnabled(true); });
    }
    // IIR has no phase part: the switch shows off while its stored value stays
    PanelFace.options[PhaseCorr] = index == 1 ? Shown(false, false) : Shown(CorrectionBands::PhaseCorrection.Enabled());
    if (index != 1)
        PanelFace.options[PhaseCorr].color = CorrectionBands::PhaseCorrection.Enabled() ? ColorOn : ColorUnavailable;
    ShowFirOptions();
    DesignEngine::SetCorrectionType(index);
    PanelFace.selectedType = index;
    LayoutCorrectionPanel();
    Changed();
}

void ToggleCorrection(int kind)
{
    if (kind != 0 && kind != 1)
        return;
    CorrectionSettings& s = kind == 0 ? CorrectionBands::MagnCorrection : CorrectionBands::PhaseCorrection;
    s.SetEnabled(!s.Enabled());
    PanelFace.options[size_t(kind)] = Shown(s.Enabled());
    bool& shown = kind == 0 ? CorrectionBands::ShowMagnBands : CorrectionBands::ShowPhaseBands;
    if (!s.Enabled() && shown) {
        shown = false;
        CorrectionBands::PanelFace.showPressed[size_t(kind)] = false;
        ForPlots([](CalcPlotControl& p) { p.setUcPlotEnabled(true); });
    }
    if (kind == 1)
        ShowFirOptions();
    LayoutCorrectionPanel();
    kind == 0 ? DesignEngine::SetMagnitudeCorrection(s) : DesignEngine::SetPhaseCorrection(s);
    Changed();
}

void ShowFirOptions()
{
    if (CorrectionBands::PhaseCorrection.Enabled()) {
        PanelFace.options[MinPhase] = PanelFace.options[LinearPhase] = Shown(false, false);
    } else {
        if (Fir.MinimumPhase()) {
            Fir.SetLinearPhase(false);
            Fir.SetAutoLatency(false);
        } else if (Fir.LinearPhase()) {
            Fir.SetMinimumPhase(false);
            Fir.SetAutoLatency(false);
        } else if (Fir.AutoLatency()) {
            Fir.SetMinimumPhase(false);
            Fir.SetLinearPhase(false);
        }
        PanelFace.options[MinPhase] = Shown(Fir.MinimumPhase());
        PanelFace.options[LinearPhase] = Shown(Fir.LinearPhase());
    }
    PanelFace.options[AutoLatency] = Shown(Fir.AutoLatency());
    if (!Fir.AutoLatency()) {
        PanelFace.options[MinLatency] = PanelFace.options[MinError] = Shown(false, false);
        PanelFace.textLatency = NumberText(Round(Fir.Latency(), 2));
    } else {
        PanelFace.options[MinLatency] = Shown(Fir.MinimizeLatency());
        PanelFace.options[MinError] = Shown(Fir.MinimizeError());
    }
}

void SetMaxBoost(int value)
{
    PanelFace.textBoost = QString::number(value);
    MainSettings.SetMaxBoost(value);
    DesignEngine::SetMaxBoost(value);
    Changed();
}

void UCUpDownBoost_UpDownClick(int value)
{
    if (SpinnerSyncFlag)
        return;
    PanelFace.boostSpinner = value;
    SetMaxBoost(value);
}

void TextBoost_Enter(const QString& text)
{
    bool ok = false;
    const double value = TextNumber(text, &ok);
    if (!ok) {
        Dialogs::MsgBox(Lang("StrWrongValue"), Dialogs::Exclamation, Lang("StrMaxBoostlc"));
        PanelFace.textBoost = QString::number(PanelFace.boostSpinner);
        Changed();
        return;
    }
    const int v = int(std::clamp(value, 0.0, 30.0));
    SpinnerSyncFlag = true;
    PanelFace.boostSpinner = v;
    SpinnerSyncFlag = false;
    SetMaxBoost(v);
}

void SetLimitFIRTap()
{
    ChannelStages::ChannelTapLimit = ModAEQDevice::MaxFirTaps(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
    const int32_t limit = ChannelStages::ChannelTapLimit > 0 ? ChannelStages::ChannelTapLimit : 512;
    double taps = TextNumber(PanelFace.textTaps);
    if (taps > limit)
        taps = limit;
    if (taps < 256)
        taps = 256;
    if (WizBuild::Current.exactTaps)
        taps = limit;
    PanelFace.textTaps = QString::number(int(std::nearbyint(taps)));
    Fir.SetTaps(int(std::nearbyint(taps)));
    MaxLatency = Round((Fir.Taps() - 48) * 0.0208333333333333, 1);
    if (!Fir.AutoLatency() && TextNumber(PanelFace.textLatency) > MaxLatency) {
        PanelFace.textLatency = NumberText(Round(MaxLatency, 2));
        Fir.SetLatency(Round(MaxLatency, 2));
    }
    DesignEngine::SetFir(Fir);
    Changed();
}

void TextTaps_Enter(const QString& text)
{
    bool ok = false;
    TextNumber(text, &ok);
    if (!ok) {
        Dialogs::MsgBox(Lang("StrWrongValue"), Dialogs::Exclamation, Lang("StrTapslc"));
        PanelFace.textTaps = QString::number(Fir.Taps());
        Changed();
        return;
    }
    PanelFace.textTaps = text;
    SetLimitFIRTap();
}

void TextLatency_Enter(const QString& text)
{
    bool ok = false;
    double value = TextNumber(text, &ok);
    if (!ok) {
        Dialogs::MsgBox(Lang("StrWrongValue"), Dialogs::Exclamation, Lang("StrTapslc"));
        PanelFace.textLatency = NumberText(Round(Fir.Latency(), 2));
        Changed();
        return;
    }
    value = Round(std::max(std::min(value, MaxLatency), 1.0), 2);
    PanelFace.textLatency = NumberText(value);
    Fir.SetAutoLatency(false);
    if (!CorrectionBands::PhaseCorrection.Enabled()) {
        Fir.SetMinimumPhase(false);
        Fir.SetLinearPhase(false);
    }
    Fir.SetLatency(value);
    ShowFirOptions();
    DesignEngine::SetFir(Fir);
    Changed();
}

void LabelAutoLatency_Click()
{
    Fir.SetAutoLatency(!Fir.AutoLatency());
    if (!CorrectionBands::PhaseCorrection.Enabled() && Fir.AutoLatency()) {
        Fir.SetLinearPhase(false);
        Fir.SetMinimumPhase(false);
    }
    ShowFirOptions();
    DesignEngine::SetFir(Fir);
    Changed();
}

void ToggleMinimumPhase()
{
    if (CorrectionBands::PhaseCorrection.Enabled())
        return;
    Fir.SetMinimumPhase(!Fir.MinimumPhase());
    if (Fir.MinimumPhase()) {
        Fir.SetLinearPhase(false);
        Fir.SetAutoLatency(false);
    }
    ShowFirOptions();
    DesignEngine::SetFir(Fir);
    Changed();
}

void ToggleLinearPhase()
{
    if (CorrectionBands::PhaseCorrection.Enabled())
        return;
    Fir.SetLinearPhase(!Fir.LinearPhase());
    if (Fir.LinearPhase()) {
        Fir.SetMinimumPhase(false);
        Fir.SetAutoLatency(false);
    }
    ShowFirOptions();
    DesignEngine::SetFir(Fir);
    Changed();
}

// The two latency goals may both be on, never both off.
static void ToggleGoal(bool latency)
{
    if (!Fir.AutoLatency())
        return;
    const bool self = latency ? Fir.MinimizeLatency() : Fir.MinimizeError();
    const bool other = latency ? Fir.MinimizeError() : Fir.MinimizeLatency();
    bool newSelf = self, newOther = other;
    if (other)
        newSelf = !self;
    else if (self) {
        newSelf = false;
        newOther = true;
    } else
        newSelf = true;
    Fir.SetMinimizeLatency(latency ? newSelf : newOther);
    Fir.SetMinimizeError(latency ? newOther : newSelf);
    ShowFirOptions();
    DesignEngine::SetFir(Fir);
    Changed();
}

void ToggleMinimizeLatency()
{
    ToggleGoal(true);
}

void ToggleMinimizeError()
{
    ToggleGoal(false);
}

// ---- IIR options -----------------------------------------------------------------------------

void SetLimitNrIIR()
{
    ChannelStages::ChannelPeqLimit = ModAEQDevice::MaxPeqCount(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
    const int16_t limit = LimitIir();
    Iir.SetSampleRate(96000);
    Iir.SetMaxGain(15);
    Iir.SetMinGain(-15);
    double count = TextNumber(PanelFace.textIirCount);
    if (count > limit)
        count = limit;
    if (count < 1)
        count = 1;
    SpinnerSyncFlag = true;
    Iir.SetFilterCount(int(std::nearbyint(count)));
    PanelFace.textIirCount = QString::number(Iir.FilterCount());
    PanelFace.iirSpinner = Iir.FilterCount();
    SpinnerSyncFlag = false;
    DesignEngine::SetIir(Iir);
    LayoutCorrectionPanel();
    Changed();
}

void TextnFilterIIR_Enter(const QString& text)
{
    bool ok = false;
    TextNumber(text, &ok);
    if (!ok) {
        Dialogs::MsgBox(Lang("StrWrongValue"), Dialogs::Exclamation, Lang("StrNumberFilters"));
        PanelFace.textIirCount = QString::number(Iir.FilterCount());
        Changed();
        return;
    }
    PanelFace.textIirCount = text;
    SetLimitNrIIR();
}

void UCUpDownnFilterIIR_UpDownClick(int value)
{
    if (SpinnerSyncFlag)
        return;
    const int16_t limit = LimitIir();
    Iir.SetSampleRate(96000);
    Iir.SetMaxGain(15);
    Iir.SetMinGain(-15);
    if (limit < value) {
        SpinnerSyncFlag = true;
        value = limit;
        SpinnerSyncFlag = false;
    }
    PanelFace.iirSpinner = value;
    Iir.SetFilterCount(value);
    PanelFace.textIirCount = QString::number(value);
    DesignEngine::SetIir(Iir);
    LayoutCorrectionPanel();
    Changed();
}

void ImgOptionIIR_Click()
{
    ResetUnusedFilters = int16_t(1 - ResetUnusedFilters);
    ShowIirResetOption();
    Changed();
}

void ShowIirResetOption()
{
    PanelFace.options[IirReset] = Shown(ResetUnusedFilters == 1);
}

// The correction panel: the band frames, the FIR frame and the IIR frame that the switches and
// the type call for, stacked under the switches (twips).
void LayoutCorrectionPanel()
{
    namespace L = PanelLayout;
    WizGeometry& g = Geometry();
    const int type = MainSettings.CorrectionType();
    const double width = L::ColumnWidth - 60;
    double y = L::SwitchTop + L::CaptionHeight;
    const auto frame = [&](WizItem item, bool shown, double height) {
        g.SetVisible(item, shown);
        if (shown) {
            g.SetBox(item, 30, y + 100, width, height);
            y += 100 + height;
        }
    };
    PanelFace.frameMagn = CorrectionBands::MagnCorrection.Enabled();
    const double magn = PlaceGrid(Grid::AEQMagn, WizItem::GridAEQMagn, L::BandGridTop);
    frame(WizItem::FrameMagn, PanelFace.frameMagn, L::BandGridTop + magn + 60);
    if (PanelFace.frameMagn)
        y += 100;
    PanelFace.framePhase = CorrectionBands::PhaseCorrection.Enabled() && type != 1;
    const double phase = PlaceGrid(Grid::AEQPhase, WizItem::GridAEQPhase, L::BandGridTop);
    frame(WizItem::FramePhase, PanelFace.framePhase, L::BandGridTop + phase + 80);
    if (PanelFace.framePhase)
        y += 100;
    PanelFace.frameFir = type != 1;
    if (PanelFace.frameFir) {
        PanelFace.firTop = y + 100;
        y = PanelFace.firTop + L::FirFrameHeight;
    }
    PanelFace.frameIir = type != 0;
    PanelFace.iirResetShown = Iir.FilterCount() != LimitIir();
    const double iirGridTop = PanelFace.iirResetShown ? L::IirGridTop : L::IirGridTop - 300;
    const double iir = PlaceGrid(Grid::IIRAeq, WizItem::GridIIRAeq, iirGridTop);
    frame(WizItem::FrameIir, PanelFace.frameIir, iirGridTop + iir + 60);
    RegisterPanel(4, y + 200, Lang("StrAEQ"));
}

// ---- the page's start-up, stored corrections and results ------------------------------------

namespace {

namespace P = ModAEQProject;
namespace WR = WorkspaceRecords;

} // namespace

void LoadSettings(Panels::WorkspaceFiles& files)
{
    Fir.SetUpperFrequency(18000);
    if (files.Read("AeqFir.tmp", WR::FirVersion, P::LoadAeqFirTmp))
        P::PutBackAeqFir();
    Fir.SetUpperFrequency(18000);
    if (files.Read("AeqIir.tmp", WR::IirVersion, P::LoadAeqIirTmp))
        P::PutBackAeqIir();
}

void ClearResults()
{
    AeqFirTaps.assign(1, 0);
    AeqIirFrequencies.assign(1, 0);
    AeqIirGains.assign(1, 0);
    AeqIirQs.assign(1, 0);
}

void FillOptionControls()
{
    SpinnerSyncFlag = true;
    PanelFace.boostSpinner = int(Round(MainSettings.MaxBoost(), 0));
    PanelFace.textBoost = QString::number(PanelFace.boostSpinner);
    SpinnerSyncFlag = false;
    PanelFace.selectedType = MainSettings.CorrectionType();
    // An IIR-only correction has no phase part: shown off, and the engine is told so at once
    // (the switches shown and the engine must agree).
    if (MainSettings.CorrectionType() == 1 && CorrectionBands::PhaseCorrection.Enabled()) {
        CorrectionBands::PhaseCorrection.SetEnabled(false);
        CorrectionBands::MagnCorrection.SetEnabled(true);
        DesignEngine::SetPhaseCorrection(CorrectionBands::PhaseCorrection);
        DesignEngine::SetMagnitudeCorrection(CorrectionBands::MagnCorrection);
    }
    for (int k = 0; k < 2; ++k) {
        const bool on = (k == 0 ? CorrectionBands::MagnCorrection : CorrectionBands::PhaseCorrection).Enabled();
        PanelFace.options[size_t(k)] = {on, !(k == 1 && MainSettings.CorrectionType() == 1), on ? ColorOn : ColorUnavailable};
    }
    PanelFace.textTaps = QString::number(Fir.Taps());
    PanelFace.textLatency = NumberText(Round(Fir.Latency(), 2));
    MaxLatency = Round((Fir.Taps() - 48) * 0.0208333333333333, 1);
    ShowFirOptions();
    SpinnerSyncFlag = true;
    PanelFace.textIirCount = QString::number(Iir.FilterCount());
    PanelFace.iirSpinner = Iir.FilterCount();
    ShowIirResetOption();
    SpinnerSyncFlag = false;
}

void ApplyStoredType(const AeqFile::Settings& s)
{
    MainSettings.SetMaxBoost(s.main.MaxBoost);
    DesignEngine::SetMaxBoost(Round(s.main.MaxBoost, 0));   // the boost shown; the settings keep the stored one
    LabelSelCorr_Click(s.main.CorrectionType);
}

void ApplyStoredFilters()
{
    P::PutBackAeqFir();
    MaxLatency = Round((Fir.Taps() - 48) * 0.0208333333333333, 1);
    if (!CorrectionBands::PhaseCorrection.Enabled() && Fir.AutoLatency()) {
        Fir.SetLinearPhase(false);
        Fir.SetMinimumPhase(false);
    }
    DesignEngine::SetFir(Fir);

    P::PutBackAeqIir();
    const int32_t most = ModAEQDevice::IirLimits();
    if (Iir.FilterCount() > most)
        Iir.SetFilterCount(most);
    DesignEngine::SetIir(Iir);
}

void TakeResults(const AeqEngine& engine)
{
    AeqFirTaps = engine.FirTaps();
}

void ShowLatencyFound(const QString& text)
{
    PanelFace.textLatency = text;
}

void ShowIirResults()
{
    const std::vector<AeqTraceData::IirRow> rows = AeqTraceData::IirResultRows();
    // what is sent and stored is what the list shows
    AeqIirFrequencies.clear();
    AeqIirGains.clear();
    AeqIirQs.clear();
    for (const AeqTraceData::IirRow& r : rows) {
        AeqIirFrequencies.push_back(r.freq);
        AeqIirGains.push_back(r.gain);
        AeqIirQs.push_back(r.q);
    }
    GridTabModel& grid = PageGrid(Grid::IIRAeq);
    // the list is dimensioned by the page's set-up; before it only the arrays are brought in line
    if (grid.Rows().empty())
        return;
    // every row written in place and laid out once: the list stays where the user left it (at
    // its lowest bands when it first fills), where adding rows one by one would scroll to the last
    for (int16_t k = 0; k <= grid.nItemMax(); ++k) {
        if (size_t(k) < rows.size()) {
            const AeqTraceData::IirRow& r = rows[size_t(k)];
            grid.AddAllRowUsed(k, QString::number(r.freq), NumberText::Format(r.gain * 0.5 - 15),
                               NumberText::Format(ModAEQPlotCalcolate::QValueTable[size_t(r.q)]), -1, -1, 0);
        } else {
            grid.AddAllRowUsed(k, QString(), QString(), QString(), 0, 0, 0);
        }
    }
    grid.refreshGrid();
}

void Reset()
{
    CorrectionType = 0;
    Fir = FirSettings{};
    Iir = IirSettings{};
    ResetUnusedFilters = 0;
    MaxLatency = 9.7;
    AeqFirTaps.clear();
    AeqIirFrequencies.clear();
    AeqIirGains.clear();
    AeqIirQs.clear();
    PanelFace = Face{};
}

} // namespace DesignPage::CorrectionOptions

QTA_MODULE_RESET(DesignPage::CorrectionOptions);
