// The value model of the equalizer's vertical slider: an inner slider position s in
// Min..Max holds Max - v for the value v, so the highest value stands at the top; the thumb
// (pixels) travels between its top and bottom limits in proportion to s. Keys move s like a
// vertical slider (up lowers s, so the value rises), a drag sets s from the thumb's place.
#pragma once

#include <cstdint>

class SliderModel {
public:
    static constexpr int LargeChange = 5;

    // Range for values tSlMin..tSlMax: s runs tSlMin + 1 .. tSlMax + 1.
    void SetRange(int16_t tSlMin, int16_t tSlMax);
    int32_t Min() const { return min_; }
    int32_t Max() const { return max_; }
    int32_t Position() const { return s_; }

    // The value: SlVal = Max - s.
    void SetValue(int16_t slVal);
    int16_t SlVal() const { return int16_t(max_ - s_); }

    void SetThumbLimits(double top, double bottom)
    {
        thumbTop_ = top;
        thumbBottom_ = bottom;
    }
    double ThumbTopLimit() const { return thumbTop_; }
    double ThumbBottomLimit() const { return thumbBottom_; }
    // The thumb's top for the current position.
    double ThumbTop() const;

    enum class Key { LineUp, LineDown, PageUp, PageDown, Home, End };
    // A key moved the inner slider; true when the position changed.
    bool MoveBy(Key key);

    // A drag: the thumb's wished top (pixels), clamped to its travel; returns the clamped top
    // and sets the position from it.
    double DragTo(double top);

private:
    int32_t min_ = 1;
    int32_t max_ = 11;
    int32_t s_ = 1;
    double thumbTop_ = 0;
    double thumbBottom_ = 0;
};
