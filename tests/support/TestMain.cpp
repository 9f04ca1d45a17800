// One main for every test program: a QApplication (offscreen in CI) so that sockets, timers
// and the few window tests work, then GoogleTest.
//
// Emulated amplifiers listen on a device port above 1024 (unless QTA_DEVICE_PORT names one), so
// that the tests run as an ordinary user: the program and the emulator both read that variable.
#include "control/device/DeviceLink.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
constexpr const char* TestDevicePort = "11001";
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty(DeviceLink::TcpPortVariable))
        qputenv(DeviceLink::TcpPortVariable, TestDevicePort);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
