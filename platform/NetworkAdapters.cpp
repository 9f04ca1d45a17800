/*
 * UpAddresses answers from the innermost living Given, or else asks the system afresh on each
 * call; an adapter with several addresses gives one entry for each.
 */
#include "platform/NetworkAdapters.h"

#include <QNetworkInterface>

namespace NetworkAdapters {

namespace {
Given* given = nullptr;
} // namespace

std::vector<Address> UpAddresses()
{
    if (given)
        return given->addresses;
    std::vector<Address> up;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!(interface.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            up.push_back({entry.ip(), entry.prefixLength()});
    }
    return up;
}

// Each remembers the one it replaces, so nested ones must end in reverse order.
Given::Given(std::vector<Address> list) : addresses(std::move(list)), previous_(given) { given = this; }

Given::~Given() { given = previous_; }

} // namespace NetworkAdapters
