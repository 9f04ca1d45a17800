/*
 * Puts the shared flags and limiter thumb limits back to the start values their header declares.
 */
#include "control/params/ModFuncState.h"

#include "platform/ModuleState.h"

namespace ModFunc {

void Reset()
{
    RoutingDrawSuppressFlag = 0;
    UnitRefreshFlag = 0;
    UnitMeterOnlyFlag = 0;
    LimiterThumbTop = 390;
    LimiterThumbBottom = 2360;
}

} // namespace ModFunc

QTA_MODULE_RESET(ModFunc);
