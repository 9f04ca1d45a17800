// The device port of the test programs and the gallery: above 1024, so that emulated amplifiers
// can listen without root rights. Set before anything reads it, unless QTA_DEVICE_PORT is set
// already; the program's links and the emulator then both use it.
#pragma once

#include "amp/DeviceLink.h"

#include <QByteArray>
#include <QtGlobal>

inline void UseTestDevicePort()
{
    if (qEnvironmentVariableIsEmpty(DeviceLink::TcpPortVariable))
        qputenv(DeviceLink::TcpPortVariable, QByteArray("11001"));
}
