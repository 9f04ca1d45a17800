#include "control/device/ModRxTx.h"

#include "amp/DeviceFrame.h"
#include "amp/DeviceLink.h"
#include "amp/DeviceStatusReply.h"
#include "control/app/FlagScope.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "platform/Dialogs.h"
#include "platform/LinkWait.h"
#include "platform/ModuleState.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace ModRxTx {

namespace {

TcpTransport* tcpLink = nullptr;
SerialTransport* serialLink = nullptr;
double timeoutScale = 1.0;
int activeDepth = 0;
uint32_t failedCommands = 0;

// Per device: the code of the reads whose replies were taken since an exchange of another code
// was last answered (-1: none). Those replies are not yet known to be their own requests'.
std::array<int16_t, DeviceLink::Slots> unplacedReads = [] {
    std::array<int16_t, DeviceLink::Slots> codes{};
    codes.fill(-1);
    return codes;
}();
std::array<int, DeviceLink::Slots> stepHolds{};

// The replies a caller copies data from, one request after another of the same shape: memory
// reads, the download of a recording and the monitoring pages.
bool IsRead(uint8_t code)
{
    return code == CmdReadBlock || code == CmdDownloadData || code == CmdMonitoringPage;
}

// Work that waits for the link to be free, in the order it was handed over.
struct Deferred {
    QPointer<QObject> context;
    std::function<void()> fn;
};
std::deque<Deferred> deferred;
bool drainPosted = false;

void DrainDeferred();

void PostDrain()
{
    if (drainPosted || deferred.empty() || !QCoreApplication::instance())
        return;
    drainPosted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        drainPosted = false;
        DrainDeferred();
    });
}

// Runs the deferred work while the link stays free; what is left waits for the next end.
void DrainDeferred()
{
    while (!deferred.empty() && !TransactionActive()) {
        Deferred next = std::move(deferred.front());
        deferred.pop_front();
        if (next.context)
            next.fn();
    }
}

QString PortName(int n)
{
    return QStringLiteral("COM%1").arg(n);
}

// How one attempt of an exchange ended.
enum class Attempt {
    Answered,       // the reply to this request, and nothing after it
    Failed,         // no whole reply in time, or noise: tried again over USB
    // A reply this request did not ask for, or bytes no request asked for: the link repeats
    // replies or mixes them up, so an answer taken before may have been another request's.
    // Trying again cannot mend that: the link has failed.
    Unplaceable,
};

// Bytes that begin as every reply does: a frame, not noise on the line.
bool StartsAsReply(const QByteArray& bytes)
{
    return bytes.size() >= 2 && uint8_t(bytes[0]) == DeviceFrame::Start && uint8_t(bytes[1]) == DeviceFrame::Family;
}

// One attempt: the frame sent and its reply read. owed counts the bytes the line may still bring
// for the earlier attempts of this exchange (replies merely slower than the time-out): found
// before the request or after the reply, they are dropped; any other byte found there is a
// reply that cannot be placed, since the amplifier speaks only in reply.
Attempt Once(int16_t device, bool lan, const QByteArray& frame, QByteArray& reply, int timeoutMs, qsizetype& owed)
{
    qsizetype stale = 0;
    if (lan)
        Tcp().Send(device, frame, &stale);
    else
        Serial().Write(frame, &stale);
    if (stale > owed)
        return Attempt::Unplaceable;
    owed -= stale;
    qsizetype behind = 0;
    const int result = lan ? Tcp().Receive(device, reply, timeoutMs, &behind) : Serial().Read(reply, timeoutMs);
    if (result == 0 && DeviceFrame::Answers(frame, reply)) {
        const qsizetype more = lan ? behind : Serial().Unread();
        return more > owed ? Attempt::Unplaceable : Attempt::Answered;
    }
    if (result == 0 && StartsAsReply(reply))
        return Attempt::Unplaceable;
    owed += reply.size();   // this request's own reply may yet come
    return Attempt::Failed;
}

// After an exchange that was tried again, the replies to the attempts before the one answered
// may still be on their way; none may be taken for the answer to a later request. The amplifier
// answers its frames one at a time, in the order they came, each within its time-out of getting
// to it: a reply still owed comes behind the answer taken, within a time-out of the reply before
// it, or never (the amplifier did not hear that attempt).
//
// An identify sent now is answered behind every reply still owed: the owed replies that come
// ahead of its reply are dropped, and its reply ends the wait as soon as the amplifier has
// answered everything sent before it. An attempt it never heard costs no more than the
// identify's exchange; one it answers slowly, but within its time-outs, is waited for. Bytes of
// any other kind, or beyond the identify's reply, are a reply that cannot be placed, and an
// identify that goes unanswered leaves the link unknown: both fail the exchange.
//
// An identify that was itself tried again is settled without one (their replies could not be
// told apart): its owed replies are waited for, each within the identify's short time-out.
bool SettleSerial(const QByteArray& frame, qsizetype owed, int timeoutMs)
{
    const auto code = uint8_t(frame[3]);
    const qsizetype replyLength = DeviceFrame::ReplyLengthOf(frame);
    const bool fenced = code != CmdIdentify;
    const QByteArray fence = fenced ? DeviceFrame::Build(0, CmdIdentify, {}) : QByteArray();
    if (fenced && Serial().WriteBehindUnread(fence) != 0)
        return false;
    const int fenceMs = fenced ? ScaledTimeout(DeviceReply(CmdIdentify).timeoutMs) : 0;
    QByteArray head(DeviceFrame::HeaderLength, '\0');
    for (;;) {
        // Only whole replies are owed: a part of one cut off by a time-out was dropped with it.
        const bool replyOwed = owed >= replyLength;
        if (!replyOwed && !fenced)
            return Serial().Unread() == 0;
        if (Serial().Read(head, (replyOwed ? timeoutMs : 0) + fenceMs) != 0)
            return !fenced && Serial().Unread() == 0;   // the identify's other attempts went unheard
        const bool fenceReply = fenced && uint8_t(head[3]) == CmdIdentify;
        const qsizetype length = fenceReply ? DeviceReply(CmdIdentify).length : replyLength;
        if (!StartsAsReply(head) || (!fenceReply && (uint8_t(head[3]) != code || !replyOwed)))
            return false;
        QByteArray rest(length - DeviceFrame::HeaderLength, '\0');
        if (Serial().Read(rest, timeoutMs) != 0 || !DeviceFrame::Answers(fenceReply ? fence : frame, head + rest))
            return false;
        if (fenceReply)
            return Serial().Unread() == 0;
        owed -= length;
    }
}

// Sends the frame and waits for its reply, up to three times over USB: true when it came.
// The windows paint on meanwhile, with the user's input held back (LinkWait).
bool Exchanges(int16_t device, bool lan, const QByteArray& frame, QByteArray& reply, int timeoutMs)
{
    const LinkWait::Scope waiting;
    if (!lan && !Serial().IsOpen() && Serial().Open(PortName(ModVar::UsbComPort), DeviceLink::UsbBaud) != 0)
        return false;
    const int exchanges = lan ? 1 : DeviceLink::UsbExchanges;
    qsizetype owed = 0;
    for (int attempt = 0; attempt < exchanges; ++attempt) {
        switch (Once(device, lan, frame, reply, timeoutMs, owed)) {
        case Attempt::Answered:
            return owed == 0 || SettleSerial(frame, owed, timeoutMs);
        case Attempt::Unplaceable:
            return false;
        case Attempt::Failed:
            break;
        }
    }
    return false;
}

int16_t FailurePath(int16_t device)
{
    DeviceConnRecord& conn = ModVar::DeviceConn[static_cast<size_t>(device)];
    // Raised while the box is open; a caller's own hold (a connect window, a shutdown) stays.
    const int16_t linkBusy = LinkBusyFlag;
    LinkBusyFlag = -1;
    conn.OnLine = 0;
    unplacedReads[size_t(device)] = -1;   // the link closes: nothing more comes on it
    if (conn.LinkKind != 0) {
        if (Tcp().IsConnected(device))
            Tcp().Disconnect(device);
    } else if (Serial().IsOpen()) {
        Serial().Close();
    }
    if (ErrorBoxSuppressFlag == 0 && conn.EditorOpen == -1 && ModCommon::FirmwareUpdateShown == 0)
        Dialogs::MsgBox(QStringLiteral(" The system will close the communication with this device"),
                        Dialogs::Exclamation, QStringLiteral("Communication problem"));
    if (conn.Listed != 0)
        ModDevice::ShowOnlineState(device);
    LinkBusyFlag = linkBusy;
    return -1;
}

} // namespace

ReplySpec ReplyFor(uint8_t code, uint8_t p4, uint8_t p5)
{
    const DeviceReplySpec expected = DeviceReply(code, p4, p5);
    return {expected.length, expected.timeoutMs};
}

void SetTimeoutScale(double factor)
{
    timeoutScale = factor > 0 ? factor : 1.0;
}

int ScaledTimeout(int timeoutMs)
{
    if (timeoutScale == 1.0)   // every exchange asks: the usual case costs no rounding
        return std::max(1, timeoutMs);
    return std::max(1, static_cast<int>(std::lround(timeoutMs * timeoutScale)));
}

bool TransactionActive()
{
    return activeDepth > 0;
}

TransactionScope::TransactionScope()
{
    ++activeDepth;
}

TransactionScope::~TransactionScope()
{
    if (--activeDepth == 0)
        PostDrain();
}

void WhenIdle(QObject* context, std::function<void()> fn)
{
    if (!TransactionActive() && deferred.empty()) {
        fn();
        return;
    }
    deferred.push_back({context, std::move(fn)});
    if (!TransactionActive())
        PostDrain();
}

uint32_t FailedCommandCount()
{
    return failedCommands;
}

namespace {

int16_t Transaction(int16_t device, uint8_t code, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5,
                    uint8_t p6, uint8_t p7, uint8_t p8);

} // namespace

int16_t RxTxCommand(int16_t device, uint8_t code, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4,
                    uint8_t p5, uint8_t p6, uint8_t p7, uint8_t p8)
{
    const int16_t result = Transaction(device, code, p1, p2, p3, p4, p5, p6, p7, p8);
    if (result != 0)
        ++failedCommands;
    return result;
}

int16_t RxTxCommandWithData(int16_t device, std::span<const uint8_t> data, uint8_t code, uint8_t p1, uint8_t p2,
                            uint8_t p3, uint8_t p4, uint8_t p5, uint8_t p6, uint8_t p7, uint8_t p8)
{
    PutTxData(data);
    return RxTxCommand(device, code, p1, p2, p3, p4, p5, p6, p7, p8);
}

void PutTxData(std::span<const uint8_t> data)
{
    std::copy_n(data.begin(), std::min(data.size(), TxDataBuffer.size()), TxDataBuffer.begin());
}

void PutValueBytes(int start, std::span<const uint8_t> bytes)
{
    if (start < 0 || start >= int(ValueBytes.size()))
        return;
    std::copy_n(bytes.begin(), std::min(bytes.size(), ValueBytes.size() - size_t(start)), ValueBytes.begin() + start);
}

namespace {

int16_t Transaction(int16_t device, uint8_t code, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5,
                    uint8_t p6, uint8_t p7, uint8_t p8)
{
    if (SendSuppressFlag == -1)
        return 0;
    if (!ModVar::ValidSlot(device))
        return -1;
    DeviceConnRecord& conn = ModVar::DeviceConn[static_cast<size_t>(device)];
    if (conn.OnLine == 0)
        return 0;
    // A call from inside a running transaction (a timer firing while it waits or while its
    // failure box is open) would overwrite the buffers that transaction is using: it is refused
    // untouched.
    if (TransactionActive())
        return -1;
    const TransactionScope active;

    const bool lan = conn.LinkKind != 0;
    const int16_t address = code == CmdIdentify ? 0 : DeviceAddress[static_cast<size_t>(device)];
    const ReplySpec expected = ReplyFor(code, p4, p5);
    if (address < 0 || address > 255 || expected.length > static_cast<int>(RxReplyBuffer.size()))
        return FailurePath(device);
    // One frame and one reply buffer for every exchange: a transfer makes thousands of them.
    static QByteArray frame, reply;
    if (!DeviceFrame::BuildInto(frame, static_cast<uint8_t>(address), code, {p1, p2, p3, p4, p5, p6, p7, p8},
                                TxDataBuffer.data(), static_cast<int>(TxDataBuffer.size())))
        return FailurePath(device);

    reply.resize(expected.length);
    if (!Exchanges(device, lan, frame, reply, ScaledTimeout(expected.timeoutMs)))
        return FailurePath(device);
    std::memcpy(RxReplyBuffer.data(), reply.constData(), static_cast<size_t>(reply.size()));
    // This reply, of another code than the reads before it, would have shown a reply of theirs
    // still on its way: they are their own requests'. A read's own stays to be shown so.
    unplacedReads[size_t(device)] = IsRead(code) ? int16_t(code) : int16_t(-1);
    if (code != CmdIdentify)
        return 0;
    // A foreign device on the port: refused, but the link is left as it is.
    if (RxReplyBuffer[4] != DeviceFrame::Family)
        return -1;
    DeviceAddress[static_cast<size_t>(device)] = RxReplyBuffer[2];
    return 0;
}

} // namespace

bool InStep(int16_t device)
{
    if (!ModVar::ValidSlot(device))
        return false;
    if (stepHolds[size_t(device)] > 0)
        return ModVar::DeviceConn[size_t(device)].OnLine != 0;
    return CheckInStep(device);
}

bool KnownInStep(int16_t device)
{
    return ModVar::ValidSlot(device) && ModVar::DeviceConn[size_t(device)].OnLine != 0
           && unplacedReads[size_t(device)] < 0;
}

bool CheckInStep(int16_t device)
{
    if (!ModVar::ValidSlot(device) || ModVar::DeviceConn[size_t(device)].OnLine == 0)
        return false;
    if (unplacedReads[size_t(device)] < 0)
        return true;
    // The identify's reply is one no read's can pass for (another code, another length): a
    // read's reply still on its way comes ahead of it and fails the exchange.
    return SendSuppressFlag == 0 && RxTxCommand(device, CmdIdentify) == 0
           && ModVar::DeviceConn[size_t(device)].OnLine != 0;
}

StepCheckHold::StepCheckHold(int16_t device) : device_(device)
{
    if (ModVar::ValidSlot(device_))
        ++stepHolds[size_t(device_)];
}

StepCheckHold::~StepCheckHold()
{
    if (ModVar::ValidSlot(device_))
        --stepHolds[size_t(device_)];
}

int16_t SearchUsbPort(int16_t device)
{
    if (!ModVar::ValidSlot(device) || TransactionActive())
        return 0;
    DeviceConnRecord& conn = ModVar::DeviceConn[static_cast<size_t>(device)];
    int16_t found = 0;
    // The probes' failures are expected and silent; a caller's own suppression stays.
    const int16_t boxes = ErrorBoxSuppressFlag;
    for (int n = 1; n <= SerialTransport::MaxPorts && found == 0; ++n) {
        if (Serial().IsOpen())
            Serial().Close();
        ModVar::UsbComPort = static_cast<int16_t>(n);
        ErrorBoxSuppressFlag = -1;
        if (Serial().Open(PortName(n), DeviceLink::UsbBaud) == 0) {
            conn.OnLine = -1;
            if (RxTxCommand(device, CmdIdentify) == 0) {
                found = -1;
                RxTxCommand(device, CmdEndSession);
                if (Serial().IsOpen())
                    Serial().Close();
                conn.OnLine = 0;
            }
        }
        ErrorBoxSuppressFlag = boxes;
    }
    // A foreign device on the last port tried would otherwise keep it open.
    if (found == 0 && Serial().IsOpen())
        Serial().Close();
    return found;
}

void AddListPair(TextPairList& list, const QString& key, const QString& value)
{
    if (list.empty())
        list.resize(1);
    for (size_t i = 1; i < list.size(); ++i) {
        if (list[i].key.isEmpty()) {
            list[i] = TextPair{key, value};
            return;
        }
    }
    list.push_back(TextPair{key, value});
}

TcpTransport& Tcp()
{
    if (!tcpLink) {
        // Owned by the application object so that its sockets go before the event system does.
        static TcpTransport* defaultLink = [] {
            auto* link = new TcpTransport(QCoreApplication::instance());
            link->Init(ModVar::DeviceSlots);
            return link;
        }();
        tcpLink = defaultLink;
    }
    return *tcpLink;
}

SerialTransport& Serial()
{
    if (!serialLink) {
        static SerialTransport defaultLink;
        serialLink = &defaultLink;
    }
    return *serialLink;
}

void SetLinks(TcpTransport* tcp, SerialTransport* serial)
{
    tcpLink = tcp;
    serialLink = serial;
}

void KeepStatusReply(int16_t device)
{
    if (device < 0 || device >= int(StatusReplies.size()))
        return;
    std::copy_n(RxReplyBuffer.begin() + DeviceStatusReply::FirstKeptByte, DeviceStatusReply::StoreSize,
                StatusReplies[size_t(device)].begin());
    // Only a reply of an on-line amplifier counts as its report (the values kept while it is
    // off-line are stand-ins for drawing).
    StatusReported[size_t(device)] = ModVar::DeviceConn[size_t(device)].OnLine != 0;
}

namespace {

std::array<std::optional<FlagScope>, 2> linkHolds;

} // namespace

void HoldLink(LinkHold hold)
{
    std::optional<FlagScope>& h = linkHolds[size_t(hold)];
    if (!h)
        h.emplace(LinkBusyFlag);
}

void EndLinkHold(LinkHold hold) { linkHolds[size_t(hold)].reset(); }

bool LinkHeld(LinkHold hold) { return linkHolds[size_t(hold)].has_value(); }

void Reset()
{
    for (auto& hold : linkHolds)
        hold.reset();
    DeviceAddress.fill(0);
    RxReplyBuffer.fill(0);
    TxDataBuffer.fill(0);
    ValueBytes.fill(0);
    for (auto& reply : StatusReplies)
        reply.fill(0);
    StatusReported.fill(false);
    SendSuppressFlag = 0;
    LinkBusyFlag = 0;
    ErrorBoxSuppressFlag = 0;
    ReportedDevices = TextPairList(1);
    RemovedDevices = TextPairList(1);
    SyncDevice = 0;
    FirAnalysisMath.reset();
    FirDesignMath.reset();
    MirDesignMath.reset();
    StartupDesignMath.reset();
    SetTimeoutScale(1.0);
    deferred.clear();
    unplacedReads.fill(-1);
    stepHolds.fill(0);
}

} // namespace ModRxTx

QTA_MODULE_RESET(ModRxTx);
