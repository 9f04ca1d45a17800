#include "control/app/PendingNeighbours.h"

#include "control/device/ModVar.h"

namespace ModDevice {

QString DeviceName(int16_t slot) { return ModVar::DeviceConn[slot].DeviceName; }

void RefreshCounts(int16_t slot)
{
    const int model = ModVar::DeviceConn[slot].Model;
    const int16_t n = model == 35 ? 8 : model == 32 || model == 38 || model == 39 || model == 41 ? 2 : 4;
    InputCounts[slot] = OutputCounts[slot] = n;
}

void ResetDeviceSlot(int16_t slot) { ModVar::DeviceConn[slot] = DeviceConnRecord{}; }

int16_t MsgCalibrationModeAll() { return 0; }

} // namespace ModDevice

namespace OptionLists {

QString ModelName(int code)
{
    static const char* const names[10] = {"QTA2-8hRN", "QTA4-4hRN", "QTA4-10hRN", "QTA8-6hRN", "QTA4-6hRN",
                                          "QTAX-4hRN", "QTA2-8hRA", "QTA2-5hRA", "QTA4-12hRN", "QTA2-12hRN"};
    return code >= 32 && code <= 41 ? QString::fromLatin1(names[code - 32]) : QString();
}
int16_t ModelFlagA(int code) { return code >= 32 && code <= 41 ? 1 : 0; }
int16_t ModelFlagB(int code) { return code >= 32 && code <= 41 && code != 35 && code != 37 ? 1 : 0; }

} // namespace OptionLists

namespace ModVar {
void InitDeviceDefaults(int16_t) {}
} // namespace ModVar
