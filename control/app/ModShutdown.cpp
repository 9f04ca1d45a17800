#include "control/app/ModShutdown.h"

#include "control/device/ModDevice.h"
#include "control/device/ModDeviceWindows.h"
#include "control/device/ModGroupMarks.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/Dialogs.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"

namespace ModShutdown {

namespace {

template <typename F, typename... A>
void Run(const F& step, A&&... args)
{
    if (step)
        step(std::forward<A>(args)...);
}

} // namespace

bool QueryUnload()
{
    ModRxTx::LinkBusyFlag = -1;
    if (Dialogs::MsgBox(QStringLiteral("               Are you sure ? "), Dialogs::YesNo, QStringLiteral("Exit")) != Dialogs::Yes) {
        ModRxTx::LinkBusyFlag = 0;
        return false;
    }
    Run(Steps.stopTicks);
    Run(Steps.stopAnnounceListener);
    Run(Steps.suspendMonitoring);
    Run(Steps.closeMonitorWindow);
    ModGroupMarks::ClearAllGroupMarks();
    auto& conn = ModVar::DeviceConn;
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d)
        if (conn[d].OnLine == -1)
            Run(Steps.readChannelCalibration, d);
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d)
        if (conn[d].OnLine == -1)
            ModDevice::LastDeviceResult = ModRxTx::RxTxCommand(d, 15);
    if (ModRxTx::Serial().IsOpen())
        ModRxTx::Serial().Close();
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d)
        if (ModRxTx::Tcp().IsConnected(d))
            ModRxTx::Tcp().Disconnect(d);
    Run(Steps.restoreMonitoring);
    Run(Steps.saveSession);
    return true;
}

} // namespace ModShutdown
