// What one amplifier channel can take from the auto-equalizer: PEQ bands and FIR taps. An
// input takes 12 bands and 512 taps; an output 8 bands while its mode byte is 0, 1 or 2, and
// 512 taps only in mode 1 (the mode in which it runs a FIR). Both programs decide by this table.
#pragma once

#include <cstdint>
#include <span>

struct ChannelCaps {
    int peqBands = 0;
    int firTaps = 0;
    int correction = 0;     // 2 FIR and IIR, 1 IIR only, 0 none

    // channel 0..7 inputs, 8..15 outputs; outputModeByte is parameter byte 1636 + output.
    static ChannelCaps For(int channel, uint8_t outputModeByte);
    // The mode byte of output channel 8..15 in a parameter image (image order): 1 runs a FIR,
    // 0 and 2 none. 0 for an input, another channel or a byte past the image.
    static uint8_t OutputModeByte(std::span<const uint8_t> image, int channel);
};
