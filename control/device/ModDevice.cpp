#include "control/device/ModDevice.h"

namespace ModDevice {

void ShowOnlineState(int16_t slot)
{
    if (Views.showOnlineState)
        Views.showOnlineState(slot);
}

} // namespace ModDevice
