// The auto-equalizer's requests to the control program. It never talks to the amplifier
// itself: SendBridgeCommand sends the equalizer's bridge commands (stage enables, status, PEQ
// bands, FIR taps, lock state) and RelayDeviceCommand wraps one amplifier command packet in
// bridge command 13, which the control program performs on the amplifier and answers with
// the amplifier's reply. Both block until the reply arrives or the bridge gives up.
//
// Its own module, not the control program's ModRxTx (which performs device transactions):
// both programs link the other's modules, so this one lives in namespace Eqorra.
#pragma once

#include "amp/BridgeFrame.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace Eqorra::ModRxTx {

constexpr int TxDataSize = 801;
constexpr int RxReplySize = 2049;
constexpr int PayloadSize = 4097;

inline std::array<uint8_t, TxDataSize> TxDataBuffer{};     // data of relayed commands 10 and 21
inline std::array<uint8_t, RxReplySize> RxReplyBuffer{};   // the amplifier's reply to the last relay
inline std::array<uint8_t, PayloadSize> BridgePayload{};   // bands (33) and taps (34) to send
inline int16_t ChannelLockState = 0;                       // status byte of the last answer to 36

// Why the last request failed, for the message the caller shows.
enum class Failure {
    None,
    NotConnected,     // no connection to the control program
    Exchange,         // the request or its reply was lost (the bridge's own code in LastBridgeCode)
    Refused,          // the control program would not carry it out (locked stage, no such stage...)
    WrongHeader,      // a reply that does not answer this request
    Offline,          // carried to the amplifier, which did not take it (off-line)
    BadRequest,       // a packet the relay cannot build
};
inline Failure LastFailure = Failure::None;
inline int LastBridgeCode = 0;
// A sentence for the user on the last failure.
QString FailureText();

// Bridge command (30, 31, 32, 33, 34 or 36) for device with the id byte; value is the 16-bit
// value of bytes 3..4 (the payload length for 33 and 34, whose payload is BridgePayload),
// extra byte 5. True when the reply answered this request and, for 30, 31, 33 and 34, says
// the change was made. 32 updates the on-line flag of the connection record, 36 the lock state.
bool SendBridgeCommand(int16_t device, int16_t id, int16_t command, int16_t value, int16_t extra);

// Amplifier command through the control program: 0 when the amplifier answered (its reply
// then in RxReplyBuffer), -1 otherwise. Command 10 takes TxDataBuffer 0..7 as its parameters,
// 21 writes p4 x 256 + p5 bytes of TxDataBuffer at the address p1..p3. The device argument
// is not used: the frame always names the equalizer's own device.
int16_t RelayDeviceCommand(int16_t device, uint8_t command, uint8_t p1 = 0, uint8_t p2 = 0, uint8_t p3 = 0,
                           uint8_t p4 = 0, uint8_t p5 = 0, uint8_t p6 = 0, uint8_t p7 = 0, uint8_t p8 = 0);

// The amplifier's reply length for a relayed command (p4, p5: the length of a read block).
int DeviceReplyLength(uint8_t command, uint8_t p4, uint8_t p5);
// The relay frame for a command, or an empty array when it cannot be built.
QByteArray BuildRelayFrame(uint8_t command, const std::array<uint8_t, 8>& p);

void Reset();

} // namespace Eqorra::ModRxTx
