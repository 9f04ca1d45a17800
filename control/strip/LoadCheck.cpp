/*
 * Runs the measurement as three kinds of exchange: step 0 starts it with the selected outputs,
 * step 1 asks whether it still runs, step 2 fetches the results. Poll sends nothing until Start
 * has succeeded, and goes from step 1 to step 2 within one call once the device reports the end.
 * Replies are read from a buffer in ModRxTx, so each is used before the next exchange.
 */
#include "control/strip/LoadCheck.h"

#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/NumberText.h"

namespace {


enum class Exchanged { Ok, Refused, Failed };

// A transaction refused because another one runs (this tick came inside its wait) leaves the
// device on line: the check simply tries again on the next tick.
Exchanged Exchange(int16_t device, uint8_t step, uint8_t selection = 0)
{
    if (ModRxTx::RxTxCommand(device, CmdLoadCheck, step, selection) == 0)
        return Exchanged::Ok;
    return ModVar::DeviceConn[size_t(device)].OnLine != 0 ? Exchanged::Refused : Exchanged::Failed;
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
    switch (Exchange(device, 0, uint8_t(selection_))) {
    case Exchanged::Failed: return Step::Failed;
    case Exchanged::Refused: return Step::Idle;
    case Exchanged::Ok: break;
    }
    if (Reply(4) != 0)
        return Step::AlreadyRunning;
    running_ = true;
    return Step::Started;
}

LoadCheck::Step LoadCheck::Poll(int16_t device)
{
    if (!running_)
        return Step::Idle;
    switch (Exchange(device, 1)) {
    case Exchanged::Failed:
        running_ = false;
        return Step::Failed;
    case Exchanged::Refused:
        return Step::Running;
    case Exchanged::Ok:
        break;
    }
    if (Reply(4) != 0)
        return Step::Running;
    switch (Exchange(device, 2)) {
    case Exchanged::Failed:
        running_ = false;
        return Step::Failed;
    case Exchanged::Refused:
        return Step::Running;   // the measurement is done: the next tick fetches the results
    case Exchanged::Ok:
        break;
    }
    running_ = false;
    // Each output has two reply bytes, high first, from byte 4 on: output 3 (i = 2) reads bytes 8
    // and 9.
    for (int i = 0; i < 4; ++i)
        if (Selected(i))
            results_[size_t(i)] = ImpedanceText(Reply(4 + 2 * i), Reply(5 + 2 * i));
    return Step::Done;
}

QString LoadCheck::ImpedanceText(uint8_t hi, uint8_t lo)
{
    // The top bit marks a measured value and the other 15 bits hold tenths: hi 0x81 and lo 4 give
    // (256 + 4) / 10 = 26.0.
    if ((hi & 0x80) == 0)
        return QStringLiteral("No Measured");
    return NumberText::Format(ModCommon::RoundDecimals(((hi & 127) * 256 + lo) / 10.0, 1));
}
