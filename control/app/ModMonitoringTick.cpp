#include "control/app/ModMonitoringTick.h"

#include "platform/ModuleState.h"

#include "control/app/MainWindowView.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/app/FlagScope.h"
#include "control/monitoring/ModFileLog.h"
#include "control/monitoring/ModMonitoring.h"
#include "platform/Dialogs.h"

#include <algorithm>

namespace ModMonitoringTick {

namespace {

constexpr int FirstSlot = 1;
constexpr int LastSlot = 32;

bool Listed(int16_t d)
{
    return ModVar::DeviceConn[size_t(d)].Listed != 0;
}

bool Online(int16_t d)
{
    return ModVar::DeviceConn[size_t(d)].OnLine != 0;
}

bool Supported(int16_t d)
{
    return ModCommon::FwMonitoring[size_t(d)] != 0;
}

void ShowWantedPicture()
{
    bool active = ModMonitoring::MonitoringWindowOpen != 0;
    for (int16_t d = FirstSlot; d <= LastSlot && !active; ++d)
        active = ModMonitoring::MonitoringState[size_t(d)].Enabled != 0;
    const int wanted = active ? ButtonActivePicture : ButtonIdlePicture;
    if (wanted == ButtonPicture)
        return;
    ButtonPicture = wanted;
    MainWindow::Window.Call(&MainWindow::View::ShowMonitoringButton, wanted);
}

// The held pages handed to the monitoring module as read, each with the elapsed time it was
// asked for at.
void KeepHeldPages(int16_t d)
{
    std::vector<HeldPage>& held = HeldPages[size_t(d)];
    for (const HeldPage& p : held) {
        ModMonitoring::CurrentMonitoringPage = p.bytes;
        ModMonitoring::LogElapsedMs[size_t(d)] = p.elapsedMs;
        ModMonitoring::DecodeMonitoringPage(d, p.page);
    }
    held.clear();
}

// The held pages kept when the link is shown in step after them; when the check fails the link
// is down and they are dropped. With force the check is made whatever it costs, else only when
// it costs nothing or the record is complete. False when the link failed.
bool SettleHeldPages(int16_t d, bool force)
{
    std::vector<HeldPage>& held = HeldPages[size_t(d)];
    if (held.empty())
        return true;
    const bool complete = held.back().page == ModMonitoring::Pages - 1;
    if (!force && !complete && !ModRxTx::KnownInStep(d))
        return true;
    if (!Online(d) || !ModRxTx::CheckInStep(d)) {
        held.clear();
        return false;
    }
    KeepHeldPages(d);
    return true;
}

// false when the log could not be created: the tick ends there.
bool RequestPage(int16_t d)
{
    ModMonitoring::MonitoringStateRecord& state = ModMonitoring::MonitoringState[size_t(d)];
    if (state.LogOpen != 0) {
        // A record kept here may end the log (rolled over, or a disk without room): the next
        // tick starts the new one, as after a record completed by a page.
        if (!SettleHeldPages(d, false) || state.LogOpen == 0 || state.Enabled == 0)
            return true;
    } else {
        HeldPages[size_t(d)].clear();   // pages of a log that ended belong to no record
    }
    if (state.LogOpen == 0) {
        ModMonitoring::MonitoringPageIndex[size_t(d)] = -1;
        ModMonitoring::MonitoringRecordIndex[size_t(d)] = 0;
        if (!ModMonitoring::CreateLogFile(d)) {
            // Disabled before the box: the ticks that run while it is up do not ask again.
            state.Enabled = 0;
            Dialogs::MsgBox(QStringLiteral("Error, can't create a log file"), Dialogs::Exclamation,
                            QStringLiteral("Log File"));
            return false;
        }
        ModMonitoring::LogStartTick[size_t(d)] = ModMonitoring::Now();
        ModMonitoring::LogElapsedMs[size_t(d)] = 0;
        state.LogOpen = -1;
    } else {
        ModMonitoring::LogElapsedMs[size_t(d)] = ModMonitoring::Now() - ModMonitoring::LogStartTick[size_t(d)];
    }
    int16_t& page = ModMonitoring::MonitoringPageIndex[size_t(d)];
    page = int16_t(page >= 3 || page < 0 ? 0 : page + 1);
    ModRxTx::RxTxCommand(d, CmdMonitoringPage, uint8_t(page));
    std::copy_n(ModRxTx::RxReplyBuffer.begin() + 4, ModMonitoring::PageBytes, ModMonitoring::CurrentMonitoringPage.begin());
    if (Online(d))
        HeldPages[size_t(d)].push_back({page, ModMonitoring::LogElapsedMs[size_t(d)], ModMonitoring::CurrentMonitoringPage});
    return true;
}

} // namespace

void CloseLog(int16_t d)
{
    if (!ModVar::ValidSlot(d) || ModMonitoring::MonitoringState[size_t(d)].LogOpen == 0)
        return;
    ModMonitoring::MonitoringStateRecord& state = ModMonitoring::MonitoringState[size_t(d)];
    SettleHeldPages(d, true);
    // A record the held pages completed may have ended the log already (rolled over, or a disk
    // without room, told once): its block is on disk and nothing is pending.
    if (state.LogOpen != 0)
        ModMonitoring::FlushLogFile(d);
    state.LogOpen = 0;
}

int TimerMonitoringTimer()
{
    // A pass that fires while a transaction waits would share its buffers, and one that fires
    // while a box of this tick is up would stack boxes: either is skipped whole, so that it
    // neither requests a page nor closes a log meanwhile.
    if (ModRxTx::TransactionActive() || TickRunning != 0)
        return KeepInterval;
    FlagScope running(TickRunning);
    ShowWantedPicture();
    for (int16_t d = FirstSlot; d <= LastSlot; ++d) {
        if (!Listed(d) || !Supported(d))
            continue;
        ModMonitoring::MonitoringStateRecord& state = ModMonitoring::MonitoringState[size_t(d)];
        if (state.LogOpen != 0 && (!Online(d) || state.Enabled == 0)) {
            CloseLog(d);
        } else if (Online(d) && state.Enabled != 0) {
            if (!RequestPage(d))
                return KeepInterval;
        }
        if (ModMonitoring::MonitoringWindowOpen != 0)
            ModMonitoring::PrintMonitoring(d);
    }
    return TickIntervalMs;
}

void ShowLogFiles()
{
    ModMonitoring::ResetMonitoringPlotScales();
    const int16_t d = ModMonitoring::MonitorDevice;
    const bool valid = ModVar::ValidSlot(d);
    ModFileLog::PlotWithoutLog(valid ? ModVar::DeviceConn[size_t(d)].DeviceName : QString(),
                               valid ? ModVar::DeviceConn[size_t(d)].UniqueId : QString());
    ModMonitoring::ShowMonitoringPlot();
}

void ImageBtnMonitoringClick()
{
    if (ModDevice::MsgCalibrationModeAll() == -1)
        return;
    bool anyListed = false;
    bool anySupported = false;
    for (int16_t d = FirstSlot; d <= LastSlot; ++d) {
        anyListed = anyListed || Listed(d);
        anySupported = anySupported || (Listed(d) && Supported(d));
    }
    QString question;
    if (!anyListed) {
        question = QStringLiteral("Can't open the Monitoring, Device list is empty.") + QStringLiteral("\r\n") +
                   QStringLiteral("Do you want to show log files?");
    } else if (anySupported) {
        ModMonitoring::ShowMonitorWindow();
        return;
    } else {
        question = QStringLiteral("Can't open the Monitoring.") + QStringLiteral("\r\n") +
                   QStringLiteral("the Monitoring is not available with the current fw.") + QStringLiteral("\r\n") +
                   QStringLiteral("Do you want to show log files?");
    }
    if (Dialogs::MsgBox(question, Dialogs::YesNo, QStringLiteral("Monitoring")) == Dialogs::Yes)
        ShowLogFiles();
}

void Reset()
{
    ButtonPicture = -1;
    TickRunning = 0;
    for (auto& held : HeldPages)
        held.clear();
}

} // namespace ModMonitoringTick

QTA_MODULE_RESET(ModMonitoringTick);
