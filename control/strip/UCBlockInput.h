// An input channel's strip of the block scheme: mute, gate, gain, loudness, delay, PEQ,
// compressor and FIR boxes in signal order.
#pragma once

#include "control/strip/UCBlockStrip.h"

class UCBlockInput : public UCBlockStrip {
    Q_OBJECT
public:
    explicit UCBlockInput(QWidget* parent = nullptr);
};
