#include "control/app/ModStartup.h"

#include "control/app/ModGriglia.h"
#include "control/app/ModOutputUnit.h"
#include "control/app/PopupMenus.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModDeviceWindows.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/TcpTransport.h"
#include <QFile>

namespace ModStartup {

namespace {

template <typename F, typename... A>
void Run(const F& step, A&&... args)
{
    if (step)
        step(std::forward<A>(args)...);
}

int ReadableCheck(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? 0 : -1;
}

} // namespace

LoadResult MDIFormLoad(const StartupSteps& steps)
{
    PopupMenus::CreateStartupMenus();
    Run(steps.buildOptionLists);
    ModOutputUnit::InitCaptions();
    PopupMenus::CreatePeqAndSourceMenus();
    Run(steps.initFieldOffsets);
    Run(steps.createPointMapper);
    if (steps.initBridgeServer && steps.initBridgeServer() == 0)
        return LoadResult::EndSilently;
    Run(steps.createFilterMath);

    if (ModRxTx::Tcp().Init(ModVar::DeviceSlots) != 0) {
        Dialogs::MsgBox(QStringLiteral("Wrong TCP initialization!"), Dialogs::Critical, QStringLiteral("TCPLibDemo"));
        return LoadResult::EndAfterMessage;
    }

    const QString systemData = AppPaths::Resolve(SystemDataPath);
    const int loaded = steps.loadSystemData ? steps.loadSystemData(systemData) : ReadableCheck(systemData);
    if (loaded != 0) {
        Dialogs::MsgBox(QStringLiteral("File not found. Please reinstall the sw"), Dialogs::Critical, QStringLiteral("KLT"));
        ModCommon::StartupFailed = -1;
        return LoadResult::SystemDataMissing;
    }

    Run(steps.buildResponseGrid);
    ModGriglia::InitGrid();
    Run(steps.initGroups);
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d) {
        ModVar::DeviceConn[d].MeterSlot = 255;
        ModDevice::EditorPage[d] = 17;
        ModCommon::FwHfLimiter[d] = -1;
        ModCommon::FwMonitoring[d] = -1;
        Run(steps.deviceStartValues, d);
    }
    ModDevice::OutputUnit = ModOutputUnit::DefaultUnit;
    Run(steps.restoreSession);
    // A session file may hold a unit that has no caption: keep it within the known ones.
    ModDevice::OutputUnit = ModOutputUnit::ClampUnit(ModDevice::OutputUnit);

    ModRxTx::ReportedDevices.assign(ModVar::DeviceSlots, TextPair{});
    ModRxTx::RemovedDevices.assign(ModVar::DeviceSlots, TextPair{});
    Run(steps.startAnnounceListener);
    Run(steps.startMainTick);
    return LoadResult::Loaded;
}

} // namespace ModStartup
