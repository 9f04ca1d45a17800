// The connection record of one device slot: how the amplifier is reached, what it is, and
// where its windows sit. Flags are -1 / 0.
#pragma once

#include <QString>
#include <cstdint>

struct DeviceConnRecord {
    int16_t OnLine = 0;
    int16_t EditorOpen = 0;
    int16_t SlotIndex = 0;
    QString IpAddress;
    int16_t LinkKind = 2;        // 0 USB serial port, 2 LAN (any non-zero value means TCP)
    int16_t Model = 37;
    int16_t Listed = 0;
    QString DeviceName;
    QString UniqueId;            // 12 upper-case hex digits
    uint8_t Standby = 1;
    uint8_t ModelFlagB = 0;
    uint8_t ModelFlagA = 1;
    int16_t GridSlot = 255;      // 255 = none
    int16_t MeterSlot = 255;
    int32_t DeviceWindowHandle = 255;
    int32_t EditorWindowHandle = 255;
};
