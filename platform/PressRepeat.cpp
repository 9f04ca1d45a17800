/*
 * Repeats a step by chaining single shots: each shot runs the step and then arms the next, so a
 * slow step delays the next repeat instead of letting shots pile up. The running flag is read
 * before and after the step, so a step can end its own chain.
 */
#include "platform/PressRepeat.h"

#include <QTimer>

namespace {

class QtRepeatTimer : public RepeatTimer {
public:
    QtRepeatTimer()
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (fire_)
                fire_();
        });
    }
    void Arm(int milliseconds, std::function<void()> fire) override
    {
        fire_ = std::move(fire);
        // A negative delay counts as 0, which fires on the event loop's next pass, not inside Arm.
        timer_.start(milliseconds > 0 ? milliseconds : 0);
    }
    void Disarm() override { timer_.stop(); }

private:
    QTimer timer_;
    std::function<void()> fire_;
};

} // namespace

std::unique_ptr<RepeatTimer> MakeQtRepeatTimer()
{
    return std::make_unique<QtRepeatTimer>();
}

PressRepeat::PressRepeat(std::function<void()> step, std::unique_ptr<RepeatTimer> timer)
    : step_(std::move(step)), timer_(timer ? std::move(timer) : MakeQtRepeatTimer())
{
}

PressRepeat::~PressRepeat()
{
    // The pending shot holds this object's address, so it is cancelled first.
    timer_->Disarm();
}

void PressRepeat::Start(int firstDelayMs, int intervalMs)
{
    intervalMs_ = intervalMs;
    running_ = true;
    timer_->Arm(firstDelayMs, [this] { Fire(); });
}

void PressRepeat::Stop()
{
    running_ = false;
    timer_->Disarm();
}

void PressRepeat::Fire()
{
    if (!running_)
        return;
    if (step_)
        step_();
    // The step may have stopped the repetition or changed its period.
    if (!running_)
        return;
    if (intervalMs_ > 0)
        timer_->Arm(intervalMs_, [this] { Fire(); });
    else
        running_ = false;
}
