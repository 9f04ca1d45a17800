#include "equalizer/support/ModAEQAsio.h"
#include "platform/ModuleState.h"

namespace ModAEQAsio {

void LoadAsioDrivers() {}

void Reset()
{
    VerifyDataReady = false;
}

} // namespace ModAEQAsio

QTA_MODULE_RESET(ModAEQAsio);
