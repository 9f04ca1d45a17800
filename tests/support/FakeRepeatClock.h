// A clock for PressRepeat in tests: timers made here fire only when the test advances time,
// in the order of their deadlines, so repeat timings are checked exactly and without waiting.
#pragma once

#include "platform/PressRepeat.h"

#include <memory>
#include <vector>

class FakeRepeatClock {
public:
    std::unique_ptr<RepeatTimer> MakeTimer();

    // Moves time forward, firing every shot that falls due on the way (at its own time).
    void Advance(int milliseconds);
    int Now() const { return now_; }

private:
    struct Shot {
        bool armed = false;
        int due = 0;
        std::function<void()> fire;
    };
    class Timer;

    int now_ = 0;
    std::vector<std::shared_ptr<Shot>> shots_;
};
