// What one emulated amplifier holds: its identity, its whole memory and its status bytes.
//
// Reply bytes the wire does not define are zeros. Every reply is shaped
//     0xF0, 0x60, address byte, command code, <body>, 0xF7
// with the length the command table fixes: a plain acknowledgement is F0 60 addr code F7, a
// 13-byte reply carries eight zero bytes, the identify reply (30 bytes) carries 0x60 in byte 4,
// the unique ID in bytes 6..11, the model code in byte 12 and the name in bytes 13..28, the
// read-block reply carries the data from byte 4, the status reply bytes 4..103.
#pragma once

#include "control/device/DeviceCommand.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Emulator {

constexpr int MemorySize = 0x200000;
constexpr int NameOffset = 3;       // device name: information block bytes 3..18
constexpr int NameLength = 16;

struct AmpState {
    uint8_t address = 1;
    std::array<uint8_t, 6> uniqueId{};
    uint8_t model = 37;
    std::vector<uint8_t> memory = std::vector<uint8_t>(MemorySize, 0);
    std::array<uint8_t, 100> status{};         // status reply bytes 4..103
    int sessionsEnded = 0;                     // end-of-session commands received
    std::map<QString, QByteArray> extra;       // state of handlers added in other files

    // An empty reply of the given length: F0 60 address code, zeros, F7.
    QByteArray Reply(uint8_t code, int length) const
    {
        QByteArray reply(std::max(length, DeviceFrame::AckLength), '\0');
        reply[0] = char(DeviceFrame::Start);
        reply[1] = char(DeviceFrame::Family);
        reply[2] = char(address);
        reply[3] = char(code);
        reply[reply.size() - 1] = char(DeviceFrame::End);
        return reply;
    }

    bool InMemory(int from, int length) const { return from >= 0 && length >= 0 && from + length <= MemorySize; }

    QByteArray Name() const { return QByteArray(reinterpret_cast<const char*>(memory.data() + NameOffset), NameLength); }
    void SetName(const QByteArray& name)
    {
        for (int i = 0; i < NameLength; ++i)
            memory[NameOffset + i] = i < name.size() ? static_cast<uint8_t>(name[i]) : uint8_t(' ');
    }
    QString UniqueIdText() const
    {
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(uniqueId.data()), 6).toHex().toUpper());
    }
};

} // namespace Emulator
