// Press-and-hold repeat: the one timing helper behind every button that keeps stepping while
// it is held (up/down buttons, scroll-bar arrows, zoom and shift buttons, editor arrows).
//
// The owner takes the first step itself when the button goes down and then calls Start with
// the delay before the first repeat and the period after it; each repeat calls the owner's
// step. The owner decides when the repetition ends: it calls Stop on the release, or from a
// step at a limit. The timer is injectable, so tests drive the repetition on a fake clock
// (tests/support/FakeRepeatClock.h) instead of waiting.
#pragma once

#include <functional>
#include <memory>

// A single-shot timer: Arm replaces any pending shot.
class RepeatTimer {
public:
    virtual ~RepeatTimer() = default;
    virtual void Arm(int milliseconds, std::function<void()> fire) = 0;
    virtual void Disarm() = 0;
};

// The programs' timer, on the user-interface thread's event loop.
std::unique_ptr<RepeatTimer> MakeQtRepeatTimer();

class PressRepeat {
public:
    // step runs on every repeat; timer defaults to the Qt timer.
    explicit PressRepeat(std::function<void()> step, std::unique_ptr<RepeatTimer> timer = {});
    ~PressRepeat();
    PressRepeat(const PressRepeat&) = delete;
    PressRepeat& operator=(const PressRepeat&) = delete;

    // First repeat firstDelayMs after now, then every intervalMs. An interval of 0 or less
    // ends the repetition after the first repeat.
    void Start(int firstDelayMs, int intervalMs);
    void Stop();
    bool Running() const { return running_; }

    // Period of the repeats still to come (also from inside a step): 0 or less ends the
    // repetition once the coming repeat has run.
    void SetInterval(int intervalMs) { intervalMs_ = intervalMs; }
    int Interval() const { return intervalMs_; }

private:
    void Fire();

    std::function<void()> step_;
    std::unique_ptr<RepeatTimer> timer_;
    int intervalMs_ = 0;
    bool running_ = false;
};
