/*
 * Both tool bar clicks run the same routine, SwitchAll, with the standby values swapped. It does
 * nothing when MsgCalibrationModeAll answers -1.
 */
#include "control/app/ModPowerButtons.h"

#include "control/app/FlagScope.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"

namespace ModPowerButtons {

namespace {

constexpr uint8_t StandbyOn = 1;
constexpr uint8_t PowerOn = 0;

// Every listed device whose standby byte is `from` gets `to`.
void SwitchAll(uint8_t from, uint8_t to)
{
    if (ModDevice::MsgCalibrationModeAll() == -1)
        return;
    const FlagScope hold(ModDevice::DeviceBusy);   // the main tick pauses
    for (int16_t d = ModDevice::FirstListedSlot; d <= ModDevice::LastListedSlot; ++d) {
        DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
        if (conn.Listed == 0 || conn.Standby != from)
            continue;
        // The record has to change before the call: SetStandby receives only the device number and
        // takes the new state from the record. Devices already in the wanted state were skipped
        // above.
        conn.Standby = to;
        ModDevice::SetStandby(d);
    }
}

} // namespace

void ImagePowerOnClick()
{
    SwitchAll(StandbyOn, PowerOn);
}

void ImageStandByClick()
{
    SwitchAll(PowerOn, StandbyOn);
}

} // namespace ModPowerButtons

