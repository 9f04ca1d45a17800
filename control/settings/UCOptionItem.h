// An on/off or choice item of the settings windows: a caption over a rounded shape whose colours
// show the state (selected: fill and border orange; not selected: grey with a blue-grey border).
// A click raises clicked() while the item is enabled.
#pragma once

#include "platform/widgets/ClickLabel.h"

class UCOptionItem : public ClickLabel {
    Q_OBJECT
public:
    static constexpr uint32_t OptionOn = 0x1CA0FA;       // 0xBBGGRR
    static constexpr uint32_t OptionOffFill = 0x646464;
    static constexpr uint32_t OptionOffBorder = 0x836352;

    UCOptionItem(const QString& caption, QWidget* parent);
    void SetOn(bool on);
    bool On() const { return on_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_ = false;
};
