/*
 * Opens the equalizer window on a recorded sweep to show the result of a verification. The
 * caller's values are stored in CalibrationRun, from which the loading, the plot range and the
 * window caption take them. LoadVerificationWindow sets the build policy, creates the window and
 * engine, and feeds the recording to the engine through LoadLastIr. A local event loop then holds
 * the caller until the window ends. The window is destroyed before Unload closes the engine and
 * resets the build policy.
 */
#include "control/speakers/FrmWizTunoraCal.h"

#include "control/device/ModVar.h"
#include "control/speakers/CalibrationRun.h"
#include "control/speakers/ModCalibrate.h"
#include "control/speakers/UCPlotCalcolate48k.h"
#include "control/speakers/VerifyRecording.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/WindowLifecycle.h"
#include "equalizer/app/WizBuild.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/app/WizStartup.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/support/ModAEQCommon.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/aeq/CalibrationEngine.h"

#include <QEventLoop>

namespace CalibrationView {

namespace {

using I = WizItem;
namespace MC = ModCalibrate;

// The window's own engine while it is loaded.
CalibrationEngine* gAeq = nullptr;

// The IR cut windows of a verification: short for a tweeter or mid-range, longer otherwise.
void SetCutWindowDefaults()
{
    // Kind 2 or higher gets -0.01 to 0.05; kinds 0 and 1 get -0.05 to 0.15.
    const bool high = CalibrationRun::VerifySpeakerKind >= 2;
    const double start = high ? -0.01 : -0.05, end = high ? 0.05 : 0.15;
    // w refers to the panel's own settings, so they change in place; the design engine gets them
    // at the end in one call.
    IrWindowSettings& w = DesignPage::SmoothingPanel::IrWindow;
    w.SetAutoWindow(false);
    w.SetStartMode0(start);
    w.SetEndMode0(end);
    w.SetStartMode1(start);
    w.SetEndMode1(end);
    w.SetTaperPercent(100);
    DesignEngine::SetIrWindow(w);
}

} // namespace

// Returns false when ReadArrays gives nothing or no engine is loaded; the verify flag is set in
// either case.
bool LoadLastIr()
{
    CalibrationRun::CalibrationVerifyFlag = -1;
    const auto arrays = VerifyRecording::ReadArrays(AppPaths::AppFolder(), CalibrationRun::VerifySpeakerKind);
    if (!arrays)
        return false;
    ModMeasure::UseIrNamed(QStringLiteral("Default"));
    if (!gAeq)
        return false;
    gAeq->SetIr(arrays->first, arrays->inverse, VerifyRecording::PlanOf(CalibrationRun::VerifySpeakerKind));   // its result is not ours to judge
    return true;
}

void LoadEdit()
{
    // Just the automatic window flag is set again, from AutoIrWindowFlag; the start, end and taper
    // values are not touched here.
    DesignPage::SmoothingPanel::IrWindow.SetAutoWindow(AutoIrWindowFlag != 0);
    DesignEngine::SetIrWindow(DesignPage::SmoothingPanel::IrWindow);
}

std::unique_ptr<FrmWizTunora> LoadVerificationWindow(const QString& outputName, QWidget* parent)
{
    WizBuild::Current = WizBuild::ControlBuild(
        VerifyRecording::Capabilities(CalibrationRun::AeqChannelIndex, CalibrationRun::AeqFirState, CalibrationRun::AeqIirState), &Plot48k::Rules);
    const auto [low, high] = VerifyRecording::PlotFrequencyRange(CalibrationRun::CalibrationVerifyFlag != 0, CalibrationRun::VerifySpeakerKind);
    Plot48k::PlotFreqMin = low;
    Plot48k::PlotFreqMax = high;
    // the build's workspace files lie in the application folder's "Cal" folder
    ModMain::HostedByControl(AppPaths::AppFolder(), CalibrationRun::AeqDeviceIndex, CalibrationRun::AeqChannelIndex);

    auto window = std::make_unique<FrmWizTunora>(parent);
    auto engine = std::make_unique<CalibrationEngine>();
    // The raw pointer is taken before the move, after which the local engine is empty and
    // DesignEngine owns the object.
    gAeq = engine.get();
    DesignEngine::Use(std::move(engine));
    if (!ModAEQCommon::PointMapper)
        ModAEQCommon::MakePointMapper();
    QString why;
    WizStartup::LoadTexts(&why);   // the English texts of the installed language file
    window->ApplyWindowTexts();
    WizStartup::PrepareTablesAndMenus();
    // the channel name table's entry of the verified output
    if (CalibrationRun::AeqChannelIndex >= 0 && CalibrationRun::AeqChannelIndex < int(ModAEQPlotCalcolate::ChannelLabels.size()))
        ModAEQPlotCalcolate::ChannelLabels[size_t(CalibrationRun::AeqChannelIndex)] = outputName;
    window->InitWizAeqOcx();
    WizGeometry& g = Geometry();
    g.StackPagesUnderToolBar();
    g.frame = window->ReadFrame();
    DesignPage::LoadWorkspace();
    SetCutWindowDefaults();
    for (I hidden : {I::GridAEQMagn, I::GridAEQPhase})
        g.SetVisible(hidden, false);

    PageSelection::ShowPageButtons();
    PageSelection::SelectPage(0);
    // On failure the window goes first and the engine after it, the same order as after a normal
    // end. The caller gets nullptr and has nothing left to unload.
    if (!LoadLastIr()) {
        Dialogs::MsgBox(QStringLiteral("Sweep or Rec file not found"), Dialogs::Exclamation, QStringLiteral("Close AEQ Cal"));
        window.reset();
        Unload();
        return nullptr;
    }
    WindowLifecycle::StartMouseTimer();
    window->SetTitle(VerifyRecording::WindowCaption(CalibrationRun::CalibrationSpeakerName, CalibrationRun::VerifySpeakerKind, outputName));
    PageSelection::SelectPage(2);
    for (I hidden : {I::FrameToolBar, I::FrameVertical, I::FrameParamFix})
        g.SetVisible(hidden, false);
    g.SetTop(I::UCPlot1_0, 100);
    g.SetLeft(I::UCPlot1_0, 100);
    window->ApplyGeometry();
    return window;
}

void ShowVerificationResult(const QString& outputName, QWidget* parent)
{
    std::unique_ptr<FrmWizTunora> window = LoadVerificationWindow(outputName, parent);
    if (!window)
        return;
    // show() returns at once, unlike a dialog's exec(), so this loop does the waiting until Ended
    // is sent.
    QEventLoop loop;
    QObject::connect(window.get(), &FrmWizTunora::Ended, &loop, &QEventLoop::quit);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    loop.exec();
    window.reset();
    Unload();
}

void ShowVerificationResult(int16_t device, int16_t channel, int16_t speakerKind, const QString& speakerName,
                            QWidget* parent)
{
    CalibrationRun::AeqDeviceIndex = device;
    CalibrationRun::AeqChannelIndex = channel;
    CalibrationRun::AeqFirState = 0;
    CalibrationRun::AeqIirState = 8;
    CalibrationRun::VerifySpeakerKind = speakerKind;
    CalibrationRun::CalibrationSpeakerName = speakerName;
    // Needed before the window is loaded: the plot range is worked out from this flag before
    // LoadLastIr sets it again. A value other than 0 counts as set.
    CalibrationRun::CalibrationVerifyFlag = -1;
    QString name;
    // An index below 0 or past the end leaves the name empty instead of reading outside the
    // tables.
    if (device >= 0 && device < int(ModVar::DeviceStates.size()) && channel >= 0
        && channel < int(ModVar::DeviceStates[size_t(device)].ChannelLabels.size()))
        name = ModVar::DeviceStates[size_t(device)].ChannelLabels[size_t(channel)];
    ShowVerificationResult(name, parent);
}

void Unload()
{
    WindowLifecycle::Reset();
    // gAeq borrows the engine that DesignEngine owns. The engine is closed while it still exists,
    // and the pointer is cleared before Release(), so it cannot be left pointing at a freed
    // engine; LoadLastIr then returns false. With no engine loaded, Close() is skipped.
    if (gAeq)
        gAeq->Close();
    gAeq = nullptr;
    DesignEngine::Release();
    ModMeasure::UseAeq(nullptr);
    WizBuild::Current = WizBuild::Policy{};
}

} // namespace CalibrationView
