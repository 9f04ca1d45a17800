// An up/down arrow pair that steps an integer within a range, as the system's up-down control:
// the upper arrow steps up, the lower one down, a held arrow repeats. It reports the value of
// every step the user makes; a value set by code is reported only when the owner asks.
#pragma once

#include "platform/PressRepeat.h"

#include <QWidget>

class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    int Minimum() const { return min_; }
    int Maximum() const { return max_; }
    // Held within the range; emits Changed like a step.
    void SetValue(int value);
    int Value() const { return value_; }
    // One step as a click on an arrow gives (+1 up, -1 down).
    void Step(int direction);

signals:
    void Changed(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int min_ = 0, max_ = 100, value_ = 0;
    int held_ = 0;
    PressRepeat repeat_{[this] { Step(held_); }};
};
