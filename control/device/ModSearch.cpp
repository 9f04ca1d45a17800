/*
 * Searches for amplifiers on the USB serial ports and the LAN, and keeps the search settings in a
 * file. A SearchSession needs Init first, which makes its own TCP transport and empties the shared
 * results. SearchNumCom tries the COM ports in turn, while StartLanScan probes addresses and
 * OnScanResponse then identifies those that answered. Both paths leave a checked identify reply in
 * ModRxTx::RxReplyBuffer, from which Record fills the next entry of ModVar::SearchResults.
 * Exchanges run inside a TransactionScope, because they share that buffer, and for USB the serial
 * port too, with the ordinary device commands.
 */
#include "control/device/ModSearch.h"

#include "platform/ModuleState.h"

#include "amp/DeviceFrame.h"
#include "amp/DeviceLink.h"
#include "control/device/ModAddDevice.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/SendScope.h"
#include "control/device/ModVar.h"
#include "platform/AppPaths.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"
#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace ModSearch {

namespace {

constexpr int LinkSlots = DeviceLink::Slots;
static_assert(TcpTransport::MaxScanAnswers == LinkSlots, "every answering address needs a slot of the search's link");
constexpr int LastResult = ModVar::SearchResultCount - 1;

// Field layout of the settings file, walked by the reader and the writer alike.
struct Field {
    int offset;
    // Gives the address of the i-th word of a field, so one table serves for loading and for
    // storing.
    int16_t* (*word)(SearchSettings&, int);
    int count;
};

int16_t* PortField(SearchSettings& s, int) { return &s.UsbComPort; }
int16_t* LowerField(SearchSettings& s, int i) { return &s.Lower[i]; }
int16_t* UpperField(SearchSettings& s, int i) { return &s.Upper[i]; }
// The reserved bytes start right behind the port word, which takes bytes 0 and 1.
constexpr int ReservedOffset = 2;
const std::array<Field, 3> Words = {{{0, PortField, 1}, {10, LowerField, 4}, {18, UpperField, 4}}};

// Text that does not read as a number counts as 0, so range comparisons also work on a box that is
// empty or half typed.
double NumericValue(const QString& text)
{
    return ModAddDevice::ReadsAsNumber(text) ? double(ModAddDevice::RoundedValue(text)) : 0.0;
}

void KeepReply(const QByteArray& reply)
{
    const int n = std::min<int>(reply.size(), int(ModRxTx::RxReplyBuffer.size()));
    std::copy_n(reinterpret_cast<const uint8_t*>(reply.constData()), n, ModRxTx::RxReplyBuffer.begin());
}

// Valid only until the next exchange: every accepted reply, an end-session's included, overwrites
// the same buffer.
QByteArray LastIdentifyReply()
{
    return QByteArray(reinterpret_cast<const char*>(ModRxTx::RxReplyBuffer.data()), DeviceReply(CmdIdentify).length);
}

} // namespace

// Accepts data of any length: a value whose bytes are not all there keeps what settings held
// before. With 12 bytes, for example, the port and Lower[0] (bytes 10 and 11) are taken, while
// Lower[1] would need bytes 12 and 13 and stays as it was.
void DecodeSettings(const QByteArray& data, SearchSettings& settings)
{
    for (const Field& f : Words)
        for (int i = 0; i < f.count; ++i) {
            const int at = f.offset + 2 * i;
            if (at + 2 <= data.size())
                *f.word(settings, i) = qFromLittleEndian<int16_t>(data.constData() + at);
        }
    for (int i = 0; i < int(settings.Reserved.size()); ++i)
        if (ReservedOffset + i < data.size())
            settings.Reserved[i] = uint8_t(data[ReservedOffset + i]);
}

QByteArray EncodeSettings(const SearchSettings& settings)
{
    QByteArray data(SettingsFileSize, '\0');
    // The field accessors hand out writable pointers, so they need a copy that is not const.
    SearchSettings copy = settings;
    for (const Field& f : Words)
        for (int i = 0; i < f.count; ++i)
            qToLittleEndian<int16_t>(*f.word(copy, i), data.data() + f.offset + 2 * i);
    for (int i = 0; i < int(settings.Reserved.size()); ++i)
        data[ReservedOffset + i] = char(settings.Reserved[i]);
    return data;
}

void ReadSettingsFile()
{
    QFile file(AppPaths::Resolve(QStringLiteral("\\Init.cfg")));
    if (!file.exists()) {
        // A missing file is created empty, and Settings keeps its present values.
        AppPaths::WriteFileAtomically(file.fileName(), QByteArray(), true);
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Set beforehand, so that a file too short to hold a port leaves the current one in force.
    Settings.UsbComPort = ModVar::UsbComPort;
    DecodeSettings(file.read(SettingsFileSize), Settings);
    // A port outside 1 to MaxPorts is not taken over; Settings falls back to the port in use, so
    // the two agree afterwards.
    if (Settings.UsbComPort >= 1 && Settings.UsbComPort <= SerialTransport::MaxPorts)
        ModVar::UsbComPort = Settings.UsbComPort;
    else
        Settings.UsbComPort = ModVar::UsbComPort;
}

bool WriteSettingsFile()
{
    Settings.UsbComPort = ModVar::UsbComPort;
    const QString path = AppPaths::Resolve(QStringLiteral("\\Init.cfg"));
    // Replaced whole, like every file of ours, so that a crash never leaves half a file; bytes a
    // longer file carries behind the settings are kept.
    QByteArray bytes;
    QFile old(path);
    if (old.open(QIODevice::ReadOnly))
        bytes = old.readAll();
    // Only the leading settings bytes are exchanged. An old file shorter than the settings is
    // replaced entirely, and an absent one starts from nothing.
    bytes.replace(0, std::min<int>(int(bytes.size()), SettingsFileSize), EncodeSettings(Settings));
    return AppPaths::WriteFileAtomically(path, bytes, true);
}

// Boxes 0 to 3 hold the lower address and 4 to 7 the upper one. The first three octets are copied
// from lower to upper, so a range spans the last octet only. Of the two last octets, the one just
// changed gives way: with 50 in box 3 and 20 in box 7, a change of box 3 turns it into 20, whereas
// a change of box 7 turns that into 50.
void RangeBoxChanged(std::array<QString, 8>& boxes, int changed)
{
    // A rewrite of a box is itself a change of that box: follow the rules until nothing moves.
    std::array<int, 16> queue{};
    // The 16 places are never reused, so the loop ends after 16 passes at the latest, even if two
    // rules kept undoing each other.
    int head = 0, tail = 0;
    queue[tail++] = changed;
    while (head < tail) {
        const int box = queue[head++];
        const std::array<QString, 8> before = boxes;
        if (box >= 0 && box <= 3) {
            boxes[box] = ModAddDevice::OctetEntryCheck(boxes[box], box);
            if (box < 3)
                boxes[box + 4] = boxes[box];
            else if (NumericValue(boxes[3]) > NumericValue(boxes[7]))
                boxes[3] = boxes[7];
        } else if (box == 7) {
            if (ModAddDevice::ReadsAsNumber(boxes[7])) {
                const long v = ModAddDevice::RoundedValue(boxes[7]);
                if (v < 1)
                    boxes[7] = QStringLiteral("1");
                else if (v > 254)
                    boxes[7] = QStringLiteral("254");
            }
            if (NumericValue(boxes[7]) < NumericValue(boxes[3]))
                boxes[7] = boxes[3];
        }
        // Only the last octets are followed up, since they alone limit each other; the copies in
        // boxes 4 to 6 trigger no rule.
        for (int i : {3, 7})
            if (boxes[i] != before[i] && tail < int(queue.size()))
                queue[tail++] = i;
    }
}

// Takes the first three octets from lower and ignores those of upper. The last octet runs over
// both ends, held within 0 to 255: 250 to 300 gives the six addresses 250 to 255. A lower end
// above the upper one gives an empty list.
QStringList BuildScanList(const std::array<int16_t, 4>& lower, const std::array<int16_t, 4>& upper)
{
    QStringList list;
    const QString prefix = QStringLiteral("%1.%2.%3.").arg(lower[0]).arg(lower[1]).arg(lower[2]);
    const int first = std::clamp<int>(lower[3], 0, 255);
    const int last = std::clamp<int>(upper[3], 0, 255);
    for (int octet = first; octet <= last; ++octet) {
        const QString address = prefix + QString::number(octet);
        bool listed = false;
        // Addresses of devices already in the device list are left out, whether on-line or not.
        for (int j = ModDevice::FirstSlot; j <= ModDevice::LastSlot && !listed; ++j)
            listed = ModVar::DeviceConn[j].Listed != 0 && ModVar::DeviceConn[j].IpAddress == address;
        if (!listed)
            list << address;
    }
    return list;
}

// The 29 bytes are what the last field needs: the name takes 16 bytes from byte 13. A refused
// reply leaves the entry untouched.
bool TakeIdentifyReply(const QByteArray& reply, DeviceConnRecord& entry)
{
    if (reply.size() < 29 || uint8_t(reply[4]) != DeviceFrame::Family)
        return false;
    // Six bytes become twelve upper-case hex digits, so leading zeros are kept.
    entry.UniqueId = QString::fromLatin1(reply.mid(6, 6).toHex()).toUpper();
    entry.Model = uint8_t(reply[12]);
    QString name = QString::fromLatin1(reply.mid(13, 16));
    int from = 0, to = name.size();
    while (from < to && name[from] == QLatin1Char(' '))
        ++from;
    while (to > from && name[to - 1] == QLatin1Char(' '))
        --to;
    entry.DeviceName = name.mid(from, to - from);
    return true;
}

// A listed USB device that is on-line holds the one shared serial port, which SearchNumCom would
// close under it.
bool UsbPortsFree()
{
    for (int j = ModDevice::FirstSlot; j <= ModDevice::LastSlot; ++j) {
        const auto& rec = ModVar::DeviceConn[j];
        if (rec.Listed != 0 && rec.LinkKind == 0 && rec.OnLine != 0)
            return false;
    }
    return true;
}

void ClearResults()
{
    for (auto& entry : ModVar::SearchResults) {
        // 255 is neither of the kinds Record is given here (0 for USB, 2 for LAN). Name and
        // address are not cleared, so Listed has to tell whether an entry counts.
        entry.LinkKind = 255;
        entry.Model = 0;
        entry.Listed = 0;
        entry.UniqueId.clear();
    }
}

SearchSession::SearchSession(QObject* parent) : QObject(parent)
{
    guard_.setSingleShot(true);
    connect(&guard_, &QTimer::timeout, this, &SearchSession::OnGuard);
}

SearchSession::~SearchSession() = default;

bool SearchSession::Init()
{
    tcp_ = std::make_unique<TcpTransport>();
    if (tcp_->Init(LinkSlots) != 0)
        return false;
    // The answer may come while a transaction of the program waits: the probes follow it.
    connect(tcp_.get(), &TcpTransport::ScanResponse, this, [this](const QStringList& answering) {
        // With this as context, an answer still waiting when the session is destroyed is dropped.
        ModRxTx::WhenIdle(this, [this, answering] { OnScanResponse(answering); });
    });
    ClearResults();
    // No result yet: Record writes to the entry after this index.
    lastResult_ = -1;
    const QStringList local = tcp_->LocalAddresses();
    host_ = local.isEmpty() || local.first().isEmpty() ? QStringLiteral("127.0.0.1") : local.first();
    return true;
}

// Returns -1 for an accepted reply and 0 for failure, the reverse of RxTxCommand, where 0 means
// success.
int16_t SearchSession::TxTmpCheckTcpIp(int slot, uint8_t code, const std::array<uint8_t, 8>& p)
{
    if (!tcp_ || slot < 0 || slot >= LinkSlots)
        return 0;
    const ModRxTx::TransactionScope exchange;   // the reply buffer is the transaction's
    uint8_t address = learntAddress_;
    // An identify goes to address 0 because the device's own is not known yet. Its reply supplies
    // the address for the commands that follow, and clearing the old one first keeps a failed
    // identify from leaving another device's address behind.
    if (code == CmdIdentify)
        address = learntAddress_ = 0;
    const QByteArray frame = DeviceFrame::Build(address, code, p);
    tcp_->Send(slot, frame);
    QByteArray reply(DeviceFrame::ReplyLengthOf(frame), '\0');
    if (tcp_->Receive(slot, reply, Times.receiveMs) != 0)
        return 0;
    return TakeReply(frame, reply, tcp_->Unread(slot));
}

int16_t SearchSession::TakeReply(const QByteArray& frame, const QByteArray& reply, qsizetype following)
{
    // Noise of the right length is no answer, and neither is a reply with more behind it than
    // the request asked for.
    if (!DeviceFrame::Answers(frame, reply) || following > 0)
        return 0;
    const uint8_t code = uint8_t(frame[3]);
    KeepReply(reply);
    if (code != CmdIdentify)
        return -1;
    // Learnt before the family check, so even a foreign device's reply sets the address though the
    // identify is refused.
    learntAddress_ = uint8_t(reply[2]);
    return uint8_t(reply[4]) == DeviceFrame::Family ? -1 : 0;
}

bool SearchSession::ConnectCheckTcpIp(const QString& address, int slot)
{
    ModRxTx::ClearSendSuppress();
    // A failed first try may have left the slot connected; the second try starts on a new
    // connection.
    if (tcp_->IsConnected(slot))
        tcp_->Disconnect(slot);
    {
        const ModRxTx::TransactionScope connecting;
        if (tcp_->Connect(slot, address, DeviceLink::TcpPort(), Times.connectMs) != 0)
            return false;
    }
    return TxTmpCheckTcpIp(slot, CmdIdentify) != 0;
}

// Opens the port in ModVar::UsbComPort when it is closed, and leaves it open on failure as on
// success: closing is up to the caller. Results are those of TxTmpCheckTcpIp.
int16_t SearchSession::TxTmpCheckCom(uint8_t code)
{
    SerialTransport& serial = ModRxTx::Serial();
    const ModRxTx::TransactionScope exchange;   // the serial port and the reply buffer are the transaction's
    uint8_t address = learntAddress_;
    if (code == CmdIdentify)
        address = learntAddress_ = 0;
    if (!serial.IsOpen() && serial.Open(QStringLiteral("COM%1").arg(ModVar::UsbComPort), DeviceLink::UsbBaud) != 0)
        return 0;
    const QByteArray frame = DeviceFrame::Build(address, code, {});
    if (serial.Write(frame) != 0)
        return 0;
    QByteArray reply(DeviceFrame::ReplyLengthOf(frame), '\0');
    if (serial.Read(reply, Times.serialMs) != 0)
        return 0;
    return TakeReply(frame, reply, serial.Unread());
}

bool SearchSession::Record(const QString& address, int16_t linkKind)
{
    if (lastResult_ >= LastResult)
        return false;
    DeviceConnRecord& entry = ModVar::SearchResults[lastResult_ + 1];
    if (!TakeIdentifyReply(LastIdentifyReply(), entry))
        return false;
    // Advanced only once the reply was decoded, so a refused reply leaves the entry for the next
    // device.
    ++lastResult_;
    entry.LinkKind = linkKind;
    entry.Listed = -1;
    entry.IpAddress = address;
    return true;
}

// Stops at the first port where an identify is accepted, and ModVar::UsbComPort then stays at that
// port. The result tells whether the device was recorded, so it is also false when the result list
// is full.
bool SearchSession::SearchNumCom()
{
    SerialTransport& serial = ModRxTx::Serial();
    ModRxTx::ClearSendSuppress();
    for (int port = 1; port <= Times.lastComPort; ++port) {
        if (serial.IsOpen())
            serial.Close();
        ModVar::UsbComPort = int16_t(port);
        if (serial.Open(QStringLiteral("COM%1").arg(port), DeviceLink::UsbBaud) != 0)
            continue;
        // A second identify is sent only when the first fails. A port given up here is closed by
        // the next turn or after the loop.
        if (TxTmpCheckCom(CmdIdentify) == 0 && TxTmpCheckCom(CmdIdentify) == 0)
            continue;
        const bool recorded = Record(QStringLiteral("USB"), 0);
        // Must come after Record, because the reply to this command replaces the identify reply in
        // the buffer.
        TxTmpCheckCom(CmdEndSession);
        if (serial.IsOpen())
            serial.Close();
        return recorded;
    }
    if (serial.IsOpen())
        serial.Close();
    return false;
}

// Needs a successful Init. An empty list emits ScanFinished from inside this call, so receivers
// have to be connected beforehand.
void SearchSession::StartLanScan(const QStringList& addresses)
{
    if (addresses.isEmpty()) {
        // Nothing left to probe: the natural end of a scan without answers.
        emit ScanFinished();
        return;
    }
    // Flag and guard are set before the scan starts, so that an answer always finds them in place.
    scanning_ = true;
    guard_.start(Times.guardMs);
    tcp_->Scan(addresses, DeviceLink::TcpPort(), Times.scanProbeMs, false);
}

void SearchSession::OnGuard()
{
    guard_.stop();
    scanning_ = false;
    emit ScanTimedOut();
}

void SearchSession::OnScanResponse(const QStringList& answering)
{
    // The guard covers the scan only. Timers go on firing while the exchanges below wait, so a
    // running guard could report a time-out in the middle of them.
    guard_.stop();
    if (!answering.isEmpty() && !answering.first().isEmpty()) {
        int k = -1;
        for (const QString& address : answering) {
            // Each recorded device keeps a link slot and a result entry: stop when either runs out.
            if (lastResult_ >= LastResult || k + 1 >= LinkSlots)
                break;
            ++k;
            emit Progress(QStringLiteral("Searching device [IP:") + address + QStringLiteral("], please wait....."));
            if (!ConnectCheckTcpIp(address, k) && !ConnectCheckTcpIp(address, k)) {
                if (tcp_->IsConnected(k))
                    tcp_->Disconnect(k);
                // Hands the slot to the next address: if the second of three fails, the first uses
                // slot 0 and the third slot 1.
                --k;
                continue;
            }
            // A LinkKind other than 0 makes ModRxTx use TCP for the device.
            Record(address, 2);
            TxTmpCheckTcpIp(k, CmdEndSession);
            tcp_->Disconnect(k);
        }
    }
    scanning_ = false;
    emit ScanFinished();
}

// Restores settings and timings only; the results belong to ModVar and are emptied by
// ClearResults.
void Reset()
{
    Settings = SearchSettings{};
    Times = Timing{};
}

} // namespace ModSearch

QTA_MODULE_RESET(ModSearch);
