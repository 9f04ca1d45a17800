// The diamond-shaped correction cursor of the design plot: an outline, or filled while it is
// edited. See UCverticalLine.h for the drag reports it shares with the marker line.
#pragma once

#include "platform/widgets/UCverticalLine.h"

class UCCursor : public DragOverlay {
    Q_OBJECT
public:
    explicit UCCursor(QWidget* parent = nullptr);

    // 0 the outline, 1 the filled diamond; the cursor also takes back its own size.
    void FillColor(int16_t indexColor);
    int16_t Shown() const { return shown_; }

signals:
    void LostFocus();

protected:
    void Pressed() override;
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int16_t shown_ = 0;
};
