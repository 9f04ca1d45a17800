/*
 * Keeps a slider's position, value and thumb place in step, position 1 standing at the thumb's top
 * limit.
 */
#include "equalizer/widgets/SliderModel.h"

#include <algorithm>
#include <cmath>

void SliderModel::SetRange(int16_t tSlMin, int16_t tSlMax)
{
    // Set so that the minimum never lies above the maximum on the way.
    min_ = tSlMin + 1;
    max_ = std::max<int32_t>(tSlMax + 1, min_);
    // The position is kept, not the value: at s = 1, raising tSlMax from 10 to 20 turns SlVal from
    // 10 into 20.
    s_ = std::clamp(s_, min_, max_);
}

void SliderModel::SetValue(int16_t slVal)
{
    s_ = std::clamp<int32_t>(max_ - slVal, min_, max_);
}

double SliderModel::ThumbTop() const
{
    // A Max of 1 would divide by zero below.
    if (max_ <= 1)
        return thumbTop_;
    return double(s_ - 1) / double(max_ - 1) * (thumbBottom_ - thumbTop_) + thumbTop_;
}

bool SliderModel::MoveBy(Key key)
{
    int32_t s = s_;
    switch (key) {
    case Key::LineUp: s -= 1; break;
    case Key::LineDown: s += 1; break;
    case Key::PageUp: s -= LargeChange; break;
    case Key::PageDown: s += LargeChange; break;
    case Key::Home: s = min_; break;
    case Key::End: s = max_; break;
    }
    s = std::clamp(s, min_, max_);
    if (s == s_)
        return false;
    s_ = s;
    return true;
}

double SliderModel::DragTo(double top)
{
    if (top > thumbBottom_)
        top = thumbBottom_;
    if (top < thumbTop_)
        top = thumbTop_;
    const double span = thumbBottom_ - thumbTop_;
    // Rounds down to a whole position: with Max 11 and a travel of 0 to 100, a top of 57 gives 5 +
    // 1 = 6.
    if (span > 0)
        s_ = std::clamp<int32_t>(int32_t(std::floor((max_ - 1) * (top - thumbTop_) / span)) + 1, min_, max_);
    return top;
}
