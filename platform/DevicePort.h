// The TCP port of the amplifiers' link, here below the program's own modules so that every link
// user reads it alike: the program's transaction, connecting and the search, the firmware
// loader, the amplifier emulator, the test harness and the benchmarks.
#pragma once

namespace DeviceLink {

// The amplifiers listen on TCP port 1001. The environment variable QTA_DEVICE_PORT makes every
// link user of a process (and of the programs it starts) use another port: the tests and the
// emulator then run without root rights, which ports below 1024 need. It is read where the port
// is needed (connecting, scanning, serving, loading firmware), so it holds however early the
// process sets it. A value that is not a port 1..65535 is ignored.
constexpr int DefaultTcpPort = 1001;
constexpr const char* TcpPortVariable = "QTA_DEVICE_PORT";
int TcpPort();

} // namespace DeviceLink
