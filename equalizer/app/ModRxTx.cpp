/*
 * Carries the equalizer's requests to the control program over the bridge. A request connects if
 * needed, builds its frame, waits in BridgeLink for a reply of the expected length, checks the
 * reply's header and only then uses its status byte or data. The outcome comes back as true/false
 * or 0/-1, with the reason in LastFailure and LastBridgeCode, which FailureText turns into a
 * sentence. Callers fill BridgePayload or TxDataBuffer before the call, and read the failure or
 * RxReplyBuffer before the next request, which may overwrite them.
 */
#include "equalizer/app/ModRxTx.h"

#include "equalizer/app/BridgeLink.h"
#include "equalizer/app/ModMain.h"
#include "platform/BridgeWire.h"
#include "platform/ModuleState.h"

namespace Eqorra::ModRxTx {

namespace {

constexpr uint8_t PacketStart = 0xF0;
constexpr uint8_t PacketEnd = 0xF7;
constexpr int PacketLength = 13;
constexpr uint8_t WriteBlock = 21;
constexpr uint8_t ReadBlock = 20;
constexpr uint8_t BlockData = 10;
constexpr uint8_t OnlineStatus = 1;

// Returning false lets a bool caller record the failure and leave in one statement. The default
// code of 0 wipes the bridge code of an earlier failure.
bool Fail(Failure failure, int code = 0)
{
    LastFailure = failure;
    LastBridgeCode = code;
    return false;
}

// The exchange's code as a failure: a reply of another length than asked for is the control
// program's "not done" (it answers a refused request with nothing).
Failure FromBridgeCode(int code)
{
    switch (code) {
    case BridgeWire::NotConnected:
        return Failure::NotConnected;
    case BridgeWire::WrongLength:
        return Failure::Refused;
    default:
        return Failure::Exchange;
    }
}

// The size test must stay first, as it protects the reads of bytes 0 to 2. Byte 1 is compared with
// DeviceIdByte, not with the id a caller passed to SendBridgeCommand.
bool HeaderAnswers(const QByteArray& reply, uint8_t device, uint8_t command)
{
    return reply.size() >= BridgeFrame::HeaderSize && uint8_t(reply[0]) == device
           && uint8_t(reply[1]) == ModMain::DeviceIdByte && uint8_t(reply[2]) == command;
}

// On-line is stored as -1, so the flag must be tested against zero; a comparison with 1 would miss
// it.
void SetOnline(bool online)
{
    ModMain::AeqConnRecord.OnLine = online ? -1 : 0;
}

} // namespace

QString FailureText()
{
    // LastBridgeCode is looked at only for an Exchange failure; the other reasons have a fixed
    // sentence.
    switch (LastFailure) {
    case Failure::None:
        return QString();
    case Failure::NotConnected:
        return QStringLiteral("QTAZuvada cannot be reached.");
    case Failure::Exchange:
        switch (LastBridgeCode) {
        case BridgeWire::TimedOut:
            return QStringLiteral("QTAZuvada did not answer in time: it is busy (a message may be waiting in its "
                                  "window) or the amplifier did not answer.");
        case BridgeWire::Busy:
            return QStringLiteral("Another request to QTAZuvada is still waiting for its answer.");
        default:
            return QStringLiteral("The request to QTAZuvada got no answer (bridge error %1).").arg(LastBridgeCode);
        }
    case Failure::Refused:
        return QStringLiteral("The control program did not carry out the request.");
    case Failure::WrongHeader:
        return QStringLiteral("The control program's answer does not fit the request.");
    case Failure::Offline:
        return QStringLiteral("The amplifier did not answer QTAZuvada (it is off-line).");
    case Failure::BadRequest:
        return QStringLiteral("The request cannot be sent.");
    }
    return QString();
}

bool SendBridgeCommand(int16_t device, int16_t id, int16_t command, int16_t value, int16_t extra)
{
    LastFailure = Failure::None;
    if (!BridgeLink::ConnectToServer(ModMain::BridgePort))
        return Fail(Failure::NotConnected);
    QByteArray payload;
    const auto code = BridgeCommand(uint8_t(command));
    // Only these two commands carry a payload, and for them value is its byte count. The limit of
    // 0 to 4097 keeps the copy inside BridgePayload. For other commands value is plain 16-bit
    // data, so -1 goes out as 0xFFFF.
    if (code == BridgeCommand::PeqBands || code == BridgeCommand::FirTaps) {
        if (value < 0 || value > PayloadSize)
            return Fail(Failure::BadRequest);
        payload = QByteArray(reinterpret_cast<const char*>(BridgePayload.data()), value);
    }
    QByteArray frame = BridgeFrame::Build(uint8_t(device), code, uint16_t(value), uint8_t(extra), payload);
    // Build is not given the id, so byte 1 is written afterwards.
    frame[1] = char(id);
    const int32_t result = BridgeLink::WriteDataToServer(frame, int(frame.size()), BridgeFrame::HeaderSize);
    if (result != 0)
        return Fail(FromBridgeCode(result), result);
    const QByteArray& reply = BridgeLink::BridgeRxBuffer;
    if (!HeaderAnswers(reply, uint8_t(device), uint8_t(command)))
        return Fail(Failure::WrongHeader);
    const uint8_t status = uint8_t(reply[5]);
    // For a status or lock query an answer is a success whatever it says: an off-line amplifier
    // still gives true, and the caller must look at the stored flag. False here means that no
    // valid answer came.
    switch (code) {
    case BridgeCommand::DeviceStatus:
        SetOnline(BridgeFrame::StatusOnline(status));
        return true;
    case BridgeCommand::LockState:
        ChannelLockState = status;
        return true;
    default:
        // a change the amplifier did not take is no change
        return status == OnlineStatus ? true : Fail(Failure::Offline);
    }
}

int DeviceReplyLength(uint8_t command, uint8_t p4, uint8_t p5)
{
    switch (command) {
    case 0:
        return 30;
    case 15:
    case 64:
        return 13;
    // p4 is the high byte of the block length, and 5 bytes of framing are added: p4 = 1 and p5 = 0
    // ask for 256 bytes and give 261. The longest block that BuildRelayFrame accepts is 2044
    // bytes, which fills RxReplyBuffer's 2049 exactly.
    case ReadBlock:
        return p4 * 256 + p5 + 5;
    case 22:
        return 17;
    case 27:
        return 105;
    default:
        return 5;
    }
}

// The result is the bridge header, a two-byte reply length and then the amplifier packet. An
// ordinary packet has 4 leading bytes, 8 parameters and the end byte, 13 in all; a block write of
// 256 bytes has 4 + 5 + 256 + 1 = 266.
QByteArray BuildRelayFrame(uint8_t command, const std::array<uint8_t, 8>& p)
{
    QByteArray packet;
    packet.append(char(PacketStart)).append(char(ModMain::DeviceIdByte)).append('\0').append(char(command));
    if (command == WriteBlock) {
        const int n = p[3] * 256 + p[4];
        // The count may not pass the 801 bytes of TxDataBuffer; p4 = 3 and p5 = 33 is the largest
        // pair that fits.
        if (p[3] >= 128 || n > TxDataSize)
            return QByteArray();
        for (int i = 0; i < 5; ++i)
            packet.append(char(p[size_t(i)]));
        packet.append(reinterpret_cast<const char*>(TxDataBuffer.data()), n);
    } else {
        const uint8_t* params = command == BlockData ? TxDataBuffer.data() : p.data();
        packet.append(reinterpret_cast<const char*>(params), 8);
    }
    packet.append(char(PacketEnd));
    const int e = DeviceReplyLength(command, p[3], p[4]);
    // Refusing here is what lets RelayDeviceCommand copy the reply without a bounds check of its
    // own.
    if (e > RxReplySize)
        return QByteArray();
    QByteArray frame = BridgeFrame::Build(uint8_t(ModMain::AeqDeviceIndex), BridgeCommand::DeviceRelay,
                                          uint16_t(packet.size()), 0);
    frame[1] = char(ModMain::DeviceIdByte);
    // The length covers the relay header as well as the amplifier's reply, high byte first.
    frame.append(char((e + BridgeFrame::RelayHeaderSize) >> 8)).append(char((e + BridgeFrame::RelayHeaderSize) & 0xFF));
    return frame + packet;
}

int16_t RelayDeviceCommand(int16_t, uint8_t command, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5,
                           uint8_t p6, uint8_t p7, uint8_t p8)
{
    LastFailure = Failure::None;
    const QByteArray frame = BuildRelayFrame(command, {p1, p2, p3, p4, p5, p6, p7, p8});
    if (frame.isEmpty()) {
        Fail(Failure::BadRequest);
        return -1;
    }
    // The reply length is read back from the frame, so the length told to the control program and
    // the one awaited here cannot differ.
    const int e = BridgeFrame::Word(frame, 6) - BridgeFrame::RelayHeaderSize;
    const int32_t result = BridgeLink::WriteDataToServer(frame, int(frame.size()), e + BridgeFrame::RelayHeaderSize);
    if (result != 0) {
        Fail(FromBridgeCode(result), result);
        return -1;
    }
    const QByteArray& reply = BridgeLink::BridgeRxBuffer;
    if (!HeaderAnswers(reply, uint8_t(ModMain::AeqDeviceIndex), uint8_t(BridgeCommand::DeviceRelay))) {
        Fail(Failure::WrongHeader);
        return -1;
    }
    const bool online = uint8_t(reply[5]) == OnlineStatus;
    // The flag is stored before the off-line return, so a failed command also updates the
    // connection record.
    SetOnline(online);
    // The control program answers even when the amplifier failed the command (and then is
    // off-line); the bytes behind the header are not a reply then.
    if (!online) {
        Fail(Failure::Offline);
        return -1;
    }
    // Exactly e bytes are replaced; whatever an earlier, longer reply left behind them stays in
    // RxReplyBuffer.
    std::copy_n(reinterpret_cast<const uint8_t*>(reply.constData()) + BridgeFrame::RelayHeaderSize, e, RxReplyBuffer.begin());
    return 0;
}

// The on-line flag in ModMain's connection record is not part of this state and keeps its value.
void Reset()
{
    TxDataBuffer.fill(0);
    RxReplyBuffer.fill(0);
    BridgePayload.fill(0);
    ChannelLockState = 0;
    LastFailure = Failure::None;
    LastBridgeCode = 0;
}

} // namespace Eqorra::ModRxTx

QTA_MODULE_RESET(Eqorra::ModRxTx);
