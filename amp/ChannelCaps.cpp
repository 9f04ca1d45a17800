/*
 * Decides how many PEQ bands and FIR taps a channel can take, and fetches the mode byte on which
 * that answer depends for outputs.
 */
#include "amp/ChannelCaps.h"

#include "amp/ParamBlockLayout.h"

ChannelCaps ChannelCaps::For(int channel, uint8_t outputModeByte)
{
    if (channel >= 0 && channel <= 7)
        return {12, 512, 2};
    if (channel >= 8 && channel <= 15) {
        switch (outputModeByte) {
        case 0:
        case 2:
            return {8, 0, 1};
        case 1:
            return {8, 512, 2};
        // An unknown mode byte ends like a channel outside 0..15, with no bands and no taps.
        default:
            break;
        }
    }
    return {0, 0, 0};
}

uint8_t ChannelCaps::OutputModeByte(std::span<const uint8_t> image, int channel)
{
    if (channel < 8 || channel > 15)
        return 0;
    const size_t at = size_t(ParamBlock::Field(ParamField::OutputXoverMode).imagePos(channel - 8));
    return at < image.size() ? image[at] : 0;
}
