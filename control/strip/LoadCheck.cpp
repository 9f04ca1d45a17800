#include "control/strip/LoadCheck.h"

#include "control/device/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/NumberText.h"

namespace {

constexpr uint8_t LoadCheckCommand = 43;

bool Exchange(int16_t device, uint8_t step, uint8_t selection = 0)
{
    ModDevice::LastDeviceResult = ModRxTx::RxTxCommand(device, LoadCheckCommand, step, selection);
    return ModDevice::LastDeviceResult == 0;
}

uint8_t Reply(int k) { return uint8_t(ModRxTx::RxReplyBuffer[size_t(k)]); }

} // namespace

void LoadCheck::ToggleOutput(int i)
{
    if (i >= 0 && i < 4)
        selection_ ^= 1 << i;
}

LoadCheck::Step LoadCheck::Start(int16_t device)
{
    if (!ModDevice::ValidSlot(device) || ModVar::DeviceConn[size_t(device)].OnLine == 0)
        return Step::Offline;
    if (!Exchange(device, 0, uint8_t(selection_)))
        return Step::Failed;
    if (Reply(4) != 0)
        return Step::AlreadyRunning;
    running_ = true;
    return Step::Started;
}

LoadCheck::Step LoadCheck::Poll(int16_t device)
{
    if (!running_)
        return Step::Idle;
    if (!Exchange(device, 1)) {
        running_ = false;
        return Step::Failed;
    }
    if (Reply(4) != 0)
        return Step::Running;
    running_ = false;
    if (!Exchange(device, 2))
        return Step::Failed;
    for (int i = 0; i < 4; ++i)
        if (Selected(i))
            results_[size_t(i)] = ImpedanceText(Reply(4 + 2 * i), Reply(5 + 2 * i));
    return Step::Done;
}

QString LoadCheck::ImpedanceText(uint8_t hi, uint8_t lo)
{
    if ((hi & 0x80) == 0)
        return QStringLiteral("No Measured");
    return NumberText::Format(ModCommon::RoundDecimals(((hi & 127) * 256 + lo) / 10.0, 1));
}
