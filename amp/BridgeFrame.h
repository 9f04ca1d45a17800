// The frames of the local bridge as both programs build and read them (multi-byte values
// big-endian): [0] device index = client id, [1] 0x60, [2] command, [3..4] value or payload
// length, [5] extra byte or status, [6..] payload. The device relay (13) carries the expected
// reply length in [6..7] and the device packet from [8] on. Replies are 6 bytes (the relay's:
// its announced length) and repeat bytes 0 to 4; an empty reply means "not done".
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

// Bridge command codes; not the device's command codes (DeviceCommand), which reuse numbers.
enum class BridgeCommand : uint8_t {
    DeviceRelay = 13,
    IirEnable = 30,
    FirEnable = 31,
    DeviceStatus = 32,
    PeqBands = 33,
    FirTaps = 34,
    DeviceChanged = 35,
    LockState = 36,
    // The control program ends: the equalizer answers at once, ends its work (a channel it
    // measures is put back) and closes, while the control program waits and serves it.
    ProgramEnds = 37,
};

namespace BridgeFrame {

constexpr uint8_t IdByte = 0x60;
constexpr int HeaderSize = 6;
constexpr int RelayHeaderSize = 8;
constexpr int FirTaps = 512;
constexpr int FirTapBytes = FirTaps * 3;
constexpr int PeqBandBytes = 5;
// Device status (command 32): reply byte 5 is 0 when the amplifier is off-line and anything else
// when it is on-line (the control program answers 1). Both programs and the emulator read it so.
constexpr uint8_t StatusOffline = 0;
inline bool StatusOnline(uint8_t status) { return status != StatusOffline; }

inline uint8_t Byte(const QByteArray& frame, int i) { return i < frame.size() ? uint8_t(frame[i]) : 0; }
inline int Word(const QByteArray& frame, int i) { return Byte(frame, i) * 256 + Byte(frame, i + 1); }

// Bytes 0 to 4 of the request followed by the status byte.
QByteArray Reply(const QByteArray& request, uint8_t status);
QByteArray Build(uint8_t device, BridgeCommand command, uint16_t value, uint8_t extra,
                 const QByteArray& payload = QByteArray());

// The taps of a FIR payload: 3-byte words, missing taps zero, bytes beyond 512 taps ignored.
std::array<double, FirTaps> DecodeFirTaps(const QByteArray& payload);
QByteArray EncodeFirTaps(const std::array<double, FirTaps>& taps);

} // namespace BridgeFrame
