// The link strip of one side of the channel window: a mono link button per channel (in or out
// of the side's link group) and a stereo button per pair; a two-channel side has only its pair
// button. It paints the states the link
// procedures write (pressed, enabled) and reports clicks; the window turns them into edits.
#pragma once

#include "platform/widgets/ControlLook.h"

#include <array>

class UCLink : public PaintedControl {
    Q_OBJECT
public:
    explicit UCLink(int side, QWidget* parent = nullptr);

    // Laid out for n channels (2, 4 or 8).
    void Initialize(int count);
    void SetMono(int channel, bool pressed, bool enabled);
    void SetStereo(int pair, bool pressed, bool enabled);
    int Count() const { return count_; }
    // A two-channel side links only as a pair: it has no channel buttons.
    bool MonoShown() const { return count_ > 2; }
    QRect MonoRect(int channel) const;
    QRect StereoRect(int pair) const;

signals:
    void ClickMn(int channel);
    void ClickSt(int pair);

protected:
    void Render(QPainter& p) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct State {
        bool pressed = false;
        bool enabled = true;
    };
    int side_;
    int count_ = 8;
    int pitch_ = 19;   // pixels per channel
    std::array<State, 8> mono_{};
    std::array<State, 4> stereo_{};
};
