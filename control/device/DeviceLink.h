// The values every user of the amplifier link shares, defined once: the program's transaction,
// connecting and the search, the amplifier emulator, the test harness and the benchmarks.
#pragma once

#include <cstdint>

namespace DeviceLink {

constexpr int Slots = 33;               // device slots 0..32; slots 1..32 hold the listed amplifiers
constexpr int UsbBaud = 57600;          // the serial line of the USB link
constexpr int UsbExchanges = 3;         // a failed exchange over USB is tried three times, over LAN once

// The amplifiers listen on TCP port 1001. The environment variable QTA_DEVICE_PORT makes every
// link user of a process (and of the programs it starts) use another port: the tests and the
// emulator then run without root rights, which ports below 1024 need. It is read where the port
// is needed (connecting, scanning, serving), so it holds however early the process sets it.
// A value that is not a port 1..65535 is ignored.
constexpr int DefaultTcpPort = 1001;
constexpr const char* TcpPortVariable = "QTA_DEVICE_PORT";
int TcpPort();

} // namespace DeviceLink
