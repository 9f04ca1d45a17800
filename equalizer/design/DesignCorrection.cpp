// The smoothing panel, the AEQ mode, and the correction panel: type, switches, FIR and IIR
// options, frequency range, result toggles and correction bands.
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/DesignPanels.h"

#include "equalizer/app/WizBuild.h"
#include "equalizer/app/ChannelStages.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/app/PopupRouting.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/measure/IrCutPanel.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/plot/CalcPlotShared.h"
#include "equalizer/support/ModAEQCommon.h"
#include "equalizer/support/ModAEQDevice.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/Dialogs.h"
#include "platform/controls/GridTabModel.h"

#include <algorithm>
#include <cmath>

namespace DesignPage {

namespace {

using namespace Panels;
namespace TG = ModAEQTabGrid;

OptionFace Shown(bool on, bool available = true)
{
    return available ? OptionFace{on, true, on ? ColorOn : ColorOff} : OptionFace{false, false, ColorUnavailable};
}

// ---- smoothing ----

constexpr std::array<const char*, 8> WidthTexts{"OFF", "1", "1/2", "1/3", "1/6", "1/12", "1/24", "1/48"};
constexpr std::array<double, 8> WidthValues{0, 1, 0.5, 0.333, 0.166, 0.0833, 0.0416, 0.0208};

double WidthValue(const QString& text)
{
    for (size_t i = 0; i < WidthTexts.size(); ++i)
        if (text == QLatin1String(WidthTexts[i]))
            return WidthValues[i];
    return 0;
}

struct SmoothSide {
    TG::GridRowTable& table;
    SmoothSettings& settings;
    std::vector<double>&starts, &stops, &widths;
    Grid grid;
};

SmoothSide Smooth(bool phase)
{
    if (phase)
        return {TG::SmoothPhaseTable, PhaseSmoothing, SmoothPhaseStarts, SmoothPhaseStops, SmoothPhaseWidths,
                Grid::SmoothPhase};
    return {TG::SmoothMagnTable, MagnSmoothing, SmoothMagnStarts, SmoothMagnStops, SmoothMagnWidths, Grid::SmoothMagn};
}

void SmoothDefaultRow(const SmoothSide& s)
{
    s.table.LastUsedRow = 0;
    PageGrid(s.grid).RemoveRow(true, 0);
    const QString off = Lang("StrOFF");
    s.table.rows[0] = TG::GridRow{QStringLiteral("0"), QStringLiteral("24000"), off, -1, -1, -1};
    PageGrid(s.grid).AddRow(0, QStringLiteral("0"), QStringLiteral("24000"), off, -1, -1, -1);
}

void SendSmooth(bool phase)
{
    const SmoothSide s = Smooth(phase);
    const auto take = [&s] {
        std::vector<double> a, b, c;
        for (const TG::GridRow& row : s.table.rows)
            if (On(row.Used) && On(row.Enabled) && !row.Text1.isEmpty() && !row.Text2.isEmpty()) {
                a.push_back(TextNumber(row.Text1));
                b.push_back(TextNumber(row.Text2));
                c.push_back(WidthValue(row.Text3));
            }
        s.starts = a;
        s.stops = b;
        s.widths = c;
    };
    take();
    if (s.starts.empty()) {   // the engine always has a segment
        SmoothDefaultRow(s);
        take();
    }
    s.settings.SetSegmentStarts(s.starts);
    s.settings.SetSegmentStops(s.stops);
    s.settings.SetSegmentWidths(s.widths);
    phase ? DesignEngine::SetPhaseSmoothing(s.settings) : DesignEngine::SetMagnitudeSmoothing(s.settings);
    ForPlots([](CalcPlotControl& p) { p.setUcShowCursorSmooth(true); });
}

void FocusSmooth(bool phase, int16_t row)
{
    ForPlots([phase, row](CalcPlotControl& p) { phase ? p.SetFocusSmoothPhase(row) : p.SetFocusSmoothMagn(row); });
}

void LostFocusSmooth(bool phase)
{
    ForPlots([phase](CalcPlotControl& p) { phase ? p.LostFocusSmoothPhase() : p.LostFocusSmoothMagn(); });
}

// ---- bands ----

constexpr std::array<const char*, 4> BandwidthTexts{"1", "1/2", "1/3", "1/6"};
constexpr std::array<double, 4> BandwidthValues{1, 0.5, 0.333, 0.166};

struct BandSide {
    TG::GridRowTable& table;      // the user's bands
    TG::GridRowTable& proposals;  // the engine's
    CorrectionSettings& settings;
    std::array<CorrectionBandSettings, 10>& bands;
    ProposedBands& proposed;
    Grid grid;
};

BandSide Bands(bool phase)
{
    if (phase)
        return {TG::AeqPhaseTable, TG::AeqPhaseAutoTable, PhaseCorrection, PhaseBands, ProposedBandsPhase, Grid::AEQPhase};
    return {TG::AeqMagnTable, TG::AeqMagnAutoTable, MagnCorrection, MagnBands, ProposedBandsMagn, Grid::AEQMagn};
}

const TG::GridRowTable& InForce(const BandSide& b)
{
    return b.settings.AutoBands() ? b.proposals : b.table;
}

void HandBands(bool phase)
{
    const BandSide b = Bands(phase);
    phase ? DesignEngine::SetPhaseCorrection(b.settings) : DesignEngine::SetMagnitudeCorrection(b.settings);
}

void WriteBand(const BandSide& b, int i)
{
    const TG::GridRow& row = b.table.rows[size_t(i)];
    CorrectionBandSettings& band = b.bands[size_t(i)];
    if (!(On(row.Used) && On(row.Enabled))) {
        band.SetAmount(1.0);
        return;
    }
    band.SetFrequency(TextNumber(row.Text1));
    for (size_t k = 0; k < BandwidthTexts.size(); ++k)
        if (row.Text2 == QLatin1String(BandwidthTexts[k])) {
            band.SetBandwidth(BandwidthValues[k]);
            break;
        }
    band.SetAmount(TextNumber(row.Text3) * 0.01);
}

void SendBandTable(bool phase)
{
    const BandSide b = Bands(phase);
    for (int i = 0; i <= 9; ++i)
        WriteBand(b, i);
    HandBands(phase);
    LayoutCorrectionPanel();
}

// The first edit of any kind makes the engine's proposals the user's bands.
void TakeOver(bool phase)
{
    const BandSide b = Bands(phase);
    if (!b.settings.AutoBands())
        return;
    b.settings.SetAutoBands(false);
    const bool read = b.settings.AutoBands();
    PageGrid(b.grid).BtnAutoCorr(read);
    PageFace.autoBandsPressed[phase ? 1 : 0] = read;
    b.table = b.proposals;
}

void ShowBandCursors(bool phase)
{
    ForPlots([phase](CalcPlotControl& p) {
        phase ? p.LostFocusAeqCorrCurPhase() : p.LostFocusAeqCorrCur();
        phase ? p.ShowCursorAeqCorrCurPhase() : p.ShowCursorAeqCorrCur();
    });
}

int16_t LimitIir()
{
    return int16_t(ModAEQDevice::IirLimits());
}

} // namespace

// ---- smoothing ----------------------------------------------------------------------------

void SendSmoothMagn()
{
    SendSmooth(false);
}

void SendSmoothPhase()
{
    SendSmooth(true);
}

void SmoothCurveChanged(bool phase, int16_t row, const QString& t1, const QString& t2, const QString& t3)
{
    const SmoothSide s = Smooth(phase);
    if (row < 0 || row > s.table.MaxRow)
        return;
    TG::GridRow& r = s.table.rows[size_t(row)];
    r.Text1 = t1;
    r.Text2 = t2;
    r.Text3 = t3;
    r.Enabled = r.Used = r.Selected = -1;
    s.table.LastUsedRow = std::max(s.table.LastUsedRow, row);
    PageGrid(s.grid).RefreshRow(row, t1, t2, t3);
    SendSmooth(phase);
    const int16_t sel = s.table.SelectedRow;
    if (sel >= 0 && On(s.table.rows[size_t(sel)].Enabled))
        FocusSmooth(phase, sel);
    Changed();
}

void SmoothItemSelect(bool phase, int16_t row)
{
    const SmoothSide s = Smooth(phase);
    if (row < 0 || row > s.table.MaxRow)
        return;
    TG::ClearRowsUsed(s.table);
    s.table.SelectedRow = row;
    s.table.rows[size_t(row)].Selected = -1;
    if (On(s.table.rows[size_t(row)].Enabled))
        FocusSmooth(phase, row);
}

void SmoothAddRow(bool phase)
{
    const SmoothSide s = Smooth(phase);
    phase ? TG::AddRowSmoothPhase(s.table, &PageGrid(s.grid)) : TG::AddRowSmoothMagn(s.table, &PageGrid(s.grid));
    PageGrid(s.grid).setSelection(-1);
    s.table.SelectedRow = -1;
    LostFocusSmooth(phase);
}

void SmoothRemoveRow(bool phase)
{
    const SmoothSide s = Smooth(phase);
    s.table.SelectedRow = FirstSelected(s.table);
    const int16_t row = s.table.SelectedRow;
    if (!AskRemove(row >= 0))
        return;
    if (row < 0) {
        for (TG::GridRow& r : s.table.rows)
            r = TG::GridRow{};
        SmoothDefaultRow(s);
    } else {
        s.table.rows[size_t(row)] = TG::GridRow{};
        phase ? TG::RefillSmoothPhase(s.table, row, &PageGrid(s.grid)) : TG::RefillSmoothMagn(s.table, row, &PageGrid(s.grid));
    }
    SendSmooth(phase);
    PageGrid(s.grid).setSelection(-1);
    s.table.SelectedRow = -1;
    Changed();
}

void SmoothLostFocus(bool phase)
{
    if ((phase ? CalcPlotShared::SmoothPhaseLineDrag : CalcPlotShared::SmoothMagnLineDrag) != 0)
        return;
    const SmoothSide s = Smooth(phase);
    TG::ClearRowsUsed(s.table);
    PageGrid(s.grid).setSelection(-1);
    s.table.SelectedRow = -1;
    LostFocusSmooth(phase);
}

void SmoothLineMoved(bool phase, double start, double stop)
{
    const SmoothSide s = Smooth(phase);
    const int16_t row = s.table.SelectedRow;
    if (row < 0 || row > s.table.MaxRow)
        return;
    const QString a = NumberText(Round(start, 0)), b = NumberText(Round(stop, 0));
    TG::GridRow& r = s.table.rows[size_t(row)];
    if (b != r.Text2 || a != r.Text1) {
        r.Text1 = a;
        r.Text2 = b;
        PageGrid(s.grid).RefreshRow(row, a, b, r.Text3);
        SendSmooth(phase);
    }
    PageGrid(s.grid).setSelection(row);
    Changed();
}

void LayoutSmoothPanel()
{
    const double magnTop = PanelLayout::SmoothCaptionTop + PanelLayout::CaptionHeight + 20;
    const double magn = PlaceGrid(Grid::SmoothMagn, WizItem::GridSmoothMagn, magnTop);
    PageFace.smoothPhaseCaptionTop = magnTop + magn + 150;
    const double phaseTop = PageFace.smoothPhaseCaptionTop + PanelLayout::CaptionHeight + 20;
    const double h = phaseTop + PlaceGrid(Grid::SmoothPhase, WizItem::GridSmoothPhase, phaseTop) + 100;
    RegisterPanel(2, (std::floor(h / 240) + 1) * 240, Lang("StrSMOOTHING"));
}

// ---- AEQ mode and geometry ------------------------------------------------------------------

void FillModeMenu()
{
    PopupMenuItems& menu = PopupRouting::GenericMenu;
    for (size_t i = 0; i < menu.items.size(); ++i) {
        PopupMenuItem& item = menu.items[i];
        item.visible = i < 2;
        if (i < 2) {
            item.caption = Lang(i == 0 ? "strCorrectionMode_0" : "strCorrectionMode_1");
            item.checked = MainSettings.Mode() == int(i);
        }
    }
    ModAEQPlotCalcolate::PopupOwner = 14;
}

void GenericMenuItem_Click(int index)
{
    if (ModAEQPlotCalcolate::PopupOwner == 14)
        AEQModeItemSelected(index);
}

void AEQModeItemSelected(int index)
{
    if (MainSettings.Mode() == index || index < 0 || index > 1)
        return;
    MainSettings.SetMode(index);
    AeqMode = int16_t(index);
    PageFace.modeCaption = Lang(index == 0 ? "strCorrectionMode_0" : "strCorrectionMode_1");
    ShowModeOptions();
    DesignEngine::SetAeqMode(index);
    IrCutPanel::RefreshIrCutWindow();   // the new mode's window
    Changed();
}

void ShowModeOptions()
{
    PageFace.geometryShown = MainSettings.Mode() != 0;
    Window.Call(&View::ShowFace);
    PlotView::plotResize();   // the INFO page is laid out for the mode
}

void ShowGeometryImages(int index)
{
    if (index < 0 || index > 2)
        return;
    PageFace.geometryType = index;
    for (int k = 0; k < 3; ++k)
        PageFace.geometryColors[size_t(k)] = k == index ? ColorOn : ColorUnavailable;
    Changed();
}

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
    if (index == 1 && ShowPhaseBands) {
        ShowPhaseBands = false;
        PageFace.showPressed[1] = false;
        ForPlots([](CalcPlotControl& p) { p.setUcPlotEnabled(true); });
    }
    // IIR has no phase part: the switch shows off while its stored value stays
    PageFace.options[PhaseCorr] = index == 1 ? Shown(false, false) : Shown(PhaseCorrection.Enabled());
    if (index != 1)
        PageFace.options[PhaseCorr].color = PhaseCorrection.Enabled() ? ColorOn : ColorUnavailable;
    ShowFirOptions();
    DesignEngine::SetCorrectionType(index);
    PageFace.selectedType = index;
    LayoutCorrectionPanel();
    Changed();
}

void ToggleCorrection(int kind)
{
    if (kind != 0 && kind != 1)
        return;
    CorrectionSettings& s = kind == 0 ? MagnCorrection : PhaseCorrection;
    s.SetEnabled(!s.Enabled());
    PageFace.options[size_t(kind)] = Shown(s.Enabled());
    bool& shown = kind == 0 ? ShowMagnBands : ShowPhaseBands;
    if (!s.Enabled() && shown) {
        shown = false;
        PageFace.showPressed[size_t(kind)] = false;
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
    if (PhaseCorrection.Enabled()) {
        PageFace.options[MinPhase] = PageFace.options[LinearPhase] = Shown(false, false);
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
        PageFace.options[MinPhase] = Shown(Fir.MinimumPhase());
        PageFace.options[LinearPhase] = Shown(Fir.LinearPhase());
    }
    PageFace.options[AutoLatency] = Shown(Fir.AutoLatency());
    if (!Fir.AutoLatency()) {
        PageFace.options[MinLatency] = PageFace.options[MinError] = Shown(false, false);
        PageFace.textLatency = NumberText(Round(Fir.Latency(), 2));
    } else {
        PageFace.options[MinLatency] = Shown(Fir.MinimizeLatency());
        PageFace.options[MinError] = Shown(Fir.MinimizeError());
    }
}

void SetMaxBoost(int value)
{
    PageFace.textBoost = QString::number(value);
    MainSettings.SetMaxBoost(value);
    DesignEngine::SetMaxBoost(value);
    Changed();
}

void UCUpDownBoost_UpDownClick(int value)
{
    if (SpinnerSyncFlag)
        return;
    PageFace.boostSpinner = value;
    SetMaxBoost(value);
}

void TextBoost_Enter(const QString& text)
{
    bool ok = false;
    const double value = TextNumber(text, &ok);
    if (!ok) {
        Dialogs::MsgBox(Lang("StrWrongValue"), Dialogs::Exclamation, Lang("StrMaxBoostlc"));
        PageFace.textBoost = QString::number(PageFace.boostSpinner);
        Changed();
        return;
    }
    const int v = int(std::clamp(value, 0.0, 30.0));
    SpinnerSyncFlag = true;
    PageFace.boostSpinner = v;
    SpinnerSyncFlag = false;
    SetMaxBoost(v);
}

void SetLimitFIRTap()
{
    ChannelStages::ChannelTapLimit = ModAEQDevice::MaxFirTaps(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
    const int32_t limit = ChannelStages::ChannelTapLimit > 0 ? ChannelStages::ChannelTapLimit : 512;
    double taps = TextNumber(PageFace.textTaps);
    if (taps > limit)
        taps = limit;
    if (taps < 256)
        taps = 256;
    if (WizBuild::Current.exactTaps)
        taps = limit;
    PageFace.textTaps = QString::number(int(std::nearbyint(taps)));
    Fir.SetTaps(int(std::nearbyint(taps)));
    MaxLatency = Round((Fir.Taps() - 48) * 0.0208333333333333, 1);
    if (!Fir.AutoLatency() && TextNumber(PageFace.textLatency) > MaxLatency) {
        PageFace.textLatency = NumberText(Round(MaxLatency, 2));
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
        PageFace.textTaps = QString::number(Fir.Taps());
        Changed();
        return;
    }
    PageFace.textTaps = text;
    SetLimitFIRTap();
}

void TextLatency_Enter(const QString& text)
{
    bool ok = false;
    double value = TextNumber(text, &ok);
    if (!ok) {
        Dialogs::MsgBox(Lang("StrWrongValue"), Dialogs::Exclamation, Lang("StrTapslc"));
        PageFace.textLatency = NumberText(Round(Fir.Latency(), 2));
        Changed();
        return;
    }
    value = Round(std::max(std::min(value, MaxLatency), 1.0), 2);
    PageFace.textLatency = NumberText(value);
    Fir.SetAutoLatency(false);
    if (!PhaseCorrection.Enabled()) {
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
    if (!PhaseCorrection.Enabled() && Fir.AutoLatency()) {
        Fir.SetLinearPhase(false);
        Fir.SetMinimumPhase(false);
    }
    ShowFirOptions();
    DesignEngine::SetFir(Fir);
    Changed();
}

void ToggleMinimumPhase()
{
    if (PhaseCorrection.Enabled())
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
    if (PhaseCorrection.Enabled())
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

// ---- correction range and show toggles ------------------------------------------------------

void UCLabelShow_Click(int kind)
{
    if (kind != 0 && kind != 1)
        return;
    bool& shown = kind == 0 ? ShowMagnBands : ShowPhaseBands;
    shown = !shown;
    ShowCorrectionTraces(kind);
}

void ShowCorrectionTraces(int kind)
{
    const bool shown = kind == 0 ? ShowMagnBands : ShowPhaseBands;
    PageFace.showPressed[size_t(kind)] = shown;
    ForPlots([kind, shown](CalcPlotControl& p) {
        p.setUcPlotEnabled(true);
        if (kind == 0) {
            if (!shown && !(p.ucShowCursorPost() && p.ucShowCursor()))
                p.ShowCursor(false);
            else if (shown)
                p.ShowCursor(true);
        } else {
            p.ShowCursor(shown);
        }
        if (shown)
            kind == 0 ? p.SetFocusCorrMagn() : p.SetFocusCorrPhase();
        kind == 0 ? p.ShowCursorAeqCorrCur() : p.ShowCursorAeqCorrCurPhase();
    });
    Changed();
}

void UCLabelAutoFreq_Click(int kind)
{
    if (kind != 0 && kind != 1)
        return;
    CorrectionSettings& s = kind == 0 ? MagnCorrection : PhaseCorrection;
    s.SetAutoRange(!s.AutoRange());
    PageFace.autoRangePressed[size_t(kind)] = s.AutoRange();
    const size_t lo = size_t(kind * 2);
    if (s.AutoRange()) {
        TextFreqMinMax[lo] = NumberText(Round(s.AutoMinFrequency(), 0));
        TextFreqMinMax[lo + 1] = NumberText(Round(s.AutoMaxFrequency(), 0));
    } else {
        TextFreqMinMax[lo] = NumberText(s.MinFrequency());
        TextFreqMinMax[lo + 1] = NumberText(s.MaxFrequency());
    }
    ShowCorrRangeLines(kind);
    kind == 0 ? DesignEngine::SetMagnitudeCorrection(s) : DesignEngine::SetPhaseCorrection(s);
    Changed();
}

void ShowCorrRangeLines(int kind)
{
    ForPlots([kind](CalcPlotControl& p) { kind == 0 ? p.SetFocusCorrMagn() : p.SetFocusCorrPhase(); });
}

static void EndAutoRange(int kind, CorrectionSettings& s)
{
    if (s.AutoRange()) {
        s.SetAutoRange(false);
        PageFace.autoRangePressed[size_t(kind)] = false;
    }
}

void UCPlot1_SendCorrVal(int kind, int plot, double low, double high)
{
    CorrectionSettings& s = kind == 0 ? MagnCorrection : PhaseCorrection;
    const size_t lo = size_t(kind * 2);
    TextFreqMinMax[lo] = NumberText(low);
    TextFreqMinMax[lo + 1] = NumberText(high);
    if (high < low)
        TextFreqMinMax[lo] = TextFreqMinMax[lo + 1];
    s.SetMinFrequency(TextNumber(TextFreqMinMax[lo]));
    s.SetMaxFrequency(TextNumber(TextFreqMinMax[lo + 1]));
    EndAutoRange(kind, s);
    kind == 0 ? DesignEngine::SetMagnitudeCorrection(s) : DesignEngine::SetPhaseCorrection(s);
    ForPlots([kind](CalcPlotControl& p) { kind == 0 ? p.SetFocusCorrMagn() : p.SetFocusCorrPhase(); }, plot);
    Changed();
}

void TextFreqMinMax_Enter(int box, const QString& text)
{
    if (box < 0 || box > 3)
        return;
    const int kind = box / 2;
    CorrectionSettings& s = kind == 0 ? MagnCorrection : PhaseCorrection;
    bool ok = false;
    TextNumber(text, &ok);
    if (!ok) {
        Dialogs::MsgBox(Lang("StrWrongValue"), Dialogs::Exclamation, Lang("StrFrequencylc"));
        TextFreqMinMax[size_t(box)] = NumberText(box % 2 == 0 ? s.MinFrequency() : s.MaxFrequency());
        Changed();
        return;
    }
    TextFreqMinMax[size_t(box)] = text;
    const size_t lo = size_t(kind * 2), hi = lo + 1;
    if (box % 2 == 0) {
        if (TextNumber(TextFreqMinMax[hi]) < TextNumber(TextFreqMinMax[lo]))
            TextFreqMinMax[lo] = TextFreqMinMax[hi];
        if (TextNumber(TextFreqMinMax[lo]) < 20)
            TextFreqMinMax[lo] = QStringLiteral("20");
    } else {
        if (TextNumber(TextFreqMinMax[lo]) > TextNumber(TextFreqMinMax[hi]))
            TextFreqMinMax[hi] = TextFreqMinMax[lo];
        const double top = WizBuild::Current.rangeTop;
        if (top > 0 && TextNumber(TextFreqMinMax[hi]) > top)
            TextFreqMinMax[hi] = QString::number(top);
    }
    s.SetMinFrequency(TextNumber(TextFreqMinMax[lo]));
    s.SetMaxFrequency(TextNumber(TextFreqMinMax[hi]));
    EndAutoRange(kind, s);
    ShowCorrRangeLines(kind);
    kind == 0 ? DesignEngine::SetMagnitudeCorrection(s) : DesignEngine::SetPhaseCorrection(s);
    Changed();
}

// ---- IIR options -----------------------------------------------------------------------------

void SetLimitNrIIR()
{
    ChannelStages::ChannelPeqLimit = ModAEQDevice::MaxPeqCount(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
    const int16_t limit = LimitIir();
    Iir.SetSampleRate(96000);
    Iir.SetMaxGain(15);
    Iir.SetMinGain(-15);
    double count = TextNumber(PageFace.textIirCount);
    if (count > limit)
        count = limit;
    if (count < 1)
        count = 1;
    SpinnerSyncFlag = true;
    Iir.SetFilterCount(int(std::nearbyint(count)));
    PageFace.textIirCount = QString::number(Iir.FilterCount());
    PageFace.iirSpinner = Iir.FilterCount();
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
        PageFace.textIirCount = QString::number(Iir.FilterCount());
        Changed();
        return;
    }
    PageFace.textIirCount = text;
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
    PageFace.iirSpinner = value;
    Iir.SetFilterCount(value);
    PageFace.textIirCount = QString::number(value);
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
    PageFace.options[IirReset] = Shown(ResetUnusedFilters == 1);
}

// ---- correction bands ------------------------------------------------------------------------

void BandCurveChanged(bool phase, int16_t row, const QString& t1, const QString& t2, const QString& t3)
{
    if (row < 0 || row > 9)
        return;
    const BandSide b = Bands(phase);
    const auto place = [phase](int16_t i, double f, double pct) {
        ForPlots([=](CalcPlotControl& p) { phase ? p.SetCursorAeqCorrCurPhase(i, f, pct) : p.SetCursorAeqCorrCur(i, f, pct); });
    };
    TG::GridRow& r = b.table.rows[size_t(row)];
    if (b.settings.AutoBands()) {
        TakeOver(phase);
        r.Text1 = t1;
        r.Text2 = t2;
        r.Text3 = t3;
        for (int16_t i = 0; i <= 9; ++i) {
            WriteBand(b, i);
            const TG::GridRow& ri = b.table.rows[size_t(i)];
            if (On(ri.Used) && On(ri.Enabled))
                place(i, TextNumber(ri.Text1), TextNumber(ri.Text3));
        }
    } else {
        r.Text1 = t1;
        r.Text2 = t2;
        r.Text3 = t3;
        r.Used = r.Enabled = -1;
        WriteBand(b, row);
        place(row, TextNumber(t1), TextNumber(t3));
    }
    b.table.LastUsedRow = std::max(b.table.LastUsedRow, row);
    HandBands(phase);
    LayoutCorrectionPanel();
    b.table.SelectedRow = row;
    if (On(r.Enabled))
        ForPlots([phase, row](CalcPlotControl& p) { phase ? p.SetFocusAeqCorrCurPhase(row) : p.SetFocusAeqCorrCur(row); });
    Changed();
}

void BandAddRow(bool phase)
{
    const BandSide b = Bands(phase);
    TakeOver(phase);
    if (b.table.LastUsedRow >= b.table.MaxRow)
        return;   // the grid offers no ADD with ten rows
    const int16_t n = ++b.table.LastUsedRow;
    TG::ClearRowsUsed(b.table);
    b.table.rows[size_t(n)] = TG::GridRow{{}, {}, {}, -1, 0, 0};
    PageGrid(b.grid).AddRow(n, {}, {}, {}, -1, 0, 0);
    SendBandTable(phase);
    PageGrid(b.grid).setSelection(-1);
    b.table.SelectedRow = b.proposals.SelectedRow = -1;
    Changed();
}

void BandRemoveRow(bool phase)
{
    const BandSide b = Bands(phase);
    int16_t r;
    if (!b.settings.AutoBands()) {
        r = FirstSelected(b.table);
        b.table.SelectedRow = r;
    } else {
        r = FirstSelected(b.proposals);
        b.proposals.SelectedRow = r;
    }
    if (!AskRemove(r >= 0))
        return;
    TakeOver(phase);
    GridTabModel& grid = PageGrid(b.grid);
    if (r >= 0) {
        b.table.rows[size_t(r)] = TG::GridRow{};
        phase ? TG::RefillAEQPhase(b.table, r, &grid) : TG::RefillAEQMagn(b.table, r, &grid);
    } else {
        for (int16_t i = 1; i <= b.table.MaxRow; ++i) {
            b.table.rows[size_t(i)] = TG::GridRow{};
            grid.RemoveRowNotUsed(i);
        }
        b.table.LastUsedRow = 0;
        b.table.rows[0] = TG::GridRow{QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), -1, -1, 0};
        grid.AddRow(0, QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), -1, -1, 0);
    }
    SendBandTable(phase);
    grid.setSelection(-1);
    b.table.SelectedRow = b.proposals.SelectedRow = -1;
    ShowBandCursors(phase);
    Changed();
}

void BandAutoCorr(bool phase)
{
    const BandSide b = Bands(phase);
    b.settings.SetAutoBands(!b.settings.AutoBands());
    PageGrid(b.grid).BtnAutoCorr(b.settings.AutoBands());
    PageFace.autoBandsPressed[phase ? 1 : 0] = b.settings.AutoBands();
    b.settings.AutoBands() ? FillGridAEQ(phase) : ReloadGridAEQ(phase);
    HandBands(phase);
    TG::ClearRowsUsed(b.table);
    TG::ClearRowsUsed(b.proposals);
    PageGrid(b.grid).setSelection(-1);
    b.table.SelectedRow = b.proposals.SelectedRow = -1;
    ShowBandCursors(phase);
    Changed();
}

void BandItemSelect(bool phase, int16_t row)
{
    if (row < 0 || row > 9)
        return;
    const BandSide b = Bands(phase);
    TG::GridRowTable& t = b.settings.AutoBands() ? b.proposals : b.table;
    TG::ClearRowsUsed(t);
    t.SelectedRow = row;
    t.rows[size_t(row)].Selected = -1;
    ForPlots([phase, row](CalcPlotControl& p) { phase ? p.SetFocusAeqCorrCurPhase(row) : p.SetFocusAeqCorrCur(row); });
}

void BandLostFocus(bool phase)
{
    if ((phase ? CalcPlotShared::DragHoldAeqPhase : CalcPlotShared::DragHoldAeqMagn) != 0)
        return;
    const BandSide b = Bands(phase);
    TG::ClearRowsUsed(b.table);
    TG::ClearRowsUsed(b.proposals);
    PageGrid(b.grid).setSelection(-1);
    b.table.SelectedRow = b.proposals.SelectedRow = -1;
    ForPlots([phase](CalcPlotControl& p) { phase ? p.LostFocusAeqCorrCurPhase() : p.LostFocusAeqCorrCur(); });
}

void BandCursorSelected(bool phase, int16_t row)
{
    if (row < 0 || row > 9)
        return;
    const BandSide b = Bands(phase);
    b.table.SelectedRow = b.proposals.SelectedRow = row;
    PageGrid(b.grid).setSelection(row);
    if (On(InForce(b).rows[size_t(row)].Enabled))
        ForPlots([phase, row](CalcPlotControl& p) { phase ? p.SetFocusAeqCorrCurPhase(row) : p.SetFocusAeqCorrCur(row); });
}

void BandCursorMoved(bool phase, int16_t row, double frequency, double percent)
{
    if (row < 0 || row > 9)
        return;
    const BandSide b = Bands(phase);
    const QString f = NumberText(frequency), pct = NumberText(percent);
    TG::GridRow& r = b.table.rows[size_t(row)];
    if (!b.settings.AutoBands() && pct == r.Text3 && f == r.Text1)
        return;
    if (b.settings.AutoBands()) {
        TakeOver(phase);
        r.Text1 = f;
        r.Text3 = pct;
        PageGrid(b.grid).RefreshRow(row, r.Text1, r.Text2, r.Text3);
        for (int i = 0; i <= 9; ++i)
            WriteBand(b, i);
    } else {
        r.Text1 = f;
        r.Text3 = pct;
        r.Used = r.Enabled = -1;
        PageGrid(b.grid).RefreshRow(row, r.Text1, r.Text2, r.Text3);
        WriteBand(b, row);
    }
    HandBands(phase);
    LayoutCorrectionPanel();
    b.table.SelectedRow = row;
    if (On(r.Enabled))
        ForPlots([phase, row](CalcPlotControl& p) {
            phase ? p.SetFocusAeqCorrCurPhase(row) : p.SetFocusAeqCorrCur(row);
            phase ? p.ShowCursorAeqCorrCurPhase() : p.ShowCursorAeqCorrCur();
        });
    Changed();
}

void TakeProposals(bool phase, const CorrectionSettings& result)
{
    const BandSide b = Bands(phase);
    // the proposal table has ten rows: more proposals are not taken
    const int n = std::min(result.BandLast(), 9);
    b.proposed = {};
    for (int i = 0; i <= n; ++i) {
        const CorrectionBandSettings band = result.Band(i);
        b.proposed.frequency.push_back(band.Frequency());
        b.proposed.amount.push_back(band.Amount());
        b.proposed.bandwidth.push_back(band.Bandwidth());
    }
    FillGridAEQ(phase);
}

void FillGridAEQ(bool phase)
{
    const BandSide b = Bands(phase);
    TG::GridRowTable& t = b.proposals;
    if (t.rows.size() < 10)
        t.Dimension(TG::BandMaxRow);
    GridTabModel& grid = PageGrid(b.grid);
    const int n = std::min(int(b.proposed.frequency.size()) - 1, 9);
    for (int j = 0; j <= n; ++j) {
        t.LastUsedRow = int16_t(j);
        t.SelectedRow = -1;
        TG::GridRow& r = t.rows[size_t(j)];
        r.Used = r.Enabled = -1;
        r.Selected = 0;
        r.Text1 = NumberText(b.proposed.frequency[size_t(j)]);
        for (size_t k = 0; k < BandwidthValues.size(); ++k)
            if (BandwidthValues[k] == b.proposed.bandwidth[size_t(j)])
                r.Text2 = QLatin1String(BandwidthTexts[k]);
        r.Text3 = NumberText(Round(b.proposed.amount[size_t(j)] * 100, 10));
        grid.AddRow(int16_t(j), r.Text1, r.Text2, r.Text3, -1, -1, 0);
    }
    for (int j = n + 1; j <= 9; ++j) {
        t.rows[size_t(j)] = TG::GridRow{QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), 0, 0, 0};
        grid.AddRow(int16_t(j), QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), 0, 0, 0);
    }
    grid.refreshGrid();
}

void ReloadGridAEQ(bool phase)
{
    const BandSide b = Bands(phase);
    GridTabModel& grid = PageGrid(b.grid);
    for (int i = 0; i <= 9; ++i) {
        TG::GridRow& r = b.table.rows[size_t(i)];
        const CorrectionBandSettings& band = b.bands[size_t(i)];
        r.Text1 = NumberText(band.Frequency());
        for (size_t k = 0; k < BandwidthValues.size(); ++k)
            if (BandwidthValues[k] == band.Bandwidth())
                r.Text2 = QLatin1String(BandwidthTexts[k]);
        r.Text3 = NumberText(Round(band.Amount() * 100, 10));
        grid.AddRow(int16_t(i), r.Text1, r.Text2, r.Text3, r.Used, r.Enabled, r.Selected);
    }
    grid.refreshGrid();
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
    PageFace.frameMagn = MagnCorrection.Enabled();
    const double magn = PlaceGrid(Grid::AEQMagn, WizItem::GridAEQMagn, L::BandGridTop);
    frame(WizItem::FrameMagn, PageFace.frameMagn, L::BandGridTop + magn + 60);
    if (PageFace.frameMagn)
        y += 100;
    PageFace.framePhase = PhaseCorrection.Enabled() && type != 1;
    const double phase = PlaceGrid(Grid::AEQPhase, WizItem::GridAEQPhase, L::BandGridTop);
    frame(WizItem::FramePhase, PageFace.framePhase, L::BandGridTop + phase + 80);
    if (PageFace.framePhase)
        y += 100;
    PageFace.frameFir = type != 1;
    if (PageFace.frameFir) {
        PageFace.firTop = y + 100;
        y = PageFace.firTop + L::FirFrameHeight;
    }
    PageFace.frameIir = type != 0;
    PageFace.iirResetShown = Iir.FilterCount() != LimitIir();
    const double iirGridTop = PageFace.iirResetShown ? L::IirGridTop : L::IirGridTop - 300;
    const double iir = PlaceGrid(Grid::IIRAeq, WizItem::GridIIRAeq, iirGridTop);
    frame(WizItem::FrameIir, PageFace.frameIir, iirGridTop + iir + 60);
    RegisterPanel(4, y + 200, Lang("StrAEQ"));
}

double PlaceGrid(Grid grid, WizItem item, double top)
{
    const GridTabModel::Face& face = PageGrid(grid).face();
    Geometry().SetBox(item, 120, top, face.width, face.height);
    Geometry().SetVisible(item, true);
    return face.height;
}

void RegisterPanel(int index, double openHeight, const QString& caption)
{
    const ModAEQCommon::PanelRecord& panel = ModAEQCommon::Column(2).panels[size_t(index)];
    ModAEQCommon::SetParamPanel(2, index, panel.isOpen, true, panel.width > 0 ? panel.width : PanelLayout::ColumnWidth, 240, openHeight, 0,
                                caption);
    ModAEQCommon::ArrangeParamPanels();
}

} // namespace DesignPage
