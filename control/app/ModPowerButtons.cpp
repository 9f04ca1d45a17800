#include "control/app/ModPowerButtons.h"

#include "platform/ModuleState.h"

#include "control/app/FlagScope.h"
#include "control/device/DeviceCommand.h"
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
        conn.Standby = to;
        if (SetStandby)
            SetStandby(d);
        else
            SendStandby(d);
    }
}

} // namespace

void SendStandby(int16_t device)
{
    if (!ModDevice::ValidSlot(device))
        return;
    const uint8_t standby = ModVar::DeviceConn[size_t(device)].Standby;
    ModVar::InfoByte(device, InfoField::Standby) = standby;
    ModDevice::LastDeviceResult = ModRxTx::RxTxCommand(device, CmdStandby, standby);
}

void ImagePowerOnClick()
{
    SwitchAll(StandbyOn, PowerOn);
}

void ImageStandByClick()
{
    SwitchAll(PowerOn, StandbyOn);
}

void Reset()
{
    SetStandby = nullptr;
}

} // namespace ModPowerButtons

QTA_MODULE_RESET(ModPowerButtons);
