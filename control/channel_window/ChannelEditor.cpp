#include "control/channel_window/ChannelEditor.h"

#include "control/app/MainWindowView.h"
#include "control/app/ModLevelMeters.h"
#include "control/app/ModSplash.h"
#include "control/app/OptionLists.h"
#include "control/channel_window/ChannelLayout.h"
#include "control/channel_window/LevelAdjust.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/SendScope.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncDevice.h"
#include "control/params/ModFuncPages.h"
#include "control/params/ModFuncPeq.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "control/programs/ModFuncPrograms.h"
#include "control/programs/ModPrograms.h"
#include "control/strip/LatencyCells.h"
#include "control/response/ModGraph.h"
#include "control/speakers/ModCalibrate.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

namespace ChannelEditor {

namespace CW = ChannelWindow;
using CW::Ctl;
using CW::Prop;

namespace {

constexpr int LoudnessInputs = 4;

PageSelector& SelectorState()
{
    static PageSelector selector;
    return selector;
}

size_t S(int16_t d) { return size_t(d); }
uint8_t I(int16_t d, int offset) { return ModVar::InfoImages[S(d)][size_t(offset)]; }
uint8_t P(int16_t d, int offset) { return ModVar::ParamImages[S(d)][size_t(offset)]; }

// Runs fn with sending suppressed, and restores the flag as it was.
template <typename Fn>
void Unsent(Fn&& fn)
{
    const ModRxTx::SendScope quiet;
    fn();
}

constexpr uint32_t LockActive = 0x0080FF;   // orange
constexpr uint32_t LockIdle = 0xC0C0C0;     // silver

// The run-time elements of the control arrays (focus sinks, the routing matrix cells and their
// sliders, the source buttons) and the channel colours of the captions beside them.
void BuildDynamicControls()
{
    ++DynamicBuilds;
    const auto colour = [](int c) { return int(OptionLists::ChannelColors[size_t(c)]); };
    for (int i = 0; i < 8; ++i) {
        CW::Set(Ctl::LineChnOut, i + 8, Prop::BorderColor, colour(i + 8));
        for (Ctl c : {Ctl::LabelNGenFix, Ctl::Label300, Ctl::LabelInputSrc, Ctl::LabelRoutIn})
            CW::Set(c, i, Prop::ForeColor, colour(i));
        CW::Set(Ctl::Label300, i + 8, Prop::ForeColor, colour(i + 8));
        CW::Set(Ctl::LabelRoutIn, i + 8, Prop::ForeColor, colour(i + 8));
        CW::Set(Ctl::LineRt, i, Prop::BorderColor, colour(i));
        CW::Set(Ctl::LineRt, i + 8, Prop::BorderColor, colour(i + 8));
    }
}

void UnloadDynamicControls() { ++DynamicUnloads; }

// Steps of the load that also run when the window is rebuilt for another device.
void LoadSteps(int16_t device)
{
    CW::SetVisible(Ctl::Label12, 0, ModSplash::FactoryTestFlag != 0);
    CW::SetEnabled(Ctl::Label12, 0, ModSplash::FactoryTestFlag != 0);
    PlotTypeSelection[S(device)] = 0;
}

void ResetForDevice(int16_t device)
{
    UnloadDynamicControls();
    BuildDynamicControls();
    LoadSteps(device);
}

// The compressor and limiter slider ranges by model and firmware, and the limiter's band modes.
void SliderRanges(int16_t device)
{
    CW::SetUpForDevice(device);
    const bool dual = ParamDeps::DualLimiterAvailable(device);
    CW::SetVisible(Ctl::UCBtnLimMode, 0, dual);
    CW::SetVisible(Ctl::UCBtnLimMode, 1, dual);
    CW::SetVisible(Ctl::Label13, 39, dual);
}

void LatencyPanel(int16_t device)
{
    CW::SetCaption(Ctl::LabelOutLatency, 0, QStringLiteral("LATENCY"));
    CW::SetCaption(Ctl::LabelOutLatency, 1, QStringLiteral("LINK"));
    CW::SetCaption(Ctl::LabelLatencySel, 0, QStringLiteral("INP"));
    CW::SetCaption(Ctl::LabelLatencySel, 1, QStringLiteral("OUT"));
    ShowLatencySide(device);
    // Shown, not applied: the alignment the amplifier holds stays until an edit of a link,
    // delay or filter aligns the channels again, so opening the window sends nothing.
    Unsent([&] { ModFunc::AlignLinkedChannels(device); });
}

void AutoswitchIndicators(int16_t device)
{
    const bool shown = I(device, PF::SourceOption) != 0 || ModVar::DeviceConn[S(device)].ModelFlagA != 0;
    CW::SetVisible(Ctl::Label7, 0, shown);
    CW::SetVisible(Ctl::Label11, 13, shown);
    CW::SetVisible(Ctl::LabelAutoswitch, 0, shown);
    CW::SetVisible(Ctl::ShapeAutoswitch, 0, shown);
    CW::SetVisible(Ctl::LabelAutoSwitchEn, 0, shown);
    CW::SetVisible(Ctl::ShapeAutoSwitchEn, 0, shown);
}

void RefreshCounts(int16_t device)
{
    CW::SetVisible(Ctl::ProgressBar1, 0, false);
    ModDevice::RefreshCounts(device);
}

} // namespace

PageSelector& Selector() { return SelectorState(); }

void Reset()
{
    WindowLoaded = false;
    WindowLoading = false;
    PlotTypeSelection = {};
    DynamicBuilds = 0;
    DynamicUnloads = 0;
    SelectorState() = PageSelector();
}

// ---------------------------------------------------------------- opening and closing

void OpenEditor(int16_t device)
{
    ModDevice::EditorDeviceToOpen = device;
    if (WindowLoaded) {
        InitGUI(device);
        return;
    }
    // The main window creates the window, whose load builds it; without one the load runs on
    // the store alone.
    if (!MainWindow::Window.Ask(&MainWindow::View::ShowChannelWindow, false))
        FormLoad();
}

void FormLoad()
{
    BuildDynamicControls();
    const int16_t device = ModDevice::TakeEditorDeviceToOpen();
    CW::SetVisible(Ctl::FrameImpedence, 0, false);
    CW::SetVisible(Ctl::FrameAdjust, 0, false);
    Selector().Inizialize(0, device);
    LoadSteps(device);
    WindowLoaded = true;
    WindowLoading = true;
    InitGUI(device);
    WindowLoading = false;
}

void InitGUI(int16_t device)
{
    if (!ModDevice::ValidSlot(device))
        return;
    ModDevice::EditorOpensOn(device);
    if (!WindowLoading)
        ResetForDevice(device);
    RefreshCounts(device);
    ModCalibrate::BuildSpeakerNameList(device);
    configureIntefacePageRouting(device);
    SliderRanges(device);
    LatencyPanel(device);
    Unsent([&] { ModFunc::ShowDevicePage(device); });
    SetPageTab(device, ModDevice::EditorPage[S(device)]);
    CW::SetVisible(Ctl::FrameHLim, 0, false);
    Unsent([&] { ModFunc::SendStandby(device); });
    ShowInputSourceCaptions(device);
    ShowToolbarLocks(device);
    ModFunc::ShowLockState(device);
    ShowCaption(device);
    AutoswitchIndicators(device);
    Unsent([] { LevelAdjust::LoadDefaults(); });
}

void InitGUIRefresh(int16_t device)
{
    if (!ModDevice::ValidSlot(device))
        return;
    RefreshCounts(device);
    configureIntefacePageRouting(device);
    // Redrawing the device page goes through the block procedures, which would otherwise send
    // every block again.
    Unsent([&] { ModFunc::ShowDevicePage(device); });
    SetPageTab(device, ModDevice::EditorPage[S(device)]);
    Unsent([&] { ModFunc::SendStandby(device); });
    ShowInputSourceCaptions(device);
    ShowToolbarLocks(device);
    ModFunc::ShowLockState(device);
    ShowCaption(device);
}

void FormQueryUnload()
{
    const bool switching = ModDevice::EditorSwitching != 0;
    const int16_t d = switching ? ModDevice::EditorPreviousDevice : ModDevice::EditorDevice;
    WindowLoaded = false;
    if (!ModDevice::ValidSlot(d))
        return;
    ModGraph::ReleaseComponentCurves(d);
    ModDevice::WindowHost.Call(&ModDevice::DeviceWindowHost::ShowEdited, d, false);
    ModDevice::EditorLeaves(d, switching);
    ModDevice::ShowDeviceLed(d);
}

void CloseWindow()
{
    if (CW::Window)
        CW::Window.Call(&CW::View::Close);
    else if (WindowLoaded)
        FormQueryUnload();
}

// ---------------------------------------------------------------- pages

void configureIntefacePageRouting(int16_t device)
{
    ChannelLayout::ShowBlockScheme(device);
    ChannelLayout::ShowRoutingMatrix(device);
    ChannelLayout::ShowSource(device);
    ChannelLayout::ShowBtnChannel(device);
    ChannelLayout::ShowLinkRN(device);
    ChannelLayout::ShowExtPot(device);
    ChannelLayout::ShowGainsPages(device);
}

void SetPageTab(int16_t device, int16_t page)
{
    if (!ModDevice::ValidSlot(device))
        return;
    Selector().SetPage(device, page);
    CW::Set(Ctl::UCBtnPage1, 0, Prop::Value, page);
    if (page >= 0 && page <= 15) {
        ModDevice::EditorShowsPage(device, page);
        SetPageChannel(device);
        Unsent([&] { ModFunc::ShowChannelPage(device); });
        if (page < 8) {
            // The channel meter takes the input scale (raised with the amplifier gain); outputs
            // get theirs from the output unit with the page.
            const int raised = P(device, PF::AmpGain) & 1;
            CW::Invoke(Ctl::UCMeterChannel, 0, CW::Method::SetLabelScale, {raised, device, page});
        }
        const int16_t shown = ModDevice::EditorDevice;
        ModGraph::RefreshChannelPlot(shown, ModDevice::EditorChannel[S(shown)]);
        ModFunc::ShowPeqCursorPositions(shown, ModDevice::EditorChannel[S(shown)]);
        CW::Set(Ctl::FramePage, 0, Prop::Value, 0);
        ShowLastReport(device);
    } else if (page == LevelPage) {
        ModDevice::EditorShowsPage(device, page);
        ModFunc::ShowLevelMeterScale(device);
        ModFunc::ShowGainPageLocks(device);
        CW::Set(Ctl::FramePage, 0, Prop::Value, 1);
        ShowLastReport(device);
    } else if (page == RoutingPage) {
        ModDevice::EditorShowsPage(device, page);
        ModFunc::ShowParamPageLocks(device);
        CW::Set(Ctl::FramePage, 0, Prop::Value, 2);
    }
}

void ShowLastReport(int16_t device)
{
    // The meters and temperatures of a page that opens come from the amplifier's last report at
    // once; the tick draws each report after it.
    if (ModDevice::ValidSlot(device) && ModRxTx::StatusReported[S(device)] && device == ModDevice::EditorDevice)
        ModLevelMeters::PrintEditorPageMeters(device);
}

void SetPageChannel(int16_t device)
{
    const bool input = ModDevice::EditorChannel[S(device)] < 8;
    CW::SetVisible(Ctl::FrameOut, 0, !input);
    CW::SetVisible(Ctl::FrameIn0, 0, input);
    // The loudness fields exist for inputs A..D only: the strip rests on the other inputs.
    CW::SetEnabled(Ctl::UCInpDLF, 0, ModDevice::EditorChannel[S(device)] < LoudnessInputs);
}

void PageButtonClicked(int page)
{
    if (Selector().Click(page)) {
        CW::Set(Ctl::UCBtnPage1, 0, Prop::Value, page);
        PageChanged(int16_t(page));
    }
}

void PageChanged(int16_t page)
{
    const int16_t d = ModDevice::EditorDevice;
    if (!ModDevice::ValidSlot(d) || page == ModDevice::EditorPage[S(d)])
        return;
    SetPageTab(d, page);
    CW::Set(Ctl::TextFocus, page, Prop::Front, CW::Get(Ctl::TextFocus, page, Prop::Front).toInt() + 1);
}

void BlockLabelClicked(int side, int16_t index)
{
    SetPageTab(ModDevice::EditorDevice, int16_t(side == 0 ? index : index + 8));
}

void SpeakerClicked(int16_t output)
{
    const int16_t d = ModDevice::EditorDevice;
    if (ModFunc::GetSpeakerDrive(d, output) == 5) {
        Dialogs::MsgBox(QStringLiteral("Please select a speaker drive impedance first"), Dialogs::Exclamation,
                        QStringLiteral("Speaker Drive"));
        return;
    }
    ModCalibrate::ShowSpeakerLibrary(d, output);
}

// ---------------------------------------------------------------- texts

void ShowCaption(int16_t device)
{
    ModCommon::RefreshCaptionLink(device);
    ModCommon::RefreshCaptionProgram(device);
    CW::ShowWindowCaption(device);
}

void ShowInputSourceCaptions(int16_t device)
{
    static const QString Sources[3] = {QStringLiteral("Analog"), QStringLiteral("Digital"), QStringLiteral("DANTE")};
    for (int i = 0; i < 8; ++i) {
        const int source = P(device, PF::InputSource + i);
        if (source >= 0 && source <= 2)
            CW::SetCaption(Ctl::LabelNGenFix, i, Sources[source]);
        if (I(device, PF::NoiseOn) != 0 && I(device, PF::NoiseType) < OptionLists::NoiseTypeNames.size())
            CW::SetCaption(Ctl::LabelNGenFix, i, OptionLists::NoiseTypeNames[I(device, PF::NoiseType)]);
    }
}

void ShowToolbarLocks(int16_t device)
{
    const bool panel = I(device, PF::PanelLock) == 1;
    CW::Set(Ctl::LblBtn, 15, Prop::ForeColor, int(panel ? LockActive : LockIdle));
    CW::Set(Ctl::ImageBtn, 15, Prop::ToolTip, panel ? QStringLiteral("Unlock Panel") : QStringLiteral("Lock Panel"));
    const bool admin = ModVar::DeviceStates[S(device)].AdminLoggedIn != 0;
    CW::Set(Ctl::LblBtn, 5, Prop::ForeColor, int(admin ? LockActive : LockIdle));
    CW::SetCaption(Ctl::LblBtn, 5, admin ? QStringLiteral("Logout") : QStringLiteral("Login"));
    CW::Set(Ctl::ImageBtn, 5, Prop::ToolTip, admin ? QStringLiteral("Admin Logout") : QStringLiteral("Login as Admin"));
    const bool gui = I(device, PF::GuiLock) == 1;
    CW::SetCaption(Ctl::LblBtn, 4, QStringLiteral("GUI"));
    CW::Set(Ctl::LblBtn, 4, Prop::ForeColor, int(gui ? LockActive : LockIdle));
    CW::Set(Ctl::ImageBtn, 4, Prop::ToolTip, gui ? QStringLiteral("Unlock GUI") : QStringLiteral("Lock GUI"));
}

void ShowLatencySide(int16_t device)
{
    if (!ModDevice::ValidSlot(device))
        return;
    const int side = ModPrograms::LatencySide[S(device)] == 1 ? 1 : 0;
    CW::SetLamp(Ctl::ShapeLatencySel, 0, side == 0);
    CW::SetLamp(Ctl::ShapeLatencySel, 1, side == 1);
    // One count serves both sides.
    const int n = ModDevice::InputCountVar(device);
    LatencyCells cells;
    cells.Inizialize(n, side);
    CW::Set(Ctl::UCLatShow, 0, Prop::Count, QVariantList{n, side});
    CW::Set(Ctl::UCLatShow, 0, Prop::Width, cells.width);
    const bool eight = ModVar::DeviceConn[S(device)].Model == 35;
    const double width = eight ? 6480 : 4845;
    CW::Set(Ctl::FrameParam, 28, Prop::Width, width);
    CW::SetVisible(Ctl::FrameParam, 11, !eight);
    CW::Set(Ctl::UCLatShow, 0, Prop::Left, width - cells.width - 120);
}

} // namespace ChannelEditor

QTA_MODULE_RESET(ChannelEditor);
