#include "tools/emulator/StatusAndMonitoring.h"

#include "tools/emulator/CommandHandlers.h"

#include <cstring>

namespace Emulator {

namespace {

constexpr int ChangeBitsIndex = 97;      // status store index of reply byte 101
constexpr int InputFirMaskIndex = 98;
constexpr int OutputFirMaskIndex = 99;

QString PageKey(int page)
{
    return QStringLiteral("monitoring.page%1").arg(page);
}

void PutWord(QByteArray& page, int at, int value)
{
    page[at] = char(uint8_t(value >> 8));
    page[at + 1] = char(uint8_t(value));
}

std::optional<QByteArray> Status(AmpState& amp, const Frame&)
{
    QByteArray reply = amp.Reply(CmdStatus, DeviceReply(CmdStatus).length);
    std::memcpy(reply.data() + 4, amp.status.data(), amp.status.size());
    amp.status[ChangeBitsIndex] = 0;
    amp.status[InputFirMaskIndex] = 0;
    amp.status[OutputFirMaskIndex] = 0;
    return reply;
}

std::optional<QByteArray> Standby(AmpState& amp, const Frame& frame)
{
    amp.memory[StandbyInfoByte] = frame.param(1);
    return amp.Reply(CmdStandby, DeviceReply(CmdStandby).length);
}

std::optional<QByteArray> Monitoring(AmpState& amp, const Frame& frame)
{
    QByteArray reply = amp.Reply(CmdMonitoringPage, DeviceReply(CmdMonitoringPage).length);
    const int page = frame.param(1);
    if (page > 3)
        return reply;
    reply.replace(4, MonitoringPageBytes, MonitoringPage(amp, page));
    return reply;
}

const HandlerRegistration status(CmdStatus, &Status);
const HandlerRegistration standby(CmdStandby, &Standby);
const HandlerRegistration monitoring(CmdMonitoringPage, &Monitoring);

} // namespace

void ReportChanges(AmpState& amp, uint8_t changeBits, uint8_t inputFirMask, uint8_t outputFirMask)
{
    amp.status[ChangeBitsIndex] |= changeBits;
    amp.status[InputFirMaskIndex] |= inputFirMask;
    amp.status[OutputFirMaskIndex] |= outputFirMask;
}

void SetMonitoringPage(AmpState& amp, int page, const QByteArray& bytes)
{
    QByteArray data = bytes.left(MonitoringPageBytes);
    data.append(QByteArray(MonitoringPageBytes - data.size(), '\0'));
    amp.extra[PageKey(page)] = data;
}

QByteArray MonitoringPage(const AmpState& amp, int page)
{
    const auto it = amp.extra.find(PageKey(page));
    if (it != amp.extra.end())
        return it->second;
    // Idle readings: no output, a few hundred milliamperes and watts of mains draw, the mains
    // 230 V reported 5 V low on page 0, the rails near 80 V.
    QByteArray out(MonitoringPageBytes, '\0');
    PutWord(out, 16, 20 + page);
    PutWord(out, 18, 150 + page);
    if (page == 0) {
        PutWord(out, 20, 675);
        PutWord(out, 22, 675);
        for (int at = 28; at <= 34; at += 2)
            PutWord(out, at, 225);
    }
    return out;
}

} // namespace Emulator
