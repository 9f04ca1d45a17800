/*
 * Reads time from the steady clock, or from the manual clock installed last.
 */
#include "platform/TickClock.h"

#include <chrono>
#include <thread>

namespace TickClock {

namespace {
Manual* manual = nullptr;
} // namespace

uint32_t Now()
{
    if (manual)
        return manual->now;
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Sleep(uint32_t ms)
{
    if (manual)
        manual->now += ms;
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Manual clocks nest: each remembers the one before it, so they must end in reverse order of
// creation.
Manual::Manual(uint32_t start) : now(start), previous_(manual) { manual = this; }

Manual::~Manual() { manual = previous_; }

} // namespace TickClock
