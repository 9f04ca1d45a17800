// The machine a test that connects over the LAN stands for: loopback and one LAN adapter, in
// place of the adapters of the machine it runs on (one whose only address is loopback is told
// "LAN or WLAN not found" and connects nothing). The emulated amplifiers stay on loopback
// addresses, which the program reaches whatever adapters it sees.
#pragma once

#include "platform/NetworkAdapters.h"

class OneLanAdapter : public NetworkAdapters::Given {
public:
    static constexpr const char* Address = "192.168.1.20";

    OneLanAdapter() : Given({{QHostAddress(QHostAddress::LocalHost), 8}, {QHostAddress(QString::fromLatin1(Address)), 24}}) {}
};
