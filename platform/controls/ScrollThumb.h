// The rules of the programs' own vertical scroll bar: one integer value, stepped by the two
// arrow buttons with press-and-hold repeat and set from the thumb's place when the thumb is
// dragged. The thumb is one value long: the track holds Max + 1 thumb lengths and value v
// sits v lengths below the track's top, whatever the minimum. Nothing clamps a value set
// from outside; only the arrows keep to the bounds. All places are in twips.
#pragma once

#include "platform/PressRepeat.h"

#include <cstdint>
#include <functional>
#include <memory>

class ScrollThumb {
public:
    static constexpr double ButtonHeight = 255;    // each arrow button frame
    static constexpr double ClickHeight = 225;     // the click area over it
    static constexpr double ArrowTop = 90;         // arrow picture below the frame's top
    static constexpr double ArrowWidth = 105;
    static constexpr double ArrowHeight = 75;
    static constexpr double ThumbInset = 30;       // thumb's gap to each side
    static constexpr uint32_t ThumbColor = 0x606060;
    static constexpr uint32_t ThumbReleasedColor = 0x505050;
    static constexpr int FirstRepeatMs = 400;

    enum class Arrow { Up, Down };   // upper arrow lowers the value, lower arrow raises it

    // What the widget shows.
    struct Face {
        double width = 165;
        double height = 8400;
        float trackTop = 0;
        float trackBottom = 0;
        float thumbTop = 0;
        float thumbHeight = 0;
        uint32_t thumbColor = ThumbColor;
        bool upLit = false;     // orange arrow while pressed
        bool downLit = false;
    };

    // A newly placed bar: default properties and a 10 ms repeat until InitUCvScroll.
    explicit ScrollThumb(std::unique_ptr<RepeatTimer> timer = {});

    int32_t ucmMax() const { return max_; }
    int32_t ucmMin() const { return min_; }
    int32_t ucmValue() const { return value_; }
    bool ucmEnabled() const { return enabled_; }
    // Writing stores and moves the thumb; it raises no event.
    void SetMax(int32_t v);
    void SetMin(int32_t v);
    void SetValue(int32_t v);
    void SetEnabled(bool v) { enabled_ = v; }

    void InitUCvScroll(int32_t tMax, int32_t tMin, int32_t tValue, bool tEnabled, int32_t tTimerStep);
    // A bar restored by its host from saved properties: drawn on resize, but no repeat
    // interval until InitUCvScroll gives one.
    void LoadSaved(int32_t max, int32_t min, int32_t value, bool enabled);
    int32_t RepeatInterval() const { return repeatInterval_; }

    void Resize(double width, double height);
    const Face& face() const { return face_; }

    void ArrowPress(Arrow arrow);
    void ArrowRelease(Arrow arrow);
    bool Repeating() const { return repeat_.Running(); }
    // y is the mouse's place inside the thumb (twips from the thumb's top).
    void ThumbPress(double y);
    void ThumbMove(double y);
    void ThumbRelease();
    bool Dragging() const { return dragging_; }

    std::function<void(int32_t)> ValueChanged;   // an arrow step, with the new value
    std::function<void()> ValueScrollChanged;    // the dragged thumb changed the value
    std::function<void()> Changed;               // the face changed: redraw

private:
    void DrawThumb();
    void ChangeValue();
    void RepeatStep();
    void Notify() const
    {
        if (Changed)
            Changed();
    }

    int32_t max_ = 100;
    int32_t min_ = 0;
    int32_t value_ = 0;
    bool enabled_ = true;
    bool initialised_ = false;
    bool dragging_ = false;
    bool repeatUp_ = false;
    float grabY_ = 0;
    int32_t repeatInterval_ = 10;
    Face face_;
    PressRepeat repeat_;
};
