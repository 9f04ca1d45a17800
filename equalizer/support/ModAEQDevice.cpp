#include "equalizer/support/ModAEQDevice.h"

namespace ModAEQDevice {

int32_t MaxPeqCount(int16_t, int16_t channel)
{
    return channel >= 0 && channel <= 7 ? 12 : 8;
}

int32_t MaxFirTaps(int16_t, int16_t)
{
    return 512;
}

} // namespace ModAEQDevice
