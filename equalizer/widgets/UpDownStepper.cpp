/*
 * Steps a counter on a press and keeps stepping from a timer until the release. Press records the
 * direction in stepUp_, takes the first step itself and starts repeat_, whose callback calls Step
 * again. Release stops the timer and clears the direction and the lit half.
 */
#include "equalizer/widgets/UpDownStepper.h"

UpDownStepper::UpDownStepper(std::unique_ptr<RepeatTimer> timer)
    : repeat_([this] {
          // Checked on each tick, so disabling during a hold stops the stepping even while the
          // timer runs.
          if (UpDownEnabled && held_)
              Step();
      },
              std::move(timer))
{
}

void UpDownStepper::SetRange(int16_t min, int16_t max, int16_t value)
{
    UpDownMin = min;
    UpDownMax = max;
    UpDownVal = value;
}

bool UpDownStepper::Step()
{
    // A host value outside the range isn't pulled in: at 12 with a maximum of 10, up is refused
    // and down gives 11.
    if (stepUp_ == 1 && UpDownVal < UpDownMax)
        ++UpDownVal;
    else if (stepUp_ == 0 && UpDownVal > UpDownMin)
        --UpDownVal;
    else
        return false;   // at the limit the repeat keeps running without stepping
    if (UpDownClick)
        UpDownClick(int16_t(stepUp_), UpDownVal);
    return true;
}

void UpDownStepper::Press(int half)
{
    if (!UpDownEnabled)
        return;
    held_ = true;
    // At the limit nothing lights up and no timer starts, but held_ is already set, so Release
    // still has a press to end.
    const bool canStep = half == 1 ? UpDownVal < UpDownMax : UpDownVal > UpDownMin;
    if (!canStep)
        return;
    stepUp_ = half == 1 ? 1 : 0;
    lit_ = half;
    Notify();
    Step();
    repeat_.Start(RepeatMs, RepeatMs);
}

void UpDownStepper::Release()
{
    if (!UpDownEnabled)
        return;
    repeat_.Stop();
    held_ = false;
    stepUp_ = 0;
    lit_ = -1;
    Notify();
}

UpDownHalves ArrangeUpDown(double width, double height)
{
    UpDownHalves h;
    if (width <= 200)
        return h;
    h.arranged = true;
    h.faceWidth = width * 0.5 - 15;
    h.faceHeight = height;
    h.face0Left = 0;
    h.face1Left = h.faceWidth + h.face0Left + 15;
    h.arrow0Left = h.face0Left + h.faceWidth * 0.5 - 15;
    h.arrow1Left = h.face1Left + h.faceWidth * 0.5 - 15;
    h.arrowTop = height * 0.5 - 30;
    return h;
}
