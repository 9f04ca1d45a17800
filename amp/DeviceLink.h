// The values every user of the amplifier link shares, defined once: the program's transaction,
// connecting and the search, the amplifier emulator, the test harness and the benchmarks.
#pragma once

#include "platform/DevicePort.h"

#include <cstdint>

namespace DeviceLink {

constexpr int Slots = 33;               // device slots 0..32; slots 1..32 hold the listed amplifiers
constexpr int UsbBaud = 57600;          // the serial line of the USB link
constexpr int UsbExchanges = 3;         // a failed exchange over USB is tried three times, over LAN once
// The TCP port (DefaultTcpPort, TcpPortVariable, TcpPort()): platform/DevicePort.h.

} // namespace DeviceLink
