// Copying chosen DSP blocks of one channel onto another channel of the same side of the same
// amplifier (ModFunc::CopyChannelParameters), and the copy dialog's logic (CopyDialog): side,
// source, destinations and blocks, the lock checks and one copy per destination.
//
// The limiter's dual-band fields, the loudness filter's extended fields and the channel
// preset marks exist for the first four channels of a side only: on eight-channel models a
// copy touching channels 5 to 8 skips those fields instead of writing into the next ones.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace ModFunc {

// -1 = copy the block; indexes by side: inputs GAIN, MUTE, POLARITY, NOISE GATE, LOUDNESS
// FILTER, PEQ FILTER, RMS COMPRESSOR, FIR, DELAY; outputs GAIN, MUTE, POLARITY, PEAK LIMITER,
// HIGH PASS FILTER, PEQ FILTER, RMS COMPRESSOR, FIR, DELAY, LOW PASS FILTER. Index 10 unused.
using CopyBlockSelection = std::array<int16_t, 11>;

// source and destination are channel indexes (0..7 inputs, 8..15 outputs) of one side.
void CopyChannelParameters(int16_t device, int16_t source, int16_t destination, const CopyBlockSelection& blocks);

} // namespace ModFunc

class CopyDialog {
public:
    static const QStringList InputBlockNames;
    static const QStringList OutputBlockNames;

    explicit CopyDialog(int16_t device);

    int16_t device() const { return device_; }
    int side() const;
    int source() const;
    bool destination(int index) const;
    bool block(int index) const;
    int channelCount() const;
    // Channel buttons offered (the second output of a bridged pair is not).
    bool channelShown(int index) const;
    QString channelCaption(int index) const;
    QString blockName(int index) const;
    bool blockRowShown(int index) const;

    void SelectSide(int side);
    void SelectSource(int index);
    void ToggleDestination(int index);
    void ToggleBlock(int index);
    // COPY: the checks, the question and one copy per chosen destination; false when refused.
    bool Copy();
    // 1 when a chosen output block is locked for this user.
    int CheckOutputLocks() const;

private:
    void StoreBlocks();
    int16_t device_;
};
