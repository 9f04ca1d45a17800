#include "control/response/ParamImageAccess.h"

#include "control/device/ModVar.h"

namespace ParamImageAccess {

uint8_t Byte(int16_t device, int deviceOffset)
{
    if (device < 0 || device >= ModVar::DeviceSlots || deviceOffset < 0 || deviceOffset >= ModVar::ParamBlockSize)
        return 0;
    return ModVar::ParamImages[device][deviceOffset];
}

} // namespace ParamImageAccess
