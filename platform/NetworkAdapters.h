// This computer's network adapters as both programs see them, behind one door so that a test
// can stand for a machine with the adapters it needs: a NetworkAdapters::Given installs its
// addresses for its lifetime; without one the machine's own are read.
#pragma once

#include <QHostAddress>
#include <vector>

namespace NetworkAdapters {

struct Address {
    QHostAddress ip;
    int prefixLength = -1;      // the adapter's subnet, as a prefix length
};

// The addresses of every adapter that is up, loopback ones included, in the machine's order.
std::vector<Address> UpAddresses();

class Given {
public:
    explicit Given(std::vector<Address> addresses);
    ~Given();
    Given(const Given&) = delete;
    Given& operator=(const Given&) = delete;

    std::vector<Address> addresses;

private:
    Given* previous_;
};

} // namespace NetworkAdapters
