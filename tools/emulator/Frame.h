// One command frame as the amplifier receives it, with the accessors the handlers need.
#pragma once

#include "amp/DeviceFrame.h"

#include <QByteArray>
#include <cstdint>

namespace Emulator {

struct Frame {
    QByteArray bytes;     // the whole frame, 0xF0 .. 0xF7

    uint8_t at(int i) const { return i >= 0 && i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0; }
    uint8_t family() const { return at(1); }
    uint8_t address() const { return at(2); }
    uint8_t code() const { return at(3); }
    // p1 .. p8 of a 13-byte frame (and the header bytes of command 21).
    uint8_t param(int n) const { return at(3 + n); }
    // Memory address and length of the block commands (20 and 21): p1..p3 and p4, p5.
    int blockAddress() const { return DeviceFrame::BlockAddress(bytes); }
    int blockLength() const { return DeviceFrame::BlockLength(bytes); }
    // The data bytes the frame carries: command 10 eight, 21 after its header, 49 all.
    QByteArray data() const { return DeviceFrame::DataOf(bytes); }
};

} // namespace Emulator
