// The snapshot file that hands one amplifier channel from the control program to the
// auto-equalizer ("\Bin\bin.ini"): little-endian, no padding, fixed tables:
//   device (16-bit), channel (16-bit), id byte 0x60, bridge port (32-bit), main window handle
//   (32-bit, unused by the reader), the connection record, the packed block's upper index
//   (16-bit, length - 1), 4095, the packed 4096-byte device buffer (information block at 0,
//   parameter block at 192, zeros from 2496), the state record, the language word (0).
// The control program fills it from its images (ModInterproc::CaptureAeqSnapshot) and writes it
// (Encode); the auto-equalizer reads it (Decode).
#pragma once

#include "amp/DeviceConnRecord.h"
#include "amp/DeviceStateRecord.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

struct AeqSnapshot {
    static constexpr int BufferSize = 4096;
    static constexpr int InfoOffset = 0;
    static constexpr int ParamOffset = 192;
    static constexpr int16_t LastChannel = 15;

    int16_t Device = 0;
    int16_t Channel = 0;
    uint8_t IdByte = 0x60;
    int32_t BridgePort = 0;
    int32_t MainWindowHandle = 0;
    DeviceConnRecord Conn;
    QByteArray DeviceBuffer = QByteArray(BufferSize, '\0');   // the two blocks in the amplifier's form
    DeviceStateRecord State;
    int16_t Language = 0;

    static QByteArray Encode(const AeqSnapshot& snapshot);
    // False when bytes are not one whole, intact snapshot of a device slot 0..32 and a channel
    // 0..15.
    static bool Decode(const QByteArray& bytes, AeqSnapshot& snapshot, QString* error = nullptr);
};
