#include "control/app/ModShutdown.h"

#include "control/app/EqualizerBridgeSetup.h"
#include "control/app/FlagScope.h"
#include "control/app/MainWindowView.h"
#include "control/app/ModInterproc.h"
#include "control/app/ModMonitoringTick.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModDevice.h"
#include "control/device/ModGroupMarks.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/monitoring/ModMonitoring.h"
#include "control/speakers/ModCalibrate.h"
#include "platform/Dialogs.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"

namespace ModShutdown {

namespace {

// The exit question, with the link held busy while it is open. When the system ends the program
// nobody is there to answer: the exit stands confirmed.
bool ExitConfirmed()
{
    if (Dialogs::Unattended())
        return true;
    const FlagScope question(ModRxTx::LinkBusyFlag);
    const bool yes = Dialogs::MsgBox(QStringLiteral("               Are you sure ? "), Dialogs::YesNo, QStringLiteral("Exit")) == Dialogs::Yes;
    // closed by the system's end while it was open: that end stands confirmed too
    return yes || Dialogs::Unattended();
}

} // namespace

bool QueryUnload()
{
    if (!ExitConfirmed())
        return false;
    MainWindow::Window.Call(&MainWindow::View::StopTicks);
    EqualizerBridgeSetup::StopAnnounceListener();
    // An equalizer reaches its amplifier through this program's links: it ends first (a channel
    // it measures is put back), while they still stand. Then the link stays busy to the end.
    ModInterproc::EndEqualizers();
    ModRxTx::HoldLink(ModRxTx::LinkHold::Closing);
    // Open logs are written out, and the monitoring tick leaves every device alone from here on;
    // the session keeps each device's choice.
    auto& monitoring = ModMonitoring::MonitoringState;
    std::array<int16_t, ModMonitoring::Slots> enabled{};
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d) {
        enabled[size_t(d)] = monitoring[size_t(d)].Enabled;
        const auto& rec = ModVar::DeviceConn[d];
        if (rec.Listed != 0 && rec.OnLine == -1 && monitoring[size_t(d)].Enabled == -1 && monitoring[size_t(d)].LogOpen != 0) {
            monitoring[size_t(d)].Enabled = 0;
            ModMonitoringTick::CloseLog(d);
        }
    }
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d)
        monitoring[size_t(d)].Enabled = 0;
    if (ModMonitoring::MonitoringWindowOpen != 0) {
        ModMonitoring::CloseMonitorWindow();
    }
    ModGroupMarks::ClearAllGroupMarks();
    auto& conn = ModVar::DeviceConn;
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d)
        if (conn[d].OnLine == -1)
            ModCalibrate::ReadChannelCalibration(d);
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d)
        if (conn[d].OnLine == -1)
            ModRxTx::RxTxCommand(d, CmdEndSession);
    if (ModRxTx::Serial().IsOpen())
        ModRxTx::Serial().Close();
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d)
        if (ModRxTx::Tcp().IsConnected(d))
            ModRxTx::Tcp().Disconnect(d);
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d)
        monitoring[size_t(d)].Enabled = enabled[size_t(d)];
    ModDevice::SaveSession();
    return true;
}

void SaveForSessionEnd()
{
    auto& monitoring = ModMonitoring::MonitoringState;
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d) {
        const auto& rec = ModVar::DeviceConn[d];
        if (rec.Listed != 0 && rec.OnLine == -1 && monitoring[size_t(d)].LogOpen != 0)
            ModMonitoringTick::CloseLog(d);
    }
    ModDevice::SaveSession();
}

} // namespace ModShutdown

