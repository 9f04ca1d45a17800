// The monitoring reset (command 0x51): the amplifier starts its stored minima and maxima again
// from the present readings. Parameter byte 1 names what: 0 mains voltage, 1 input current,
// 2 input power, 4 output levels, 255 all of them; byte 2 is a mask the amplifier ignores here.
// Pages a test has set get their extremes from their own present words; made-up pages start
// theirs again from the next reading.
#include "tools/emulator/CommandHandlers.h"
#include "tools/emulator/StatusAndMonitoring.h"

#include "amp/DeviceCommand.h"

namespace Emulator {

namespace {

void CopyWord(QByteArray& to, int toAt, const QByteArray& from, int fromAt)
{
    to[toAt] = from[fromAt];
    to[toAt + 1] = from[fromAt + 1];
}

std::optional<QByteArray> Reset(AmpState& amp, const Frame& frame)
{
    const uint8_t what = frame.param(1);
    const bool all = what == 255;
    QByteArray page0 = MonitoringPage(amp, 0);
    QByteArray page2 = MonitoringPage(amp, 2);
    QByteArray page3 = MonitoringPage(amp, 3);
    if (all || what == 0) {
        CopyWord(page0, 32, page0, 28);      // maximum and minimum mains from reading a
        CopyWord(page0, 34, page0, 28);
    }
    if (all || what == 1)
        CopyWord(page3, 20, page0, 16);      // maximum current from the present part A
    if (all || what == 2)
        CopyWord(page3, 24, page0, 18);
    if (all || what == 4)
        for (int c = 0; c < 4; ++c)
            CopyWord(page2, 20 + 2 * c, page2, 2 * c);
    if (amp.extra.count(QStringLiteral("monitoring.page0")))
        SetMonitoringPage(amp, 0, page0);
    if (amp.extra.count(QStringLiteral("monitoring.page2")))
        SetMonitoringPage(amp, 2, page2);
    if (amp.extra.count(QStringLiteral("monitoring.page3")))
        SetMonitoringPage(amp, 3, page3);
    ResetMonitoringExtremes(amp, what);
    return amp.Reply(CmdMonitoringReset, DeviceReply(CmdMonitoringReset).length);
}

const HandlerRegistration reset(CmdMonitoringReset, &Reset);

} // namespace

} // namespace Emulator
