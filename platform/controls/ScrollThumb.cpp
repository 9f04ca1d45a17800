/*
 * Turns arrow presses, held repeats and thumb drags into one integer value and keeps the drawn
 * thumb matched to it. Setters and arrow steps end in DrawThumb, which derives the thumb's place
 * from the value; ThumbMove works the other way, from place to value. ArrowPress starts the timer
 * that drives RepeatStep until a bound or ArrowRelease stops it. Arrow steps and drags are
 * reported through separate callbacks, redraws through Changed.
 */
#include "platform/controls/ScrollThumb.h"

#include <cmath>

ScrollThumb::ScrollThumb(std::unique_ptr<RepeatTimer> timer) : repeat_([this] { RepeatStep(); }, std::move(timer))
{
    // initialised_ is still false here, so this places the track but draws no thumb.
    Resize(face_.width, face_.height);
}

void ScrollThumb::SetMax(int32_t v)
{
    max_ = v;
    DrawThumb();
}

void ScrollThumb::SetMin(int32_t v)
{
    min_ = v;
    DrawThumb();
}

void ScrollThumb::SetValue(int32_t v)
{
    value_ = v;
    DrawThumb();
}

void ScrollThumb::InitUCvScroll(int32_t tMax, int32_t tMin, int32_t tValue, bool tEnabled, int32_t tTimerStep)
{
    max_ = tMax;
    min_ = tMin;
    value_ = tValue;
    enabled_ = tEnabled;
    initialised_ = true;
    repeatInterval_ = tTimerStep;
    face_.trackTop = float(ButtonHeight);
    face_.trackBottom = float(face_.height - ButtonHeight);
    DrawThumb();
}

void ScrollThumb::LoadSaved(int32_t max, int32_t min, int32_t value, bool enabled)
{
    max_ = max;
    min_ = min;
    value_ = value;
    enabled_ = enabled;
    initialised_ = true;
    repeatInterval_ = 0;
}

void ScrollThumb::Resize(double width, double height)
{
    face_.width = width;
    face_.height = height;
    // The upper button frame sits at the top, the lower one at the bottom; the track lies
    // between them.
    face_.trackTop = float(ButtonHeight);
    face_.trackBottom = float(height - ButtonHeight);
    if (initialised_)
        DrawThumb();
    Notify();
}

void ScrollThumb::DrawThumb()
{
    if (max_ == 0)
        return;
    // At the default height the track runs from 255 to 8145, so a maximum of 100 gives a thumb of
    // 7890 / 101, about 78 twips, and value 50 puts its top near 4161.
    const float h = (face_.trackBottom - face_.trackTop) / float(max_ + 1);
    face_.thumbHeight = h;
    float top = h * float(value_) + face_.trackTop;
    // A value set from outside may lie beyond the bounds; only the drawn place is held inside the
    // track, value_ stays as given.
    if (top < face_.trackTop)
        top = face_.trackTop;
    if (top > face_.trackBottom - h)
        top = face_.trackBottom - h;
    face_.thumbTop = top;
    Notify();
}

void ScrollThumb::ChangeValue()
{
    // The thumb is redrawn before the event, so a handler that reads the face finds it at the new
    // value.
    DrawThumb();
    if (ValueChanged)
        ValueChanged(value_);
}

void ScrollThumb::ArrowPress(Arrow arrow)
{
    if (!enabled_)
        return;
    if (arrow == Arrow::Up) {
        face_.upLit = true;
        Notify();
        if (value_ > min_) {
            --value_;
            ChangeValue();
            // Read again after ChangeValue: if this step reached the bound, or the handler set the
            // value there, no repeat starts.
            if (value_ > min_) {
                // repeatUp_ is the direction of the value, not of the arrow: the upper arrow
                // counts down.
                repeatUp_ = false;
                repeat_.Start(FirstRepeatMs, repeatInterval_);
            } else {
                repeat_.Stop();
            }
        } else {
            repeat_.Stop();
        }
    } else {
        face_.downLit = true;
        Notify();
        if (value_ < max_) {
            ++value_;
            ChangeValue();
            if (value_ >= max_) {
                repeat_.Stop();
            } else {
                repeatUp_ = true;
                repeat_.Start(FirstRepeatMs, repeatInterval_);
            }
        } else {
            repeat_.Stop();
        }
    }
}

void ScrollThumb::RepeatStep()
{
    if (!enabled_)
        return;
    if (repeatUp_ && value_ < max_) {
        ++value_;
        ChangeValue();
        if (value_ >= max_)
            repeat_.Stop();
    } else if (!repeatUp_ && value_ > min_) {
        --value_;
        ChangeValue();
        if (value_ <= min_)
            repeat_.Stop();
    }
    repeat_.SetInterval(repeatInterval_);
}

void ScrollThumb::ArrowRelease(Arrow arrow)
{
    // There is no enabled_ test here, so a bar disabled during a press still stops repeating and
    // loses its lit arrow.
    repeat_.Stop();
    (arrow == Arrow::Up ? face_.upLit : face_.downLit) = false;
    Notify();
}

void ScrollThumb::ThumbPress(double y)
{
    if (!enabled_)
        return;
    dragging_ = true;
    grabY_ = float(y);
    face_.thumbColor = ThumbColor;
    Notify();
}

void ScrollThumb::ThumbMove(double y)
{
    if (!dragging_)
        return;
    const float h = face_.thumbHeight;
    // y counts from the thumb's own top, which moves along, so y - grabY_ is the distance still to
    // go from the thumb's present place. Grabbed at 20 and now at 50, the thumb goes down 30.
    float top = face_.thumbTop + float(y) - grabY_;
    if (top < face_.trackTop)
        top = face_.trackTop;
    if (top > face_.trackBottom - h)
        top = face_.trackBottom - h;
    face_.thumbTop = top;
    // The inverse of DrawThumb: on a track of 7890 with maximum 100, a top 120 below the track's
    // start gives 120 / 7890 x 101 = 1.54, value 2.
    const float span = face_.trackBottom - face_.trackTop;
    // Halves go to the even neighbour, as the value is rounded everywhere in the programs.
    const int32_t v = span > 0 ? int32_t(std::nearbyint((top - face_.trackTop) / span * float(max_ + 1))) : value_;
    if (v != value_) {
        value_ = v;
        // Snaps the thumb to the new value's exact place; while the value stays the same the thumb
        // keeps the dragged place.
        DrawThumb();
        if (ValueScrollChanged)
            ValueScrollChanged();
    }
    Notify();
}

void ScrollThumb::ThumbRelease()
{
    dragging_ = false;
    face_.thumbColor = ThumbReleasedColor;
    Notify();
}
