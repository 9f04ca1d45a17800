// An amplifier listed in a slot by what the session's side files name it by (unique ID, address,
// model), for the tests of those files.
#pragma once

#include "control/device/ModVar.h"

inline void ListAmplifier(int16_t slot, const char* uniqueId, const char* address, uint8_t model)
{
    DeviceConnRecord& conn = ModVar::DeviceConn[size_t(slot)];
    conn.Listed = -1;
    conn.UniqueId = QString::fromLatin1(uniqueId);
    conn.IpAddress = QString::fromLatin1(address);
    conn.Model = model;
}
