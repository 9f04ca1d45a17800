#include "control/strip/ModMonitor.h"

#include "platform/ModuleState.h"

namespace ModMonitor {

void Reset()
{
    MeterWindowOpen = 0;
    MeterTapIn.fill(0);
    MeterTapOut.fill(0);
    MeterWindowWidth = 0;
    MeterWindowHeight = 0;
}

} // namespace ModMonitor

QTA_MODULE_RESET(ModMonitor);
