// The stepping rules of the equalizer's up/down buttons: a press steps a whole-number
// counter by one at once, holding repeats the step every 200 ms (the first repeat 200 ms
// after the press, no acceleration) until the release; the limits bound stepping only, not
// the values a host sets.
#pragma once

#include "platform/PressRepeat.h"

#include <cstdint>
#include <functional>
#include <memory>

class UpDownStepper {
public:
    static constexpr int RepeatMs = 200;

    explicit UpDownStepper(std::unique_ptr<RepeatTimer> timer = {});

    int16_t UpDownVal = 0;
    int16_t UpDownMin = 0;
    int16_t UpDownMax = 0;
    bool UpDownEnabled = true;

    void SetRange(int16_t min, int16_t max, int16_t value);
    // half: 0 the left half (down), 1 the right half (up).
    void Press(int half);
    void Release();
    bool Held() const { return held_; }
    int Lit() const { return lit_; }   // the half shown pressed, or -1

    // After every step: the half and the new value.
    std::function<void(int16_t DecrIncr, int16_t UpDownValue)> UpDownClick;
    std::function<void()> Changed;   // the pressed look changed

private:
    bool Step();
    void Notify() const
    {
        if (Changed)
            Changed();
    }

    bool held_ = false;
    int stepUp_ = 0;
    int lit_ = -1;
    PressRepeat repeat_;
};

// Where the halves of an up/down button pair stand (twips): two faces split by 15 twips, an
// arrow centred on each. Laid out only when wider than 200 twips.
struct UpDownHalves {
    bool arranged = false;
    double faceWidth = 0, faceHeight = 0;
    double face0Left = 0, face1Left = 0;
    double arrow0Left = 0, arrow1Left = 0, arrowTop = 0;
};
UpDownHalves ArrangeUpDown(double width, double height);
