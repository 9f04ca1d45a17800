// The system's millisecond tick count (a monotonic clock, modulo 2^32), behind one door so that
// tests can run time by hand: a TickClock::Manual installs itself for its lifetime.
#pragma once

#include <cstdint>

namespace TickClock {

uint32_t Now();
// Waits ms milliseconds without handling events; under a Manual clock the clock moves instead.
void Sleep(uint32_t ms);

class Manual {
public:
    explicit Manual(uint32_t start = 0);
    ~Manual();
    Manual(const Manual&) = delete;
    Manual& operator=(const Manual&) = delete;

    uint32_t now;

private:
    Manual* previous_;
};

} // namespace TickClock
