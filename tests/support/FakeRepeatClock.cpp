/*
 * Simulates time for repeat timers. Each Timer shares its Shot with the clock's list, and Advance
 * steps from deadline to deadline, firing armed shots as it goes.
 */
#include "support/FakeRepeatClock.h"

#include <algorithm>

class FakeRepeatClock::Timer : public RepeatTimer {
public:
    Timer(FakeRepeatClock& clock, std::shared_ptr<Shot> shot) : clock_(clock), shot_(std::move(shot)) {}
    // The clock's list still holds the shot, so disarming it keeps Advance from firing it later.
    ~Timer() override { shot_->armed = false; }
    void Arm(int milliseconds, std::function<void()> fire) override
    {
        shot_->armed = true;
        shot_->due = clock_.now_ + std::max(milliseconds, 0);
        shot_->fire = std::move(fire);
    }
    void Disarm() override { shot_->armed = false; }

private:
    FakeRepeatClock& clock_;
    std::shared_ptr<Shot> shot_;
};

std::unique_ptr<RepeatTimer> FakeRepeatClock::MakeTimer()
{
    auto shot = std::make_shared<Shot>();
    shots_.push_back(shot);
    return std::make_unique<Timer>(*this, shot);
}

void FakeRepeatClock::Advance(int milliseconds)
{
    const int end = now_ + milliseconds;
    for (;;) {
        std::shared_ptr<Shot> next;
        for (const auto& s : shots_)
            if (s->armed && s->due <= end && (!next || s->due < next->due))
                next = s;
        if (!next)
            break;
        // Set before firing, so re-arming counts from the deadline: due at 30 and re-armed for 50,
        // Advance(100) from 0 fires at 30 and 80.
        now_ = next->due;
        next->armed = false;
        auto fire = next->fire;   // the shot may re-arm itself while it runs
        if (fire)
            fire();
    }
    now_ = end;
}
