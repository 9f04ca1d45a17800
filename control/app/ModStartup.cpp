/*
 * Brings the program from nothing to a running main tick in a fixed order: menus and captions, the
 * equalizer bridge, filter objects and TCP, system data, response tables, device defaults, the
 * restored session, and then the listener and the tick. MDIFormLoad leaves early with its own
 * LoadResult when the bridge, TCP or the system data fails, and the steps after that point have
 * not run. BuildResponseTables needs FirAnalysisMath to exist already.
 */
#include "control/app/ModStartup.h"
#include "control/app/OptionLists.h"
#include "control/monitoring/ModMonitoring.h"

#include "control/app/EqualizerBridgeSetup.h"
#include "control/app/MainWindowView.h"
#include "control/app/ModGriglia.h"
#include "control/app/ModMainMenus.h"
#include "control/app/ModMainTick.h"
#include "control/plots/ModImportFdt.h"
#include "control/response/ModGraph.h"
#include "control/app/ModOutputUnit.h"
#include "control/app/PopupMenus.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/groups/ModGroup.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/TcpTransport.h"
#include "control/response/ResponseGrid.h"
#include "control/strip/ModSysCheck.h"
#include "platform/Calcirra.h"

namespace ModStartup {

namespace {

// The response grid's frequencies: the analysis of a unit impulse.
void AnalyseResponseGrid()
{
    // A single 1.0 followed by zeros has a flat response; only the frequency points of its
    // analysis are used here.
    std::vector<double> impulse(ImpulseTaps, 0.0);
    impulse[0] = 1.0;
    ModRxTx::FirAnalysisMath->AnalyzeFir(impulse, AnalysisPoints, AnalysisRate);
    // Curve arrays are made when a curve is first computed, not all here (about 500 MB).
    ResponseGrid::Init(ModRxTx::FirAnalysisMath->Frequencies());
    // Bins lie 48000 / 65536, about 0.732 Hz, apart: bin 0 is 0 Hz and bin 1000 about 732.4 Hz.
    ModImportFdt::FftFrequencies.resize(ImportBins);
    for (int k = 0; k < ImportBins; ++k)
        ModImportFdt::FftFrequencies[size_t(k)] = k * (48000.0 / 65536.0);
}

// The 32-tap low-pass at 96 kHz that FIR and MIR responses are heard through.
void DesignDecimationFilter()
{
    ModRxTx::StartupDesignMath = std::make_unique<FilterMath>();
    ModRxTx::StartupDesignMath->SetSampleRate(96000);
    ModRxTx::StartupDesignMath->DesignFir(DecIntTapCount, FilterMath::LowPass, 18000.0, 18000.0, FilterMath::Kaiser, 80.0, false);
    const std::vector<double> taps = ModRxTx::StartupDesignMath->GetCoefficients();
    ModGraph::DecIntPeak = ModCommon::PeakIndex(taps);
    const int n = int(taps.size());
    // n taps need 2n - 1 entries, so 32 taps give 63. The max keeps an empty design from turning
    // -1 into a huge unsigned size.
    ModGraph::DecIntTaps.assign(size_t(std::max(0, 2 * n - 1)), 0.0);
    ModGraph::DecIntResponse.assign(DecIntFftLength + 2, 0.0);
    // With no taps the computation is skipped and the response stays all zeros.
    if (n > 0)
        Calcirra::fdComputeDecInt(taps, ModGraph::DecIntTaps, n, ModGraph::DecIntResponse, DecIntFftLength);
}

} // namespace

void BuildResponseTables()
{
    AnalyseResponseGrid();
    DesignDecimationFilter();
}

LoadResult MDIFormLoad()
{
    ModMonitoring::MonitoringTraceSelection = OptionLists::StartTraceSelection();
    PopupMenus::CreateStartupMenus();
    ModMainMenus::CreateDesignedMenus();
    MainWindow::Window.Call(&MainWindow::View::ShowGuiUpdating, false);
    ModOutputUnit::InitCaptions();
    PopupMenus::CreatePeqAndSourceMenus();
    // Zero means failure here, while the TCP and system data calls below report failure with a
    // nonzero value.
    if (EqualizerBridgeSetup::InitBridgeServer() == 0)
        return LoadResult::EndSilently;
    ModRxTx::FirAnalysisMath = std::make_unique<FilterMath>();
    ModRxTx::FirDesignMath = std::make_unique<FilterMath>();
    ModRxTx::FirDesignMath->SetSampleRate(AnalysisRate);

    if (ModRxTx::Tcp().Init(ModVar::DeviceSlots) != 0) {
        Dialogs::MsgBox(QStringLiteral("Wrong TCP initialization!"), Dialogs::Critical, QStringLiteral("TCPLibDemo"));
        return LoadResult::EndAfterMessage;
    }

    ModRxTx::MirDesignMath = std::make_unique<FilterMath>();
    ModRxTx::MirDesignMath->SetSampleRate(AnalysisRate);
    // Only this failure also sets StartupFailed; the two earlier exits leave it alone.
    if (ModRxTx::MirDesignMath->LoadSystemData(AppPaths::Resolve(SystemDataPath)) != 0) {
        Dialogs::MsgBox(QStringLiteral("File not found. Please reinstall the sw"), Dialogs::Critical, QStringLiteral("KLT"));
        ModCommon::StartupFailed = -1;
        return LoadResult::SystemDataMissing;
    }

    BuildResponseTables();
    ModGriglia::InitGrid();
    ModGroup::InitGroups();
    // These defaults have to be written before RestoreSession, or they would overwrite whatever
    // the session brings back for the same fields.
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d) {
        ModVar::AdminLogout(d);
        ModVar::DeviceConn[d].MeterSlot = 255;
        ModDevice::EditorPage[d] = 17;
        ModCommon::FwHfLimiter[d] = -1;
        ModCommon::FwMonitoring[d] = -1;
        ModSysCheck::NoLoadDetection[size_t(d)] = 1;
        ModSysCheck::NoLoadMark[size_t(d)].fill(0);
        ModSysCheck::NoLoadWarned[size_t(d)].fill(0);
    }
    // Set before the restore, so that this unit stands when the session supplies none.
    ModDevice::OutputUnit = ModOutputUnit::DefaultUnit;
    ModDevice::RestoreSession();
    // A session file may hold a unit that has no caption: keep it within the known ones.
    ModDevice::OutputUnit = ModOutputUnit::ClampUnit(ModDevice::OutputUnit);

    ModRxTx::ReportedDevices.assign(ModVar::DeviceSlots, TextPair{});
    ModRxTx::RemovedDevices.assign(ModVar::DeviceSlots, TextPair{});
    EqualizerBridgeSetup::StartAnnounceListener();
    // The state of the tick is reset before its timer starts, so the first pass begins from fresh
    // values.
    ModMainTick::Reset();
    MainWindow::Window.Call(&MainWindow::View::StartMainTick);
    return LoadResult::Loaded;
}

} // namespace ModStartup
